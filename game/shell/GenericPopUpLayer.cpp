/*
 * Builds a modal question box as a tree: the layer holds a dimming layer, that holds the panel,
 * and the panel holds the texts and a menu of three buttons. Everything on the panel is placed in
 * the picture's own units, and one scale on the panel then fits it to the screen. The buttons
 * share one callback and differ by tag, so the receiver reads the tag to learn which was tapped.
 */
#include "game/shell/GenericPopUpLayer.h"

#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/Labels.h"
#include "game/shell/TextColours.h"

using engine::Color3B;
using engine::Vec2;

namespace {
const char* const kFont = "GROBOLD.ttf";
} // namespace

GenericPopUpLayer* GenericPopUpLayer::create(const std::string& title, const std::string& message,
                                             engine::Ref* target,
                                             std::function<void(engine::Node*)> callback) {
    auto* popup = new GenericPopUpLayer();
    if (!popup->initWithTexts(title, message, target, std::move(callback))) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool GenericPopUpLayer::initWithTexts(const std::string& title, const std::string& message,
                                      engine::Ref* target, std::function<void(engine::Node*)> callback) {
    if (!init()) {
        return false;
    }
    // The priority is set before touches are enabled, so that the layer registers with it.
    setTouchPriority(engine::Menu::kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    engine::Director* director = engine::Director::current();
    const engine::Size visible = director ? director->getVisibleSize() : getContentSize();
    const float W = visible.width;
    const float H = visible.height;

    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150), W, H);
    engine::Sprite* panel = engine::Sprite::create("generic_popup_bg.png");
    if (!dim || !panel) {
        return false;
    }
    addChild(dim);
    const engine::Size panelSize = panel->getContentSize();
    panel->setPosition(0.5f * W, 0.5f * H);
    if (panelSize.height > 0) {
        // Makes the panel 70% of the visible height: at H = 720 a picture 600 high gets scale 0.84
        // and shows 504 high. The test above avoids dividing by zero.
        panel->setScale(0.7f * H / panelSize.height);
    }
    dim->addChild(panel);
    // Unscaled picture size, because children of the panel are positioned before its scale
    // applies. Multiplying these by the scale would shrink the layout twice.
    const float w = panelSize.width;
    const float h = panelSize.height;

    titleLabel = Labels::make(title, kFont, H / 10 * 0.8f, Vec2(0.5f * w, 0.8f * h), Color3B(0, 0, 0), false);
    engine::Label* messageLabel =
        Labels::make(message, kFont, H / 10 * 0.6f, Vec2(0.5f * w, 0.4f * h), Color3B(0, 0, 0), false);
    if (!titleLabel || !messageLabel) {
        return false;
    }
    titleLabel->setDimensions(engine::Size(0.9f * w, 0.2f * h));
    titleLabel->setHorizontalAlignment(engine::TextHAlignment::Center);
    titleLabel->setVerticalAlignment(engine::TextVAlignment::Center);
    panel->addChild(titleLabel);

    messageLabel->setDimensions(engine::Size(0.9f * w, 0.5f * h));
    messageLabel->setHorizontalAlignment(engine::TextHAlignment::Center);
    panel->addChild(messageLabel);

    // One picture serves both images of the button, and the callback is copied into each button,
    // so all three stay independent of this function's locals.
    auto makeButton = [&](const char* picture, int tag) {
        CustomMenuItemImage* button = CustomMenuItemImage::create(picture, picture, true, target, callback);
        if (button) {
            button->setTag(tag);
        }
        return button;
    };
    auto addButtonLabel = [&](CustomMenuItemImage* button, const char* text, const Color3B& color) {
        const engine::Size size = button->getContentSize();
        engine::Label* label =
            Labels::make(text, kFont, H / 10 * 0.5f, Vec2(0.5f * size.width, 0.5f * size.height), color, true);
        // A label that cannot be made leaves the button without a caption and its getter returning
        // null; the popup still opens.
        if (label) {
            label->setHorizontalAlignment(engine::TextHAlignment::Center);
            button->addChild(label, 1);
        }
        return label;
    };

    CustomMenuItemImage* okay = makeButton("button.png", kOkayTag);
    CustomMenuItemImage* cancel = makeButton("button.png", kCancelTag);
    CustomMenuItemImage* close = makeButton("cross.png", kCloseTag);
    if (!okay || !cancel || !close) {
        return false;
    }
    // With a centred anchor, 0.65 of the button's height leaves a gap of 0.15 of that height under
    // it.
    okay->setPosition(0.3f * w, 0.65f * okay->getContentSize().height);
    okayLabel = addButtonLabel(okay, "Okay", Color3B(255, 255, 255));

    cancel->setPosition(0.7f * w, 0.65f * cancel->getContentSize().height);
    cancelLabel = addButtonLabel(cancel, "Cancel", TextColours::secondaryCaption);

    const engine::Size crossSize = close->getContentSize();
    // The cross is centred 0.2 of its size in from the top right corner, so it overhangs both
    // edges by 0.3 of its size.
    close->setPosition(w - 0.2f * crossSize.width, h - 0.2f * crossSize.height);

    engine::Menu* menu = engine::Menu::create({okay, cancel, close});
    // At the origin the menu shares the panel's coordinates, which the button positions above rely
    // on.
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return true;
}

bool GenericPopUpLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void GenericPopUpLayer::onTouchEnded(engine::Touch*) {}
