/*
 * Runs the in-game shop as a dimming layer over the current screen, with a sheet that shows either
 * the purchasable packs or an order id form. Tapping a pack only starts a purchase; nothing is
 * credited here. Instead update compares the stored balances with the last ones seen each frame
 * and announces an increase on a temporary plate in the footer's place. The info button empties
 * the content layer for good and builds the form on the sheet, so pointers into that layer are
 * nulled then. The session's open flag is raised in init and lowered on removal or exit.
 */
#include "game/screens/ShopLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/CountingLabel.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/Purchases.h"
#include "game/shell/TextColours.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using engine::Color3B;
using engine::Vec2;

namespace {

const char* const kButtonSound = "button.mp3";
const char* const kCoinsSound = "Enemy_die_Gold_Coin.mp3";
const char* const kFont = "GROBOLD.ttf";
const char* const kFormFont = "Arial-BoldMT";
// Gold and gems as the packs' pictures colour them, light enough for their dark strips.
constexpr Color3B kGoldWords{255, 210, 63};
constexpr Color3B kGemWords{143, 220, 255};

engine::Size visibleSize() {
    return engine::Director::current()->getVisibleSize();
}

// A button whose one picture serves as its normal, selected and disabled image.
engine::MenuItemImage* makeButton(const std::string& picture, ShopLayer* shop,
                                  void (ShopLayer::*callback)(engine::Node*), int tag) {
    // The same callback type serves each button of the shop, and the tag lets a shared handler
    // tell which one was tapped. A failed creation comes back as null, which callers check before
    // placing the button.
    engine::MenuItemImage* button = engine::MenuItemImage::create(picture, picture, picture, shop, callback);
    if (button) {
        button->setTag(tag);
    }
    return button;
}

// A tap's press: down to 0.9 and back in 0.1 s each.
void runPress(engine::Node* button) {
    // Both scales are absolute, so the button ends at 1.0 whatever scale it had before. The info
    // button rests at 0.8 and therefore does not use this press; running it there would leave the
    // button enlarged.
    button->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f)}));
}

} // namespace

ShopLayer::ShopLayer(GameSession& session) : session(session) {}

// Two-step creation: a layer whose init fails is deleted and null is returned. On success the
// layer is autoreleased, so the caller has to add it to a parent to keep it.
ShopLayer* ShopLayer::create(GameSession& session) {
    auto* layer = new ShopLayer(session);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShopLayer::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 180))) {
        return false;
    }
    // Set only once the base layer is up, so a failed init leaves the flag untouched. removePopUp
    // and onExit both lower it again.
    session.isShopPopupOpen = true;
    // The menus and the edit box are given this same lowest int value. Keep them equal, since the
    // layer claims each touch it is offered and must not rank ahead of its own buttons.
    setTouchPriority(INT_MIN);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    if (engine::Director* director = engine::Director::current()) {
        store = director->getUserDefault();
    }
    if (store) {
        // The balances at opening are the baseline for update. Without them the player's whole
        // existing balance would be announced as newly arrived on the first frame.
        seenGold = store->getIntegerForKey("total_gold");
        seenGems = store->getIntegerForKey("total_gems");
    }
    createAndPlaceComponents();
    // Called after the baseline is read, so any credit that reaches the store from here on counts
    // as an arrival.
    Purchases::sendConsumptionRequestBeforePurchase();
    scheduleUpdate();
    return true;
}

