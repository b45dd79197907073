#pragma once

namespace engine {
class Node;
} // namespace engine

class CustomMenuItemImage;
class GamePlayLayer;
class GenericPopUpLayer;
class SaveMeLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// The battle's end, however it comes. A win opens the next day (and on the early days an item)
// on the first win of the highest unlocked day, banks all the loot and hands the session the
// next day and the seconds left; a loss banks half the gold and all the gems; either shows the
// results screen. The wall's fall first offers a life saver over the paused battle for a few
// seconds (used: the wall is repaired, the units at it are stunned for the level line's
// revive_stun seconds and the battle goes on). The surrender button or the back key asks "Quit ?"
// over the paused battle; Okay leaves for the map keeping nothing earned.
//
// It owns the two popups' state; the outcome and the ended flag are BattleState's.
class BattleEnd {
public:
    explicit BattleEnd(BattleContext& battle);
    BattleEnd(const BattleEnd&) = delete;
    BattleEnd& operator=(const BattleEnd&) = delete;

    // --- win and loss ---
    // A win: the unlocks of a first win, the next day, the loot banked, the results screen.
    void gameWin();
    // A loss: half the gold and all the gems banked, the results screen.
    void gameOver();

    // --- the life saver offer ---
    // The wall fell: the offer over the paused battle, lost unless a life saver is used within its
    // countdown.
    void showLifeSaverPopUp();
    // The offer's buttons: use a life saver, buy more (the battle is lost), close (lost).
    void saveMeButtonClick(engine::Node* button);
    // A life saver is used: the offer closes, the battle resumes with the wall repaired. Nothing
    // without a life saver, or once the offer has closed.
    void resetWallHealthPoint();
    // The offer closes without a life used: the battle is lost. Only the first close counts.
    void removeSaveMeLayer();

    // --- quitting ---
    // The surrender button: the battle pauses under the quit popup.
    void openGameQuitPopUp(CustomMenuItemImage* button);
    // Okay leaves for the campaign map keeping nothing earned; Cancel and the cross close the popup
    // and the battle goes on.
    void quitPopUpBtnClicked(engine::Node* button);
    // The back key opens the quit popup, or closes the open one; nothing in the tutorial, while
    // the life saver offer is up or once the battle is over.
    void backKey();

    GenericPopUpLayer* getQuitPopUp() const { return quitPopUp; }
    // The life saver offer while it is open, or null.
    SaveMeLayer* getSaveMeLayer() const { return saveMeLayer; }
    bool isSaveMeShown() const { return saveMeShown; }
    bool isSaveMeClosed() const { return saveMeClosed; }

private:
    // The countdown of the life saver offer ran out.
    void saveMeCountdownOver();
    // Closes the quit popup and resumes the battle.
    void closeQuitPopUp();
    // The session's isGameOver = result, then the results screen replaces the battle.
    void loadGameWinLoseScene(int result);

    BattleContext& battle;                  // the events, the HUD's surrender button
    GamePlayLayer& layer;                   // what pauses and what the popups cover
    GameSession& session;                   // the day, the outcome handed on, the sounds
    BattleState& state;                     // the counters, the wall, the profile
    SaveMeLayer* saveMeLayer = nullptr;     // the offer while it is open
    bool saveMeShown = false;               // the offer is open
    bool saveMeClosed = false;              // the offer has been closed
    GenericPopUpLayer* quitPopUp = nullptr; // the open quit popup, or none
};
