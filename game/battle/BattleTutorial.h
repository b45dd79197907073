#pragma once

#include "engine/base/Vec2.h"
#include "game/battle/BattleEvents.h"

#include <functional>

namespace engine {
class Sprite;
} // namespace engine

class ArrowIconMenuItemImage;
class EnemyLayer;
class GamePlayLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// The first-run tutorial battle, scripted over the ordinary battle: three lessons (fire at the
// footman, select the Firehead, lock it), each prompted on the loading panel with a pointing arrow,
// each ended by a kill (BattleEvents), then the farewell whose START ends the tutorial for good and
// goes home. Its frame pass holds the first footman still until the first tap and takes back a
// footman that came too close (the spawns of second 1 come again). In a normal battle it does
// nothing but answer the shots' questions yes.
//
// It owns the lesson's state and the pointer; it drives the loading panel, the shots, the HUD's
// icons, the heroes' contacts and the battle clock.
class BattleTutorial : public BattleListener {
public:
    explicit BattleTutorial(BattleContext& battle);
    BattleTutorial(const BattleTutorial&) = delete;
    BattleTutorial& operator=(const BattleTutorial&) = delete;

    // The pointing arrow, hidden until a lesson shows it.
    void addHelpArrow();

    // --- the frame's pass ---
    // The tutorial holds the first approaching enemy, or takes back one that came too close.
    void updateTutorialEnemies();

    // --- what the player does ---
    // A tap that passed the aim: whether it may go on to fire (always outside the tutorial).
    bool mayShoot(const engine::Vec2& point);
    // A spear icon was tapped, before the selection.
    void arrowIconTapped(ArrowIconMenuItemImage* icon);
    // The lock button was tapped, before the toggle.
    void lockTapped();
    // The lock shows with a selection only after the Firehead lesson.
    bool lockOffered() const;
    // START: true when it was the farewell's (the tutorial then ends for good and the home screen
    // comes).
    bool startPressed();
    void onUnitKilled(EnemyLayer& unit) override;

    // --- its state ---
    // The lesson (1 fire, 2 select the Firehead, 3 lock it, 4 done), whether a tap may fire,
    // whether the player's action is awaited, whether a prompt without START is up.
    int getTutorialStep() const { return tutorialStep; }
    bool getTutorialMayFire() const { return tutorialMayFire; }
    bool isTutorialWaitingForTap() const { return tutorialWaitingForTap; }
    bool isTutorialPromptShown() const { return tutorialPromptShown; }
    engine::Sprite* getHelpArrow() const { return helpArrow; }

private:
    static constexpr float kFadeOffSeconds = 0.6f;

    // A tap in the tutorial battle: true when it may go on to fire.
    bool tutorialAllowsTap(const engine::Vec2& point);
    // An arrow icon was tapped in the tutorial.
    void tutorialArrowIconTapped(ArrowIconMenuItemImage* icon);
    // The lock button was tapped in the tutorial.
    void tutorialLockTapped();
    // A unit died in the tutorial, before its kill is counted: the next lesson's prompt.
    void tutorialEnemyKilled(EnemyLayer* unit);
    // The first footman of the first lesson stops near the right edge, the pointer shows it and
    // the first prompt asks for a tap.
    void holdForFirstShot(EnemyLayer* unit);
    // A unit that came too close leaves without being killed, the "too slow" prompt shows and the
    // spawns of second 1 come again.
    void takeBackTooCloseEnemy(EnemyLayer* unit);
    // The unit taken back fades off where it stands, then goes; `then` runs once it is gone.
    void fadeOff(EnemyLayer* unit, std::function<void()> then);
    // The pointer, its bobbing restarted, at x on the footer's height with the rotation.
    void pointHelpArrow(float x, float rotation, int direction);
    // The pointer bobs: to the left for a non-zero direction, else to the lower right.
    void arrowAnimation(int direction);
    // The pointer goes away (hidden, its bobbing stopped).
    void disableArrowHelp();
    // The farewell panel's START: the tutorial is over for good and the home screen comes.
    void endTutorial();

    BattleContext& battle;              // the parts a lesson drives
    GamePlayLayer& layer;               // where the pointer shows
    GameSession& session;               // the tutorial flag
    BattleState& state;                 // the units, the clock, the profile
    int tutorialStep = 1;               // 1 fire, 2 select the Firehead, 3 lock it, 4 done
    bool tutorialMayFire = false;       // a tap may fire when no action is awaited
    bool tutorialWaitingForTap = false; // waiting for the player's action
    bool tutorialPromptShown = false;   // a prompt without START is up (step 4: the farewell)
    engine::Sprite* helpArrow = nullptr; // the pointing arrow
};