void ShopLayer::createAndPlaceComponents() {
    const engine::Size visible = visibleSize();

    background = engine::Sprite::create("generic_popup_bg.png");
    // Drawn 1.1 times its size, but never taller or wider than the screen shows (a 16:10 screen is
    // 600 points high): its cross and rims stay on it.
    const engine::Size picture = background->getContentSize();
    // Takes the smallest of the wanted scale and the two limits that keep the sheet within
    // kMostOfScreen of the screen. For a 500 point high picture on a 600 point high screen the
    // height limit is kMostOfScreen * 1.2. An empty picture size skips the division and keeps
    // kScale.
    float scale = kScale;
    if (picture.width > 0 && picture.height > 0) {
        scale = std::min({kScale, kMostOfScreen * visible.height / picture.height,
                          kMostOfScreen * visible.width / picture.width});
    }
    // The scale goes on the whole layer, not on the sheet, so all children shrink together and the
    // positions below can stay fractions of the unscaled sheet.
    setScale(scale);
    background->setPosition(0.5f * visible.width, 0.51f * visible.height);
    addChild(background);
    const engine::Size bg = background->getContentSize();
    // A transparent layer of the sheet's size holds the packs, info button and footer, so the
    // order form can clear them in one call. The title, the cross and the balances hang on the
    // sheet itself and outlive that switch.
    contentLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), bg.width, bg.height);
    contentLayer->setPosition(0, 0);
    background->addChild(contentLayer);

    engine::Sprite* title = engine::Sprite::create("treasure_box_text.png");
    title->setPosition(0.5f * bg.width, 0.88f * bg.height);
    background->addChild(title);

    if (engine::MenuItemImage* close =
            makeButton("cross.png", this, &ShopLayer::clickOnCloseBtn, kCloseTag)) {
        const engine::Size cross = close->getContentSize();
        close->setPosition(bg.width - 0.6f * cross.width, bg.height - 0.56f * cross.height);
        engine::Menu* closeMenu = engine::Menu::createWithItem(close);
        closeMenu->setPosition(0, 0);
        closeMenu->setTouchPriority(INT_MIN);
        background->addChild(closeMenu);
    }

    const engine::Size content = contentLayer->getContentSize();
    packMenu = engine::Menu::create();
    packMenu->setPosition(0, 0);
    packMenu->setTouchPriority(INT_MIN);
    for (int i = 0; i < kPackCount; ++i) {
        engine::MenuItemImage* pack = makeButton("shop_btn_" + std::to_string(i + 1) + ".png", this,
                                                 &ShopLayer::clickOnShopItemBtns, kFirstPackTag + i);
        if (!pack) {
            continue;
        }
        // Two rows of four.
        const engine::Size size = pack->getContentSize();
        // The column is i % 4 and the row is i < 4. On content 500 high with packs 160 high, the
        // upper row sits at 325 and the lower at 485 - 320 = 165, exactly one pack height apart.
        // Pack 5 (counting from 0) lands in the second column of the lower row.
        const float x = 0.18f * content.width + static_cast<float>(i % 4) * size.width;
        const float y = i < 4 ? 0.65f * content.height : 0.97f * content.height - 2 * size.height;
        pack->setPosition(x, y);
        // Captions count packs from 1, like the picture names, while the loop and the tags count
        // from 0.
        addPackCaption(pack, i + 1);
        packMenu->addChild(pack);
    }
    addBalances();

    footer = engine::Sprite::create("text.png");
    footer->setPosition(0.5f * bg.width, 0.07f * bg.height);
    contentLayer->addChild(footer);

    if (engine::MenuItemImage* info =
            makeButton("info_button.png", this, &ShopLayer::clickOnInfoBtn, kInfoTag)) {
        info->setPosition(0.06f * content.width, 0.92f * content.height);
        info->setScale(0.8f);
        packMenu->addChild(info);
    }
    contentLayer->addChild(packMenu, 100);
}

