/*
 * Posts warnings as stacked labels and retires them by a repeating timer. A new message is
 * measured, built as an extruded label with a plate, and appended to messageQueue, whose index 0
 * is the oldest entry. The whole queue is then laid out again and the timer started if it is idle.
 * The tick moves the oldest label out of the queue and into a fade that ends by detaching it, so a
 * fading label belongs to the layer alone and takes no further part in layout or counting.
 */
#include "game/shell/ErrorMessageLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Scale9Sprite.h"
#include "game/shell/GameAudio.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/TextFit.h"

using engine::Label;
using engine::Vec2;

ErrorMessageLayer* ErrorMessageLayer::create(GameAudio& audio) {
    auto* layer = new ErrorMessageLayer(audio);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ErrorMessageLayer::ErrorMessageLayer(GameAudio& audio) : audio(audio) {}

ErrorMessageLayer::~ErrorMessageLayer() = default;

bool ErrorMessageLayer::init() {
    if (!initWithColor(engine::Color4B(255, 255, 255, 0))) {
        return false;
    }
    messageQueue = engine::Array::create();
    return messageQueue != nullptr;
}

Label* ErrorMessageLayer::addLabelWithStroke(const std::string& text, const std::string& fontFile,
                                             float fontSize, const Vec2& position,
                                             const engine::Color3B& faceColor,
                                             const engine::Color3B& shadowColor) {
    const float s = fontSize;
    Label* main = Label::create(text, fontFile, s);
    if (!main) {
        return nullptr;
    }
    main->setColor(shadowColor);
    // The shift up and left is undone by the face copy's offset, so with centred anchors the face
    // lands exactly on `position`. At font size 40 the main label moves by (-1, 1) and the face by
    // (1, -1) from it, while the deepest shadow sits 5 below the main label's centre.
    main->setPosition(position + Vec2(-0.025f * s, 0.025f * s));
    const Vec2 centre(0.5f * main->getContentSize().width, 0.5f * main->getContentSize().height);
    struct Copy {
        Vec2 offset;
        bool face;
    };
    // The face comes last because siblings of equal z-order draw in the order they were added, and
    // it has to cover the shadows.
    const Copy copies[] = {{Vec2(0, -0.125f * s), false},
                           {Vec2(0.085f * s, -0.065f * s), false},
                           {Vec2(0.045f * s, -0.045f * s), false},
                           {Vec2(0.025f * s, -0.025f * s), true}};
    for (const Copy& copy : copies) {
        Label* layer = Label::create(text, fontFile, s);
        if (!layer) {
            continue;
        }
        layer->setColor(copy.face ? faceColor : shadowColor);
        layer->setPosition(centre + copy.offset);
        main->addChild(layer);
    }
    return main;
}

void ErrorMessageLayer::makeErrorMessageLabel(const std::string& message, float y,
                                              const std::string& fontFile, float fontSize,
                                              const engine::Color3B& color) {
    audio.playEffect("error.mp3");
    // The messages come at one size on every screen; a line wider than the screen (a 4:3 one) is
    // drawn smaller, so that it is read whole.
    float size = fontSize;
    engine::Director* director = engine::Director::current();
    // The probe is a plain label used for measuring and is not added to the layer. Without a
    // director there is no visible width to fit, so the requested size stands.
    if (Label* probe = director ? Label::create(message, fontFile, fontSize) : nullptr) {
        TextFit::fitWidth(probe, widestMessage * director->getVisibleSize().width);
        size = probe->getFontSize();
    }
    Label* label = addLabelWithStroke(message, fontFile, size, Vec2(0, 0), color, engine::Color3B(0, 0, 0));
    if (!label) {
        return;
    }
    addPlate(label, size);
    messageQueue->addObject(label);
    // The limit is checked after adding, so a fourth message makes the count 4 and pushes out
    // index 0. The array entry goes last because its reference keeps the label alive while it is
    // detached.
    if (messageQueue->count() > static_cast<size_t>(kMaxMessages)) {
        Label* oldest = messageQueue->at<Label>(0);
        oldest->pauseSchedulerAndActions();
        oldest->removeFromParentAndCleanup(true);
        messageQueue->removeObjectAtIndex(0);
    }
    showErrorMessage(y);
    // A count of 1 can also occur while the timer still runs, when the previous message has just
    // begun to fade. The second test keeps the running timer in that case.
    if (messageQueue->count() == 1 && !isScheduled(&ErrorMessageLayer::fadeOutErrorMessage)) {
        schedule(&ErrorMessageLayer::fadeOutErrorMessage, kFadeInterval);
    }
}

void ErrorMessageLayer::addPlate(Label* label, float fontSize) {
    // A dark plate under the message and its extruded shadow: red reads on it whatever the screen
    // shows there, and the texts under it do not show through the warning. It fades with the
    // message (fadeOutLabel fades every child).
    engine::Scale9Sprite* plate = engine::Scale9Sprite::create("change_plate.png");
    if (!plate) {
        return;
    }
    const engine::Size text = label->getContentSize();
    // At font size 40 a 200 x 48 text gets pad 12, hence a 224 x 60 plate centred at (101.6, 21.6)
    // in the label's own coordinates.
    const float pad = kPlatePadding * fontSize;
    plate->setContentSize(engine::Size(text.width + 2 * pad, text.height + pad));
    plate->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Centred under the face and the shadow, which lie a little right of and below the text.
    plate->setPosition(0.5f * text.width + 0.04f * fontSize, 0.5f * text.height - 0.06f * fontSize);
    label->addChild(plate, -1);
}

void ErrorMessageLayer::showErrorMessage(float y) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : getContentSize().width;
    // Walks from the newest entry to the oldest, raising y by 1.1 label heights each time: with
    // labels 40 high and y = 100 they sit at 100, 144 and 188. The decrement inside the condition
    // lets the unsigned index stop after 0.
    for (size_t i = messageQueue->count(); i-- > 0;) {
        Label* label = messageQueue->at<Label>(i);
        label->setPosition(0.5f * width, y);
        if (label->getParent()) {
            // Detaching without cleanup keeps the label's actions, and the queue's reference keeps
            // the label itself until it is added again.
            label->removeFromParentAndCleanup(false);
        }
        addChild(label, 5);
        y += 1.1f * label->getContentSize().height;
    }
}

