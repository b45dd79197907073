#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class KeyValueStore;
class Menu;
class Node;
class Scene;
class Sprite;
} // namespace engine

struct GameSession;

// The campaign map: the screen on which the player picks the day to play. The fifteen days are
// shown one theme of five at a time, as a page with the theme's title, the archer's and the theme
// general's portraits and five day buttons (locked, open or selected). Arrows page through the
// themes; Back goes home; Continue or a tap on an open day opens the war preparation for the
// selected day; Daily Task opens the daily tasks over the map.
//
// The map is rebuilt from the profile every time its scene is made. Which day is selected follows
// two rules: coming back from a battle or the results screen (the session's isGameWinLoseContinueClick)
// the day just played is shown and selected; otherwise the highest unlocked day is, or the last day
// of a fully open earlier theme. Selecting a day writes the session's currentLevel.
class MapLayer : public engine::LayerColor {
public:
    static constexpr int kDaysPerTheme = 5;
    static constexpr int kThemeCount = 3;

    static engine::Scene* createScene(GameSession& session);
    static MapLayer* create(GameSession& session);
    bool init() override;

    // Reads the unlocked level, picks the theme to open on and starts or resumes the music.
    void initializeComponents();
    // Background, Back / Continue / Daily Task, then the first page.
    void createComponents();
    // Empties the page and fills it for the current theme; consumes the continue flag.
    void drawThemeDays();
    // The daily tasks check run once the map is built.
    void updateDailyTask();

    // --- button callbacks (they arrive 0.1 s after the tap, with the button) ---
    void backButtonClicked(engine::Node* sender);
    void continueButtonClicked(engine::Node* sender);
    // Also run by the daily tasks check with no button (then without the tap sound).
    void openDailyTaskLayer(engine::Node* sender);
    void clickOnPreBtn(engine::Node* sender);
    void clickOnNextBtn(engine::Node* sender);
    void clickOnDayBtn(engine::Node* sender);
    // The Android back key: home, with no sound.
    void onKeyBackClicked() override;

    // --- state, for hosts and tests ---
    int getCurrentTheme() const { return currentTheme; }
    // 0 for none, else the position 1 … 5 of the selected day on the page.
    int getSelectedDay() const { return selectedDay; }
    int getUnlockedLevel() const { return unlockedLevel; }
    engine::Menu* getDayMenu() const { return dayMenu; }
    // True from an arrow tap until the new page has been drawn.
    bool isPageChanging() const { return pageChanging; }

protected:
    explicit MapLayer(GameSession& session);

private:
    // The arrows' common work: step the theme, slide the page out, redraw it 1 s later.
    void changeTheme(int step);

    engine::KeyValueStore* store = nullptr;      // the player profile
    engine::LayerColor* pageContainer = nullptr; // everything of the current page, refilled per theme
    int unlockedLevel = 1;                       // "level_unlock_number": the highest playable day
    int currentTheme = 1;                        // the page shown: 1, 2 or 3
    engine::Sprite* heroIcon = nullptr;          // the archer's portrait, slides in from the left
    engine::Sprite* titleText = nullptr;         // the title text, drops in from above
    engine::Sprite* generalIcon = nullptr;       // the theme general's portrait, from the right
    engine::Menu* dayMenu = nullptr;             // the five day buttons, tagged 1 … 5
    int selectedDay = 0;                         // position of the selected day on the page, 0 = none
    bool dailyTaskNewlyMet = false;              // a daily task was newly met during the check
    bool pageChanging = false;                   // taps on the outgoing page are ignored
    GameSession& session;                        // the launch's, owned by the application delegate
};