// Builds one line for gold and one for gems, leaving out a kind the pack does not credit, then
// shares the strip equally between them.
void ShopLayer::addPackCaption(engine::Node* pack, int number) {
    // What the pack credits, in words, on the dark strip its picture keeps for them (0.1 to 0.3 of
    // its height).
    const Purchases::Credit credit = Purchases::creditOf(number);
    const engine::Size size = pack->getContentSize();
    const float H = visibleSize().height;
    struct Line {
        std::string text;
        Color3B colour;
    };
    std::vector<Line> lines;
    if (credit.gold > 0) {
        lines.push_back({engine::format("%d gold", credit.gold), kGoldWords});
    }
    if (credit.gems > 0) {
        // The plus sign appears only when a gold line was added first, so this test has to come
        // after the gold line is pushed.
        lines.push_back({engine::format(lines.empty() ? "%d gems" : "+ %d gems", credit.gems), kGemWords});
    }
    const float strip = 0.2f * size.height;
    // The lower bound of 1 avoids dividing by zero for a pack that credits nothing; such a pack
    // simply gets no caption.
    const float lineHeight = strip / static_cast<float>(std::max<size_t>(1, lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        engine::Label* label = engine::Label::create(lines[i].text, kFont, H / 10 * (lines.size() > 1 ? 0.27f : 0.33f));
        if (!label) {
            continue;
        }
        label->setColor(lines[i].colour);
        // Lines are stacked downwards from the strip's top at 0.3 of the height. Two lines are
        // each 0.1 high and centred at 0.25 and 0.15; a single line is centred at 0.2.
        label->setPosition(0.5f * size.width, 0.3f * size.height - (static_cast<float>(i) + 0.5f) * lineHeight);
        TextFit::fitWidth(label, 0.76f * size.width);
        TextFit::fitHeight(label, lineHeight);
        pack->addChild(label, 1);
    }
}

void ShopLayer::addBalances() {
    // The player's gold and gems either side of the title: a completed purchase counts them up.
    const engine::Size bg = background->getContentSize();
    const float H = visibleSize().height;
    struct Balance {
        const char* picture;
        const char* key;
        float x;
        CountingLabel** label;
    };
    // Each entry carries the address of the member that will remember its label, so one loop body
    // fills both goldLabel and gemsLabel.
    for (const Balance& balance : {Balance{"war_gold_icon.png", "total_gold", 0.17f, &goldLabel},
                                   Balance{"war_gem_icon.png", "total_gems", 0.83f, &gemsLabel}}) {
        engine::Sprite* pill = engine::Sprite::create(balance.picture);
        if (!pill) {
            continue;
        }
        const engine::Size pillSize = pill->getContentSize();
        if (pillSize.height > 0) {
            // Sizes the pill by height to 0.085 of the sheet, whatever the picture's resolution: a
            // 100 point picture on a 500 point sheet gets scale 0.425. The label is a child of the
            // pill, so its position and widest text use the pill's unscaled size.
            pill->setScale(0.085f * bg.height / pillSize.height);
        }
        pill->setPosition(balance.x * bg.width, 0.88f * bg.height);
        CountingLabel* label = CountingLabel::create(0, "%d", kFont, H / 10 * 0.6f);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(0.42f * pillSize.width, 0.45f * pillSize.height);
        label->setWidestText(0.52f * pillSize.width);
        // Ties the label to the same store key that update polls, so the number on the pill and
        // the arrival message come from one source.
        label->follow(store, balance.key);
        pill->addChild(label);
        background->addChild(pill);
        *balance.label = label;
    }
}

// Runs each frame because init schedules it. Polling the store means the purchase code needs no
// pointer to this layer, which may be gone by the time a purchase completes.
void ShopLayer::update(float) {
    // A purchase the store completes while the shop shows: say what arrived.
    if (!store) {
        return;
    }
    const int gold = store->getIntegerForKey("total_gold");
    const int gems = store->getIntegerForKey("total_gems");
    // Subtracts in 64 bits, since the difference of two ints can exceed the int range.
    const long long moreGold = static_cast<long long>(gold) - seenGold;
    const long long moreGems = static_cast<long long>(gems) - seenGems;
    // Remembered before the early return, so a falling balance also moves the baseline. If gold
    // drops from 500 to 450 and then rises to 650, the message says 200, not 150. It also keeps
    // one arrival from being announced again on the next frame.
    seenGold = gold;
    seenGems = gems;
    if (moreGold <= 0 && moreGems <= 0) {
        return;
    }
    // Names only the kinds that rose: 500 more gold with 20 fewer gems reads "500 gold arrived!".
    std::string what;
    if (moreGold > 0 && moreGems > 0) {
        what = engine::format("%lld gold and %lld gems arrived!", moreGold, moreGems);
    } else if (moreGold > 0) {
        what = engine::format("%lld gold arrived!", moreGold);
    } else {
        what = engine::format("%lld gems arrived!", moreGems);
    }
    showArrival(what);
}

void ShopLayer::showArrival(const std::string& what) {
    session.audio.playEffect(kCoinsSound);
    // A second arrival replaces the plate still showing. Removing it with cleanup also drops its
    // pending hide action, which would otherwise take the new plate away too early.
    if (arrivalPlate) {
        arrivalPlate->removeFromParentAndCleanup(true);
        arrivalPlate = nullptr;
    }
    // On a dark plate in the footer line's place, for a few seconds.
    if (footer) {
        footer->setVisible(false);
    }
    const engine::Size bg = background->getContentSize();
    const float H = visibleSize().height;
    engine::Scale9Sprite* plate = engine::Scale9Sprite::create("change_plate.png");
    engine::Label* label = engine::Label::create(what, kFont, H / 10 * 0.5f);
    if (!plate || !label) {
        return;
    }
    label->setColor(Color3B(140, 235, 120));
    TextFit::fitWidth(label, 0.8f * bg.width);
    const engine::Size text = label->getContentSize();
    // The margins follow the text height, so they grow with the font: text of 200 by 40 gets a
    // plate of 232 by 52.
    plate->setContentSize(engine::Size(text.width + 0.8f * text.height, 1.3f * text.height));
    plate->setAnchorPoint(Vec2(0.5f, 0.5f));
    plate->setPosition(0.5f * bg.width, 0.085f * bg.height);
    label->setPosition(0.5f * plate->getContentSize().width, 0.5f * plate->getContentSize().height);
    plate->addChild(label);
    plate->setCascadeOpacityEnabled(true);
    // Added to the sheet rather than the content layer, so opening the order form does not remove
    // a plate that is showing.
    background->addChild(plate, 200);
    arrivalPlate = plate;
    arrivalLabel = label;
    // The timer runs on the plate itself, so it ends with the plate, while the callback goes to
    // the layer, which owns the pointers to reset.
    plate->runAction(engine::Sequence::create({
        engine::DelayTime::create(kArrivalSeconds),
        engine::CallFunc::create(this, &ShopLayer::hideArrival),
    }));
}

// Undoes showArrival: the plate goes, the footer returns if the pack view still exists, and both
// pointers are cleared so that a later arrival does not touch a removed node.
void ShopLayer::hideArrival() {
    if (arrivalPlate) {
        arrivalPlate->removeFromParentAndCleanup(true);
    }
    if (footer) {
        footer->setVisible(true);
    }
    arrivalPlate = nullptr;
    arrivalLabel = nullptr;
}

void ShopLayer::clickOnShopItemBtns(engine::Node* item) {
    if (!item) {
        return;
    }
    // The number sent is the tag's distance from kCancelTag, so pack i goes out as kFirstPackTag +
    // i - kCancelTag. This matches the caption's i + 1 only while kFirstPackTag is one above
    // kCancelTag, so renumbering either tag changes which pack is bought.
    const int sku = item->getTag() - kCancelTag;
    runPress(item);
    session.audio.playEffect(kButtonSound);
    engine::log("Sprite clicked %d !!", sku);
    // Only starts the purchase. The outcome shows up here when the stored balance rises and update
    // notices it.
    Purchases::startInAppPurchaseWithSku(sku);
}

// Shared by the cross and the form's Cancel button, so Cancel leaves the whole shop rather than
// returning to the packs.
void ShopLayer::clickOnCloseBtn(engine::Node* item) {
    session.audio.playEffect(kButtonSound);
    // The layer stays on screen for about 0.3 seconds after the first tap. Further taps in that
    // time only play the sound, so a second slide and removal are not queued.
    if (closing) {
        return;
    }
    closing = true;
    // Only the cross plays the press animation; Cancel arrives with its own tag and skips it.
    if (item && item->getTag() == kCloseTag) {
        runPress(item);
    }
    // The 0.2 second wait matches the length of the press animation, then the layer slides up by
    // one screen height and is removed.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(0.2f),
        engine::MoveBy::create(0.1f, Vec2(0, visibleSize().height)),
        engine::CallFunc::create(this, &ShopLayer::removePopUp),
    }));
}