void ErrorMessageLayer::fadeOutErrorMessage(float) {
    if (messageQueue->empty()) {
        unschedule(&ErrorMessageLayer::fadeOutErrorMessage);
        return;
    }
    // This reference holds the label across its removal from the queue. A lone message posted at 0
    // s starts fading at 2 s and is gone at 3 s, and the tick at 4 s finds nothing and stops the
    // timer.
    engine::RefPtr<Label> oldest(messageQueue->at<Label>(0));
    messageQueue->removeObjectAtIndex(0);
    fadeOutLabel(oldest.get(), kFadeDuration);
}

void ErrorMessageLayer::fadeOutLabel(engine::Node* label, float duration) {
    // Each node gets a FadeOut of its own, since an action runs on one target at a time.
    for (engine::Node* child : label->getChildren()) {
        child->runAction(engine::FadeOut::create(duration));
    }
    label->runAction(
        engine::Sequence::create({engine::FadeOut::create(duration),
                                  engine::CallFuncN::create(&NodeAnimations::removeNodeFromParentWithCleanUp)}));
}

void ErrorMessageLayer::resetErrorMsgLabelArray() {
    unschedule(&ErrorMessageLayer::fadeOutErrorMessage);
    // Labels already fading have left the queue, so they are not touched here and finish their own
    // sequence.
    for (engine::Ref* object : messageQueue->snapshot()) {
        static_cast<Label*>(object)->removeFromParentAndCleanup(true);
    }
    messageQueue->removeAllObjects();
}
