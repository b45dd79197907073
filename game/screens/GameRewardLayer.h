#pragma once

#include "engine/scene/LayerColor.h"
#include "game/shell/CountingLabel.h"

#include <string>

namespace engine {
class KeyValueStore;
class Node;
class Sprite;
class Touch;
} // namespace engine

struct GameSession;

class ClipLayer;
class CustomMenuItemImage;

// The daily reward calendar, a popup over the home screen. Rewards follow a fixed cycle of seven
// days, each a small pack of ammunition. The popup shows today's reward with its Claim button and
// pages through a window of three days (today, tomorrow, the day after) whose cards slide in and
// out of a clipped frame.
//
// The cycle lives in the profile: "claim_Reward_Id" (today's position 0 … 6), "is_reward_claim"
// and "last_reward_time" (the Java side's seconds clock at the last claim). A claimed reward moves
// on to the next position when the calendar is opened 24 hours or more after the claim; an
// unclaimed reward waits however long it takes. A clock that has gone back restarts the wait.
//
// While open it claims every touch (priority INT_MIN, swallowing) so nothing beneath reacts; its
// own menus, registered after it at the same priority, are served first.
class GameRewardLayer : public engine::LayerColor {
public:
    static constexpr int kCycleLength = 7;
    // Days of the window that can be paged through: today and the next two.
    static constexpr int kWindowDays = 3;
    // A claimed reward renews after more than this many whole minutes.
    static constexpr long long kMinutesPerDay = 1439;
    static constexpr float kSlideSeconds = 0.12f;

    // One position of the cycle: what it is called, what it credits and how it is drawn.
    struct Reward {
        const char* title;
        const char* description;
        const char* stockPrefix; // "attack_count" or "defence_count"
        int item;                // item number within the group
        int amount;              // added to the stock
        const char* pictureBase; // "%s_%d.png" with the item's upgrade level
        int pictureCount;        // 1, or 3 for a fan of tridents
        const char* levelPrefix; // "attack_upgrade_level" or "defence_upgrade_level"
    };
    // The reward at a position of the cycle (taken modulo 7).
    static const Reward& rewardAt(int index);
    // Whole minutes from a reading of the Java side's seconds clock to its reading now (negative
    // when the clock has gone back), saturating far out of range.
    static long long minutesSince(double seconds);

    static GameRewardLayer* create(GameSession& session);
    bool init() override;

    void createAndPlaceComponent();
    // Empties the card and draws the reward at cycle position `index` (0 … 6).
    void drawContent(int index);
    // The second half of a page change: the new card slides in from the side it is coming from.
    void animateNewView();
    // Credits today's reward, stores the claim times, schedules the next day's reminder, shows
    // "Collected" and hides the home screen's reward badge. Does nothing when already claimed.
    void claimReward();
    // Adds the reward's pack to its stock and flushes.
    void collectRewardItem(int index);
    void resetNextPrevBtnClickedVar();

    // --- button callbacks ---
    void closeRewardLayer(engine::Node* sender);
    // Both ignored while a page change is running.
    void loadPrevReward(engine::Node* sender);
    void loadNextReward(engine::Node* sender);
    void clickOnClaim(engine::Node* sender);

    // Claims every touch.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // However it goes (closed, the back key, its screen replaced), the session's isRewardPopupOpen
    // is not left set for a calendar that is gone.
    void onExit() override;

    // --- state, for hosts and tests ---
    int getTodayIndex() const { return todayIndex; }
    bool isClaimed() const { return claimed; }
    int getShownIndex() const { return shownIndex; }
    int getOffset() const { return offset; }
    bool isBusy() const { return busy; }
    engine::LayerColor* getCard() const { return card; }
    // Today's Claim button while today's card is shown, else null.
    CustomMenuItemImage* getClaimButton() const { return claimButton; }
    // "In stock: N" of the shown card's item; a claim counts it up.
    CountingLabel* getStockLabel() const { return stockLabel; }

protected:
    explicit GameRewardLayer(GameSession& session);

private:
    // The card's place when it is at rest in the frame.
    engine::Vec2 cardHome() const;

    int todayIndex = 0;                          // "claim_Reward_Id": today's position in the cycle
    bool claimed = false;                        // "is_reward_claim": today's reward is collected
    engine::Sprite* frame = nullptr;             // the popup background
    engine::LayerColor* card = nullptr;          // pictures and texts of the shown day, in the clip layer
    int slideDistance = 0;                       // how far a card slides out: 1.05 card widths
    int shownIndex = 0;                          // today's index … + 2, taken modulo 7 when drawn
    int offset = 0;                              // 0, 1 or 2: the shown day's distance from today
    bool direction = false;                      // false after "next", true after "previous"
    engine::KeyValueStore* profile = nullptr;    // the player profile
    engine::Sprite* pictureBackground = nullptr; // frame behind the reward's pictures
    engine::Sprite* textBackground = nullptr;    // frame behind the title and description
    bool busy = false;                           // a page change is running
    CustomMenuItemImage* claimButton = nullptr;  // on today's card, null on the others
    CountingLabel* stockLabel = nullptr;         // the shown item's stock, on the text frame
    GameSession& session;                        // the launch's, owned by the application delegate
};