void ShopLayer::clickOnInfoBtn(engine::Node*) {
    session.audio.playEffect(kButtonSound);
    if (orderIdBox) {
        return; // the form is already shown
    }
    // The info button sits in the pack menu, which goes with everything else on the content layer.
    contentLayer->removeAllChildrenWithCleanup(true);
    // Both nodes were just removed with the content layer's children. A null footer is what tells
    // showArrival and hideArrival to leave it alone.
    packMenu = nullptr;
    footer = nullptr;

    const engine::Size visible = visibleSize();
    const engine::Size bg = background->getContentSize();
    const float bgScale = background->getScaleX();

    engine::Label* explanation = Labels::make(
        "If in past you have made a purchase and you have not received goods for it, then please enter your "
        "Order ID in the box below and hit submit button.",
        kFormFont, 0.03f * visible.width, Vec2(0.5f * bg.width, 0.66f * bg.height), Color3B(0, 0, 0), false);
    if (explanation) {
        // Its box keeps the top it was given (0.81 of the sheet) and ends 0.04 of the sheet above
        // "Order Id:".
        explanation->setDimensions(engine::Size(0.7f * bg.width * bgScale, 0.3f * bg.height * bgScale));
        explanation->setHorizontalAlignment(engine::TextHAlignment::Left);
        // A size from the screen's width makes more lines than the box holds on a wide screen;
        // drawn smaller, it keeps above "Order Id:".
        TextFit::fitBox(explanation);
        background->addChild(explanation);
    }
    if (engine::Label* orderId = Labels::make("Order Id:", kFormFont, 0.04f * visible.width,
                                              Vec2(0.15f * bg.width, 0.39f * bg.height), Color3B(28, 51, 89), false)) {
        // Anchored at its lower left corner, at 0.15 of the width and 0.39 of the height. The box
        // below is 0.7 wide and 0.08 high around (0.5, 0.35), so its left edge is also at 0.15 and
        // its top at 0.39: the caption sits directly on it.
        orderId->setAnchorPoint(Vec2(0, 0));
        background->addChild(orderId);
    }

    // Being non-null also marks the form as shown, which the check at the top of this method
    // relies on.
    orderIdBox = engine::EditBox::create(engine::Size(0.7f * bg.width, 0.08f * bg.height),
                                         engine::Scale9Sprite::create("edit_text_box.png"));
    if (orderIdBox) {
        orderIdBox->setPosition(0.5f * bg.width, 0.35f * bg.height);
        orderIdBox->setFont(kFormFont, visible.height / 10 * 0.35f);
        orderIdBox->setFontColor(Color3B(0, 0, 0));
        orderIdBox->setPlaceHolder("Enter your order id");
        // On the white field both the black text and the hint in mid grey read (a white hint did
        // not).
        orderIdBox->setPlaceholderFontColor(TextColours::placeholder);
        orderIdBox->setReturnType(engine::EditBox::ReturnType::Done);
        orderIdBox->setTouchPriority(INT_MIN);
        background->addChild(orderIdBox);
    }

    engine::Menu* formMenu = engine::Menu::create();
    formMenu->setPosition(0, 0);
    formMenu->setTouchPriority(INT_MIN);
    struct FormButton {
        const char* text;
        Color3B color;
        int tag;
        void (ShopLayer::*callback)(engine::Node*);
        float x;
    };
    // The x values are left edges, as the buttons are anchored at their lower left corner below.
    const FormButton buttons[] = {
        {"Continue", Color3B(255, 255, 255), kSubmitTag, &ShopLayer::onSubmitClick, 0.15f},
        {"Cancel", Color3B(255, 198, 0), kCancelTag, &ShopLayer::clickOnCloseBtn, 0.55f},
    };
    for (const FormButton& entry : buttons) {
        engine::MenuItemImage* button = makeButton("button.png", this, entry.callback, entry.tag);
        if (!button) {
            continue;
        }
        button->setAnchorPoint(Vec2(0, 0));
        button->setPosition(entry.x * bg.width, 0.05f * bg.height);
        const engine::Size size = button->getContentSize();
        if (engine::Label* label = Labels::make(entry.text, "GROBOLD.ttf", visible.height / 10 * 0.5f,
                                                Vec2(0.5f * size.width, 0.5f * size.height), entry.color, false)) {
            TextFit::fitWidth(label, CustomMenuItemImage::kLabelRoom * size.width);
            button->addChild(label, 1);
        }
        formMenu->addChild(button);
    }
    // The form's parts are children of the sheet, not of the content layer, so they go away only
    // with the shop.
    background->addChild(formMenu);
}

// Sends whatever the box holds, including an empty text, and leaves the form open.
void ShopLayer::onSubmitClick(engine::Node*) {
    session.audio.playEffect(kButtonSound);
    // The box keeps its text valid UTF-8 without control characters; the bridge call turns it into
    // the modified UTF-8 that Java accepts.
    Purchases::postOrderIdsOnUrl(orderIdBox ? orderIdBox->getText() : std::string());
}

// Last step of the closing sequence. The flag is lowered even if the layer has no parent any more.
void ShopLayer::removePopUp() {
    session.isShopPopupOpen = false;
    if (getParent()) {
        removeFromParentAndCleanup(true);
    }
}

// Covers exits that skip the closing sequence, such as a scene being replaced while the shop is
// open; without this the session would still count the shop as open. After a normal close it
// merely repeats the reset.
void ShopLayer::onExit() {
    session.isShopPopupOpen = false;
    engine::LayerColor::onExit();
}

// Claims the touch wherever it lands; with swallowing switched on in init, the screen beneath does
// not react while the shop is up.
bool ShopLayer::onTouchBegan(engine::Touch*) {
    return true;
}

// Deliberately does nothing, so a tap outside the buttons does not close the shop.
void ShopLayer::onTouchEnded(engine::Touch*) {}
