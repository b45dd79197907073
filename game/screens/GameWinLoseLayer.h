#pragma once

#include "engine/base/Vec2.h"
#include "engine/scene/LayerColor.h"
#include "game/shell/CountingLabel.h"

#include <string>

namespace engine {
class KeyValueStore;
class Label;
class Node;
class Scene;
} // namespace engine

struct GameSession;

class TouchDisableLayer;

// The results screen after every battle: victory or defeat, the time-left bonus of a win (25 gold
// for every second left, none after day 1) or a general tip after a defeat, the player's whole gold
// and gems counting up, and Continue (to the map) and Replay (the same day again). After certain
// won days it offers the rate-us popup, which asks whether the player likes the game and pays 1000
// gold when the player agrees to rate it. Once the gold has counted up, a bonus just paid counts
// on into it with a "+N".
//
// It reads what the battle's end handed over: the session's isGameOver (non-zero = victory),
// gameWinTimeRemain and currentLevel (after a victory already the next day). The
// battle has banked its loot before this screen is built; the bonus is paid when it is built.
class GameWinLoseLayer : public engine::LayerColor {
public:
    // Multiplier of the time-left bonus, in gold per second left.
    static constexpr int kGoldPerSecondLeft = 25;
    // Gold paid when the player agrees to rate the game.
    static constexpr int kRateUsGold = 1000;
    // Button tags: the results screen's two buttons and the rate-us popup's three.
    static constexpr int kContinueTag = 100;
    static constexpr int kReplayTag = 200;
    static constexpr int kRateUsSureTag = 50;
    static constexpr int kRateUsNotNowTag = 51;
    static constexpr int kRateUsCrossTag = 52;

    static engine::Scene* createScene(GameSession& session);
    static GameWinLoseLayer* create(GameSession& session);
    bool init() override;

    // The totals read from the profile and the count-up's start values.
    void initializeComponents();
    // Background, title, bonus or tip, loot row and buttons; pays the bonus of a win.
    void createComponents();
    // Every frame for 100 frames: both numbers count up by one towards their totals.
    void updateLabels(float dt);
    void makeRateUsPopUp();

    // Continue (tag 100) and Replay (tag 200).
    void gameWinBtnClicked(engine::Node* button);
    // SURE (50), NOT NOW (51) and the cross (52) of the rate-us popup.
    void rateUsPopUpButtonClicked(engine::Node* button);

    // --- state, for hosts and tests ---
    int getGoldShown() const { return goldShown; }
    int getGemsShown() const { return gemsShown; }
    CountingLabel* getGoldLabel() const { return goldLabel; }
    // The gold or the gems are still counting up towards what the profile holds.
    bool isCountingUp() const { return framesLeft > 0 || (goldLabel && goldLabel->isCounting()); }
    engine::Label* getGemsLabel() const { return gemsLabel; }
    engine::Label* getBonusLabel() const { return bonusLabel; }
    // The rate-us popup while it is open, else null.
    TouchDisableLayer* getRateUsLayer() const { return rateUsLayer; }

protected:
    explicit GameWinLoseLayer(GameSession& session);

private:
    // The defeat's tip on the panel, in a box of the width and height at the position.
    void addTip(const std::string& text, float fontSize, const engine::Vec2& position, float width,
                float height);

    int gemsTotal = 0;                        // "total_gems" when the screen was built
    int goldTotal = 0;                        // "total_gold" when built, before the bonus was paid
    int gemsShown = 0;                        // number the gems label shows
    int goldShown = 0;                        // number the gold label shows
    int framesLeft = 0;                       // frames of count-up still to run
    CountingLabel* goldLabel = nullptr;       // the counting gold number
    int bonusPaid = 0;                        // the time-left bonus paid in, counted on at the end
    engine::Label* gemsLabel = nullptr;       // the counting gems number
    engine::Label* bonusLabel = nullptr;      // the time-left bonus amount
    engine::KeyValueStore* store = nullptr;   // the player profile
    engine::LayerColor* panel = nullptr;      // transparent panel holding the bonus and loot rows
    TouchDisableLayer* rateUsLayer = nullptr; // the rate-us popup while it is open
    GameSession& session;                     // the launch's, owned by the application delegate
};
