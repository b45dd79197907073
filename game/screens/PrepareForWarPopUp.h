#pragma once

#include "engine/base/Color.h"
#include "engine/scene/LayerColor.h"
#include "game/shell/CountingLabel.h"

#include <string>

namespace engine {
class KeyValueStore;
class Node;
class Sprite;
} // namespace engine

struct GameSession;

class CustomMenuItemImage;
class ErrorMessageLayer;
class GenericPopUpLayer;

// The buy and upgrade popup over the war preparation screen: one item of a group at a time, in the
// content view (picture, value line, level, description, and the three buy offers or the hero's
// engagement line, with an Upgrade button below level 5) or the upgrade view (the item after and
// before the next upgrade, the next level's description, the price, Back and Upgrade). The
// previous and next arrows page, with a slide, through the ring of the group's unlocked items.
//
// Buying and upgrading ask first in a confirmation popup and spend gold or gems only when it is
// confirmed; a balance below the price opens the shortage popup instead, whose "Buy" opens the
// shop. An item with stock left must be used up before it is upgraded. The group's currency shows
// on the popup's rim and the item's stock on its picture; both count to every change with a "+N"
// or "-N". Closing the popup replaces the scene with a fresh preparation screen, so its totals,
// counts and marks are current.
//
// It opens on the session's selectedPopUpType and selectedPopUpTypeNumber. While it is on screen
// it swallows every touch meant for the screen beneath; the back key is ignored.
//
// At most one confirmation or shortage popup is open at a time: while one is open (or a page slide
// runs) the offer, Upgrade and paging buttons do nothing, and a confirmation acts only on the item
// it was opened for, once. So a repeated tap can neither spend twice nor spend on another item.
class PrepareForWarPopUp : public engine::LayerColor {
public:
    // Seconds of each half of a page slide (out, then in).
    static constexpr float kSlideDuration = 0.12f;

    static PrepareForWarPopUp* create(GameSession& session);
    bool init() override;

    // Claims every touch that reaches it.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onKeyBackClicked() override;

    // The frame (background, clipping container, close and paging arrows), then the content view.
    void createAndPlaceComponent();
    // The two views; each first empties the container.
    void drawPopUpContent();
    void drawUpgradePopUp();

    // An offer's buy button (its tag is the offer number) and the upgrade view's Upgrade button.
    void clickOnBuyBtn(engine::Node* item);
    void clickOnUpgradeBtn();
    // The confirmation and shortage popups' buttons (tags 50 Okay, 51 Cancel, 52 the cross).
    void buyConfirmBtnClicked(engine::Node* item);
    void upgradeConfirmBtnClicked(engine::Node* item);
    void purchaseGoldClick(engine::Node* item);

    // Paging through the unlocked items of the group.
    void loadNextView();
    void loadPreView();
    void animateNewView();
    void resetNextPrevBtnClickedVar();

    // The close cross: back to a rebuilt preparation screen.
    void closePopUp();

    // The daily counter rule: whole minutes since the profile's "DAILY_TASK_TIME" by the Java
    // side's clock; between 1 and 1439 the counter goes up by one, otherwise it starts again at 1.
    // Returns true when it went up.
    static bool bumpDailyCounter(engine::KeyValueStore* store, const std::string& key);

    // For tests and tools: the state a player sees.
    int getItemNumber() const { return itemNumber; }
    int getGroupType() const { return groupType; }
    bool isPagingInProgress() const { return pagingInProgress; }
    bool isUpgradeViewShown() const { return upgradeViewShown; }
    // The open confirmation or shortage popup, or null.
    GenericPopUpLayer* getOpenQuestion() const { return question; }
    ErrorMessageLayer* getErrorMessageLayer() const { return errorMessageLayer; }
    // The group's currency on the popup's rim, and the item's stock on its picture (null in the
    // upgrade view and for items without a stock): both count to every change.
    CountingLabel* getBalanceLabel() const { return balanceLabel; }
    CountingLabel* getStockLabel() const { return stockLabel; }

protected:
    explicit PrepareForWarPopUp(GameSession& session);

private:
    // Which question the open popup asks.
    enum class Question { None, Purchase, Upgrade, Shortage };

    // The level a view shows and prices use (stored level, read as 1..5).
    int currentLevel() const;
    // The item's stock; Armor and Wall Repair have none.
    int currentStock() const;
    // The item's picture for a level in a box of the frame: the spears, the defence picture or the
    // skeleton, by group, for the content view or one half of the upgrade view.
    enum class Place { Content, UpperHalf, LowerHalf };
    void addItemPicture(const engine::Sprite* frame, int level, Place place);
    // A value line in its box, and a column of five level gems with the first `level` filled.
    void addValueLine(int level, float y, float fontFactor, const engine::Color3B& color);
    void addLevelBar(int level, float firstY);
    // The currency pill on the popup's upper rim, and the stock badge on the content view's frame.
    void addBalance();
    void addStockBadge(const engine::Sprite* frame);
    // Opens a question popup and remembers it.
    void openQuestion(Question kind, const std::string& title, const std::string& message);
    void openShortagePopUp();
    // The remembered question popup when `button` is one of its buttons, else null.
    GenericPopUpLayer* questionOf(engine::Node* button) const;
    // Removes the open question popup (with cleanup, so its other pending taps never arrive).
    void closeQuestion();
    // Starts a page slide of the container by dx.
    void slideOut(float dx);

    engine::KeyValueStore* store = nullptr;         // the player profile
    engine::Sprite* background = nullptr;           // "generic_popup_bg.png", 0.9 of the visible size
    float backgroundWidth = 0;                      // W: its box on screen
    float backgroundHeight = 0;                     // H
    engine::LayerColor* container = nullptr;        // W x H; everything a view draws
    float containerWidth = 0;                       // the paging distance
    bool pagingDirection = false;                   // false after a next tap, true after a previous tap
    bool pagingInProgress = false;                  // from a paging tap until the slide-in ends
    CustomMenuItemImage* previousButton = nullptr;  // "previous.png"
    CustomMenuItemImage* nextButton = nullptr;      // "next.png"
    int groupType = 0;                              // 100 heroes, 200 defences, 300 attack
    int itemNumber = 0;                             // the item shown
    GenericPopUpLayer* question = nullptr;          // the open confirmation or shortage popup
    ErrorMessageLayer* errorMessageLayer = nullptr; // child at z-order 9999
    int chosenPrice = 0;                            // price of the chosen offer or upgrade
    int chosenOffer = 0;                            // offer 1..3
    Question questionKind = Question::None;         // what `question` asks
    int questionItem = 0;                           // the item number `question` was opened for
    bool upgradeViewShown = false;                  // which view the container holds
    CountingLabel* balanceLabel = nullptr;          // the group's currency, on the rim
    CountingLabel* stockLabel = nullptr;            // the item's stock, in the content view
    GameSession& session;                           // the launch's, owned by the application delegate
};
