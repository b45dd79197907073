#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "game/battle/BattleEvents.h"

namespace engine {
class Array;
class Label;
class Menu;
class Node;
class Sprite;
} // namespace engine

class ArrowIconMenuItemImage;
class CustomMenuItemImage;
class CustomProgressTimer;
class DefenceIconMenuItemImage;
class GamePlayLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// The battle's heads-up display, widgets only: the surrender button, the wave progress bar and
// its flag, the battle clock, the footer strip with its icons (the hired hero, the special
// spears owned and their lock, the health potion), and the statistics panel at the top right
// (life savers, gems and gold earned). Taps on its buttons go to the battle layer; what happens in
// the battle reaches it as events (loot counts up, a key flies to the life savers, a wall hit
// shows its damage, a throw spends a spear of its icon).
//
// Built in parts as the battle comes up (the top bar, then the footer icons left to right, then
// the statistics), on the battle layer; it lives as long as the battle layer.
class BattleHud : public BattleListener {
public:
    explicit BattleHud(BattleContext& battle);
    ~BattleHud() override;
    BattleHud(const BattleHud&) = delete;
    BattleHud& operator=(const BattleHud&) = delete;

    // --- building ---
    // The surrender button, the wave progress bar and flag, the timer label and the footer strip
    // (in the tutorial the first three are hidden).
    void addTopBar();
    // The footer icons start at its left end.
    void startFooterIcons();
    // The hired hero's footer icon with its portrait at the hero's level.
    void addHeroIcon(int hero, int level);
    // The icons of the special spears owned (any the tutorial hands out, too) and the lock
    // button. A rebuild starts where the first build did and keeps the footer's cursor beyond
    // both, so icons added after it stay where they are.
    void addArrowIcons();
    // The health potion's icon, when potions are owned.
    void addDefenceIcons();
    // Top right: the life savers owned and the gems and gold earned in this battle.
    void addStatistics();

    // --- what it shows ---
    // The battle clock: `seconds` left.
    void showTimeLeft(int seconds);
    // One frame of the gold and gem labels' count-up towards the battle's counters; false once
    // both have caught up. A large reward jumps to within 100 of its total, then counts up 2 a
    // frame with its icon pulsing.
    bool countUpScore();
    // The hero's footer icon goes for the rest of the battle.
    void removeHeroIcon();

    // --- events ---
    // The labels start counting up (the battle layer's updateScoreOnLabels, every frame).
    void onLootCredited() override;
    // The life saver count, and the key flying from where it fell to the count, which pulses.
    void onKeyWon(const engine::Vec2& at, int lifeSavers) override;
    void onLifeSaversChanged(int count) override;
    // A red "-damage" rises where the wall was struck.
    void onWallStruck(const engine::Vec2& at, int damage) override;
    // A throw spends one spear of the kind's icon, when the kind has one in the footer.
    void onShot(int spearKind) override;

    // --- the widgets ---
    engine::Label* getTimerLabel() const { return timerLabel; }
    CustomMenuItemImage* getSurrenderButton() const { return surrenderButton; }
    CustomProgressTimer* getWaveProgressBar() const { return waveProgressBar; }
    engine::Sprite* getWaveFlag() const { return waveFlag; }
    engine::Node* getStatisticsPanel() const { return statisticsPanel; }
    engine::Sprite* getGoldIcon() const { return goldIcon; }
    engine::Sprite* getGemsIcon() const { return gemsIcon; }
    engine::Sprite* getLifeIcon() const { return lifeIcon; }
    engine::Label* getGoldLabel() const { return goldLabel; }
    engine::Label* getGemsLabel() const { return gemsLabel; }
    engine::Label* getLifeLabel() const { return lifeLabel; }
    CustomMenuItemImage* getHeroIcon() const { return heroIcon; }
    engine::Menu* getArrowIconMenu() const { return arrowIconMenu; }
    engine::Array* getArrowIcons() const { return arrowIcons.get(); }
    CustomMenuItemImage* getLockButton() const { return lockButton; }
    // The arrow icon of the kind while it is in the footer, or null.
    ArrowIconMenuItemImage* arrowIconOfKind(int kind) const;
    engine::Array* getDefenceIcons() const { return defenceIcons.get(); }
    // The health potion's icon while it is in the footer, or null.
    DefenceIconMenuItemImage* getPotionIcon() const;

private:
    // Scales and places a footer icon at the cursor and moves the cursor past it; its unscaled size.
    engine::Size placeInFooter(engine::Node* icon);
    // The key reached the life savers' icon: it goes, and the icon pulses.
    void keyArrived(engine::Node* key);

    BattleContext& battle;                           // the parts the buttons reach
    GamePlayLayer& layer;                            // the widgets' parent, which keeps the buttons' calls alive
    GameSession& session;                            // the tutorial flag
    BattleState& state;                              // the level, the counters and the profile
    CustomMenuItemImage* surrenderButton = nullptr;  // opens the quit popup
    engine::Menu* surrenderMenu = nullptr;           // its own menu
    CustomProgressTimer* waveProgressBar = nullptr;  // empties as the level's spawns run out
    engine::Sprite* waveFlag = nullptr;              // rides the progress bar leftwards
    engine::Label* timerLabel = nullptr;             // remaining battle time
    engine::Node* statisticsPanel = nullptr;         // top right: life savers, gems, gold
    engine::Sprite* goldIcon = nullptr;
    engine::Sprite* gemsIcon = nullptr;
    engine::Sprite* lifeIcon = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::Label* gemsLabel = nullptr;
    engine::Label* lifeLabel = nullptr;
    float iconCursorX = 0;                           // x where the next footer icon goes
    CustomMenuItemImage* heroIcon = nullptr;         // footer icon of the hired hero
    engine::Menu* heroIconMenu = nullptr;            // its own menu
    engine::RefPtr<engine::Array> arrowIcons;        // arrow icon buttons of the footer
    engine::Menu* arrowIconMenu = nullptr;           // the arrow icons and the lock button
    CustomMenuItemImage* lockButton = nullptr;       // the arrow lock button
    float arrowIconsX = -1;                          // footer x where the arrow icons begin (-1: not built)
    engine::RefPtr<engine::Array> defenceIcons;      // defence icon buttons of the footer
};
