#pragma once

namespace engine {
class Label;
class LayerColor;
class Menu;
} // namespace engine

class CustomMenuItemImage;
class GamePlayLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// The panel over the battle before it starts and between the tutorial's lessons: the hammer, the
// chat box with a tip (or the guide's prompt) and START. One panel is up at a time; a new one
// replaces the one still up. START is the battle layer's (loadingScreenContinueClicked).
//
// Panel numbers: -1 (or 0) the battle's start, with "Loading..." on a dimmed screen and a tip in a
// normal battle or the guide's greeting in the tutorial (where "Loading..." fades away before the
// guide's bubble rises); 1 to 7 the tutorial's prompts on a clear
// screen, 1 to 6 without START.
class LoadingPanel {
public:
    // The panel of a battle's start.
    static constexpr int kStartPanel = -1;

    explicit LoadingPanel(BattleContext& battle);
    LoadingPanel(const LoadingPanel&) = delete;
    LoadingPanel& operator=(const LoadingPanel&) = delete;

    // The panel of that number slides in (replacing the one up). Outside the tutorial the tip
    // shows, the ad panel is asked for and, a second later, the player is registered with the
    // cross-promotion service.
    void show(int panel);
    // Removes the panel up, if any.
    void remove();
    // START was pressed on a tip: taps may fire again.
    void dismissTip() { tipShowing = false; }

    engine::LayerColor* getLayer() const { return panel; }
    engine::Menu* getMenu() const { return menu; }
    CustomMenuItemImage* getButton() const { return button; }
    // The tip or prompt in the chat box while the panel is up.
    engine::Label* getText() const { return text; }
    // A tip panel is up (or was, until START): taps do not fire.
    bool isTipShowing() const { return tipShowing; }
    // The panel's chat box has slid all the way in (its words can be read); false while it is
    // still coming and when no panel is up.
    bool hasSettled() const { return settled; }

private:
    GamePlayLayer& layer;                  // the panel's parent and START's target
    GameSession& session;                  // the tutorial flag and the day
    BattleState& state;                    // the profile, for the tips' counter
    engine::LayerColor* panel = nullptr;   // the panel while it is up
    engine::Menu* menu = nullptr;          // its START menu
    CustomMenuItemImage* button = nullptr; // START
    engine::Label* loading = nullptr;      // "Loading..."
    engine::Label* text = nullptr;         // the tip or prompt in the chat box
    bool tipShowing = false;               // a tip panel is up: taps do not fire
    bool settled = false;                  // the chat box has finished sliding in
};
