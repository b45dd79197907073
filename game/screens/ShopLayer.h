#pragma once

#include "engine/scene/LayerColor.h"
#include "game/shell/CountingLabel.h"

#include <string>

namespace engine {
class EditBox;
class KeyValueStore;
class Label;
class Menu;
class Node;
class Sprite;
class Touch;
} // namespace engine

struct GameSession;

// The shop: an overlay selling eight currency packs for real money, each saying in words what it
// credits, with the player's gold and gems beside the title. A pack tap starts the platform's
// purchase of SKU = button tag − 153 (pack N buys SKU N); the platform credits the profile when the
// purchase completes, and the shop then counts the balance up and says what arrived. The info button turns the overlay into a form where a
// player who paid and received nothing can send an order ID. The session's isShopPopupOpen is
// true from the initialiser until the shop has been removed.
//
// The opener places it at (0, visible height), adds it at z-order 100 and slides it in. Closing
// takes 0.3 s (a 0.2 s wait, then a 0.1 s slide up) before the shop is gone. While open it claims
// every touch (priority INT_MIN, swallowing); its own menus and the edit box, registered after it
// at the same priority, are served first.
class ShopLayer : public engine::LayerColor {
public:
    static constexpr int kCloseTag = 150;
    static constexpr int kInfoTag = 151;
    static constexpr int kSubmitTag = 152;
    static constexpr int kCancelTag = 153;
    // Pack N (1 … 8) has the tag kCancelTag + N.
    static constexpr int kFirstPackTag = 154;
    static constexpr int kPackCount = 8;
    // The shop is drawn at kScale, or smaller where its sheet would fill more than kMostOfScreen
    // of the visible height or width.
    static constexpr float kScale = 1.1f;
    static constexpr float kMostOfScreen = 0.98f;

    static ShopLayer* create(GameSession& session);
    bool init() override;

    void createAndPlaceComponents();

    // --- button callbacks ---
    void clickOnShopItemBtns(engine::Node* item);
    // The close cross (with its press animation), the form's Cancel, and anything else that
    // closes the shop: the 0.3 s way out. A second call while closing does nothing.
    void clickOnCloseBtn(engine::Node* item);
    void clickOnInfoBtn(engine::Node* sender);
    // Sends the edit box's text as it is (empty or not) to the order-ID service.
    void onSubmitClick(engine::Node* sender);
    // Removes the shop at once and clears the session's isShopPopupOpen.
    void removePopUp();

    // Watches the profile's gold and gems: a rise (a purchase the store completed) is told.
    void update(float dt) override;

    // Claims every touch.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // Leaving the screen in any way (also with the screen it was opened on) closes the shop, so
    // the session's isShopPopupOpen is never left set for a shop that is gone.
    void onExit() override;

    // --- for hosts and tests ---
    engine::Sprite* getBackground() const { return background; }
    engine::LayerColor* getContentLayer() const { return contentLayer; }
    // Null once the info form has replaced the grid.
    engine::Menu* getPackMenu() const { return packMenu; }
    // Null until the info form is shown.
    engine::EditBox* getOrderIdBox() const { return orderIdBox; }
    bool isClosing() const { return closing; }
    // The balances either side of the title, and the message saying what the last completed
    // purchase brought (null when none shows).
    CountingLabel* getGoldLabel() const { return goldLabel; }
    CountingLabel* getGemsLabel() const { return gemsLabel; }
    engine::Label* getArrivalLabel() const { return arrivalLabel; }
    // Seconds the arrival message shows.
    static constexpr float kArrivalSeconds = 3.0f;

protected:
    explicit ShopLayer(GameSession& session);

private:
    // Words on a pack's strip: what it credits.
    void addPackCaption(engine::Node* pack, int number);
    // The gold and gems pills by the title.
    void addBalances();
    void showArrival(const std::string& what);
    void hideArrival();

    engine::Sprite* background = nullptr;       // "generic_popup_bg.png", unscaled
    engine::LayerColor* contentLayer = nullptr; // pack grid, footer and info button; emptied by the form
    engine::Menu* packMenu = nullptr;           // the eight packs and the info button
    engine::Sprite* footer = nullptr;           // "text.png", hidden while a purchase is told
    engine::EditBox* orderIdBox = nullptr;      // the form's order-ID field
    bool closing = false;                       // the way out has started
    engine::KeyValueStore* store = nullptr;     // the player profile
    int seenGold = 0;                           // the totals last looked at
    int seenGems = 0;
    CountingLabel* goldLabel = nullptr;         // by the title
    CountingLabel* gemsLabel = nullptr;
    engine::Node* arrivalPlate = nullptr;       // the message's plate while it shows
    engine::Label* arrivalLabel = nullptr;      // its text
    GameSession& session;                       // the launch's, owned by the application delegate
};
