#include "game/screens/ShopLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/Purchases.h"

#include <climits>
#include <string>

using engine::Color3B;
using engine::Vec2;

namespace {

const char* const kButtonSound = "button.mp3";
const char* const kFormFont = "Arial-BoldMT";

engine::Size visibleSize() {
    return engine::Director::current()->getVisibleSize();
}

// A button whose one picture serves as its normal, selected and disabled image.
engine::MenuItemImage* makeButton(const std::string& picture, ShopLayer* shop,
                                  void (ShopLayer::*callback)(engine::Node*), int tag) {
    engine::MenuItemImage* button = engine::MenuItemImage::create(picture, picture, picture, shop, callback);
    if (button) {
        button->setTag(tag);
    }
    return button;
}

// A tap's press: down to 0.9 and back in 0.1 s each.
void runPress(engine::Node* button) {
    button->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f)}));
}

} // namespace

ShopLayer::ShopLayer(GameSession& session) : session(session) {}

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
    session.isShopPopupOpen = true;
    setTouchPriority(INT_MIN);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    createAndPlaceComponents();
    Purchases::sendConsumptionRequestBeforePurchase();
    return true;
}

void ShopLayer::createAndPlaceComponents() {
    const engine::Size visible = visibleSize();
    setScale(1.1f);

    background = engine::Sprite::create("generic_popup_bg.png");
    background->setPosition(0.5f * visible.width, 0.51f * visible.height);
    addChild(background);
    const engine::Size bg = background->getContentSize();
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
        const float x = 0.18f * content.width + static_cast<float>(i % 4) * size.width;
        const float y = i < 4 ? 0.65f * content.height : 0.97f * content.height - 2 * size.height;
        pack->setPosition(x, y);
        packMenu->addChild(pack);
    }

    engine::Sprite* footer = engine::Sprite::create("text.png");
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

void ShopLayer::clickOnShopItemBtns(engine::Node* item) {
    if (!item) {
        return;
    }
    const int sku = item->getTag() - kCancelTag;
    runPress(item);
    session.audio.playEffect(kButtonSound);
    engine::log("Sprite clicked %d !!", sku);
    Purchases::startInAppPurchaseWithSku(sku);
}

void ShopLayer::clickOnCloseBtn(engine::Node* item) {
    session.audio.playEffect(kButtonSound);
    if (closing) {
        return;
    }
    closing = true;
    if (item && item->getTag() == kCloseTag) {
        runPress(item);
    }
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
    packMenu = nullptr;

    const engine::Size visible = visibleSize();
    const engine::Size bg = background->getContentSize();
    const float bgScale = background->getScaleX();

    engine::Label* explanation = Labels::make(
        "If in past you have made a purchase and you have not received goods for it, then please enter your "
        "Order ID in the box below and hit submit button.",
        kFormFont, 0.03f * visible.width, Vec2(0.5f * bg.width, 0.64f * bg.height), Color3B(0, 0, 0), false);
    if (explanation) {
        explanation->setDimensions(engine::Size(0.7f * bg.width * bgScale, 0.34f * bg.height * bgScale));
        explanation->setHorizontalAlignment(engine::TextHAlignment::Left);
        background->addChild(explanation);
    }
    if (engine::Label* orderId = Labels::make("Order Id:", kFormFont, 0.04f * visible.width,
                                              Vec2(0.15f * bg.width, 0.39f * bg.height), Color3B(28, 51, 89), false)) {
        orderId->setAnchorPoint(Vec2(0, 0));
        background->addChild(orderId);
    }

    orderIdBox = engine::EditBox::create(engine::Size(0.7f * bg.width, 0.08f * bg.height),
                                         engine::Scale9Sprite::create("edit_text_box.png"));
    if (orderIdBox) {
        orderIdBox->setPosition(0.5f * bg.width, 0.35f * bg.height);
        orderIdBox->setFont(kFormFont, visible.height / 10 * 0.35f);
        orderIdBox->setFontColor(Color3B(0, 0, 0));
        orderIdBox->setPlaceHolder("Enter your order id");
        orderIdBox->setPlaceholderFontColor(Color3B(255, 255, 255));
        orderIdBox->setReturnType(engine::EditBox::ReturnType::Done);
        orderIdBox->setTouchPriority(INT_MIN);
        // The frame picture is white; a mid tone keeps both the black text and the white
        // placeholder readable on it.
        if (engine::Scale9Sprite* frame = orderIdBox->getBackground()) {
            frame->setColor(Color3B(150, 135, 115));
        }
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
            button->addChild(label, 1);
        }
        formMenu->addChild(button);
    }
    background->addChild(formMenu);
}

void ShopLayer::onSubmitClick(engine::Node*) {
    session.audio.playEffect(kButtonSound);
    // The box keeps its text valid UTF-8 without control characters; the bridge call turns it into
    // the modified UTF-8 that Java accepts.
    Purchases::postOrderIdsOnUrl(orderIdBox ? orderIdBox->getText() : std::string());
}

void ShopLayer::removePopUp() {
    session.isShopPopupOpen = false;
    if (getParent()) {
        removeFromParentAndCleanup(true);
    }
}

void ShopLayer::onExit() {
    session.isShopPopupOpen = false;
    engine::LayerColor::onExit();
}

bool ShopLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void ShopLayer::onTouchEnded(engine::Touch*) {}
