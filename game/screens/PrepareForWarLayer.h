#pragma once

#include "engine/base/Color.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/ScrollViewDelegate.h"
#include "game/shell/CountingLabel.h"

#include <vector>

namespace engine {
class KeyValueStore;
class Label;
class Menu;
class Node;
class Scene;
class ScrollView;
class Sprite;
class Touch;
} // namespace engine

struct GameSession;

class ErrorMessageLayer;
class ScrollBar;

// The war preparation screen, between the campaign map and a battle: the player's gold and gems,
// and three scrolling panels (heroes, defences, attack items) listing every item of its group with
// its picture, name, five level marks and, for stocked items, the number in stock. Locked items are
// greyed and padlocked; a tap on one says when it unlocks. A tap on an unlocked item opens the buy
// and upgrade popup on it. Back goes to the map, Shop opens the shop over the screen, Continue
// starts the battle of the day the map chose.
//
// The screen writes nothing itself. Its gold and gems follow the profile and count to every new
// value with a "+N" or "-N" (a purchase the shop completes over the screen); whatever changes levels
// or stocks (the popup) rebuilds the screen by replacing the scene.
//
// Drags: each panel's scroll view sees a touch before the item buttons, and a scroll bar beside it
// shows when its list holds more than it shows. Whenever a list scrolls while a finger is dragging
// it, the scrolled flag is set, so that lifting the finger off an item at the end of the drag does
// not open the popup; the item tap that release makes only clears it, and so does the start of
// any new touch.
class PrepareForWarLayer : public engine::LayerColor, public engine::ScrollViewDelegate {
public:
    static engine::Scene* createScene(GameSession& session);
    static PrepareForWarLayer* create(GameSession& session);
    bool init() override;

    // Builds the whole screen; run once by the initialiser.
    void createComponents();
    void addHeroesScroller();
    void addDefenceScroller();
    void addAttackScroller();

    // Taps on an item button of a panel (the button's tag is the item's number).
    void onClickHeroesIcon(engine::Node* item);
    void onClickDefenceIcon(engine::Node* item);
    void onClickAttackIcon(engine::Node* item);
    // Opens the buy and upgrade popup on the item named by the session's selected type and number.
    void openBuyOrUpgradePopUp();

    void backButtonClicked(engine::Node* item);
    void shopButtonClicked(engine::Node* item);
    void continueButtonClicked(engine::Node* item);
    // Replace the scene with the campaign map (with the button sound) or the battle.
    void openLevelScreen();
    void openGamePlayScreen();

    // The back key goes to the map, without a sound.
    void onKeyBackClicked() override;

    // Every touch passes here first (not claimed): it clears the scrolled flag.
    bool onTouchBegan(engine::Touch* touch) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

    // For tests and tools: the state a player sees.
    bool isScrolled() const { return scrolled; }
    engine::ScrollView* getHeroesScrollView() const { return heroesScrollView; }
    engine::ScrollView* getDefenceScrollView() const { return defenceScrollView; }
    engine::ScrollView* getAttackScrollView() const { return attackScrollView; }
    ErrorMessageLayer* getErrorMessageLayer() const { return errorMessageLayer; }
    CountingLabel* getGoldLabel() const { return goldLabel; }
    CountingLabel* getGemsLabel() const { return gemsLabel; }
    const std::vector<ScrollBar*>& getScrollBars() const { return scrollBars; }

protected:
    explicit PrepareForWarLayer(GameSession& session);

private:
    // Members cleared before the screen is built.
    void initializeComponents();
    // One panel: its item buttons (last number at the bottom), the panel picture at `panelX` in the
    // content layer and the scroll view over the buttons. Returns the panel sprite.
    engine::Sprite* addScroller(int group, const char* panelPicture, float panelX, engine::Menu*& menu,
                                engine::ScrollView*& scrollView);
    // The picture, name, marks, badge and padlocks of one item button.
    void decorateItemButton(engine::Node* button, int group, int number, int level, bool locked);
    // The shared tap rule of the three panels.
    void onClickItem(int group, engine::Node* item);
    // Gives every item name the size of the smallest, so that the lists read evenly.
    void evenOutItemNames();
    // The currency pill at the top with its total; returns the total's label.
    CountingLabel* addTotal(const char* picture, const char* totalKey, float fx);

    engine::KeyValueStore* store = nullptr;         // the player profile
    ErrorMessageLayer* errorMessageLayer = nullptr; // child at z-order 9999, the locked-item messages
    engine::LayerColor* contentLayer = nullptr;     // invisible, scaled; holds the three panels
    float contentScale = 0;                         // the content layer's: 0.75, less on narrow screens
    float panelGap = 0;                             // each of the four gaps, in content-layer units
    engine::Sprite* heroesPanel = nullptr;          // "hero_bg.png"
    engine::Sprite* defencePanel = nullptr;         // "defense_bg.png"
    engine::Sprite* attackPanel = nullptr;          // "attack_bg.png"
    engine::Menu* heroesMenu = nullptr;             // the item buttons of each panel
    engine::Menu* defenceMenu = nullptr;
    engine::Menu* attackMenu = nullptr;
    engine::ScrollView* heroesScrollView = nullptr; // the window onto each menu
    engine::ScrollView* defenceScrollView = nullptr;
    engine::ScrollView* attackScrollView = nullptr;
    CountingLabel* goldLabel = nullptr;             // "total_gold" at the top left
    CountingLabel* gemsLabel = nullptr;             // "total_gems" at the top right
    std::vector<ScrollBar*> scrollBars;             // one beside each panel's list
    engine::Color3B itemNameColor;                  // the item names' colour
    bool scrolled = false;                          // a list scrolled under a dragging finger
    std::vector<engine::Label*> itemNames;          // while building: the names, each fitted to its room
    GameSession& session;                           // the launch's, owned by the application delegate
};
