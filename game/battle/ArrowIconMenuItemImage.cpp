/*
 * Builds and runs a footer button for one spear kind: a frame with the spears drawn on it and a
 * badge that counts the stock left. The count is held in the icon and shown through showCount;
 * decrementArrow also writes what was spent to the profile store, and takes the icon out of play
 * once nothing is left. Selecting swaps the frame picture, while a press and its release shrink
 * the icon and bring it back, sharing the saved scale and a running flag.
 */
#include "game/battle/ArrowIconMenuItemImage.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/SpearKinds.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kNormalFrame = "game_icon_normal.png";
constexpr const char* kSelectedFrame = "game_icon_selected.png";
// Contents sit above the frame, whichever frame picture is swapped in.
constexpr int kContentZOrder = 1;

} // namespace

ArrowIconMenuItemImage* ArrowIconMenuItemImage::create(int kind, const std::string& picture,
                                                       std::function<void(engine::Node*)> callback) {
    auto* icon = new ArrowIconMenuItemImage();
    if (!icon->init(kind, picture)) {
        delete icon;
        return nullptr;
    }
    icon->setCallback(std::move(callback));
    icon->autorelease();
    return icon;
}

bool ArrowIconMenuItemImage::init(int kind, const std::string& picture) {
    if (!initWithFiles(kNormalFrame, kSelectedFrame, std::string())) {
        return false;
    }
    engine::log("Arrow Type::%d", kind);
    arrowType = kind;
    numberOfRemainingArrows = 0;
    arrowSelected = false;
    animationRunning = false;
    const engine::Size size = getContentSize();

    struct Spear {
        float scale;
        float rotation;
    };
    // As many spears as a tap throws (a trident's fan of three), drawn fanned on the icon.
    static const Spear spears[] = {{0.25f, -135.0f}, {0.22f, -150.0f}, {0.22f, -120.0f}};
    const SpearKind* row = SpearKinds::find(kind);
    // The cap keeps the loop inside the spears table, however many shots a row asks for; an
    // unknown kind draws one spear.
    const int count = std::min(row ? row->shots : 1, static_cast<int>(sizeof spears / sizeof spears[0]));
    for (int i = 0; i < count; ++i) {
        engine::Sprite* spear = engine::Sprite::create(picture);
        if (!spear) {
            continue;
        }
        spear->setAnchorPoint(engine::Vec2(0, 0));
        spear->setScale(spears[i].scale);
        spear->setRotation(spears[i].rotation);
        // With the anchor at the picture's corner, each spear turns about this same point on the
        // icon's right edge, which makes the fan.
        spear->setPosition(size.width, 0.2f * size.height);
        addChild(spear, kContentZOrder);
    }

    counterBadge = engine::Sprite::create("counter.png");
    if (counterBadge) {
        counterBadge->setPosition(0.85f * size.width, 0.85f * size.height);
        addChild(counterBadge, kContentZOrder);
        engine::Director* director = engine::Director::current();
        const float visibleHeight = director ? director->getVisibleSize().height : 640.0f;
        counterFontSize = 0.03f * visibleHeight;
        counterLabel = engine::Label::create("0", "GROBOLD.ttf", counterFontSize);
        if (counterLabel) {
            counterLabel->setColor(engine::Color3B(255, 255, 250));
            const engine::Size badge = counterBadge->getContentSize();
            counterLabel->setPosition(0.5f * badge.width, 0.5f * badge.height);
            // The label is a child of the badge, so hiding the badge hides the number too.
            counterBadge->addChild(counterLabel);
        }
    }
    return true;
}

// Changes the icon's count and label only; the stored stock is left as it is.
void ArrowIconMenuItemImage::setNumberOfRemainingArrows(int count) {
    numberOfRemainingArrows = count;
    if (counterLabel) {
        showCount(count);
    }
}

void ArrowIconMenuItemImage::decrementArrow(int n) {
    const int before = numberOfRemainingArrows;
    // The wider type keeps the subtraction from overflowing before the result is held at 0.
    long long left = static_cast<long long>(before) - n;
    if (left <= 0) {
        left = 0;
        if (counterBadge) {
            counterBadge->setVisible(false);
        }
        setEnabled(false);
        setVisible(false);
    }
    numberOfRemainingArrows = static_cast<int>(left);
    // An icon of a kind without a stock of its own spends bombs, the last stocked kind.
    const SpearKind* spear = SpearKinds::find(arrowType);
    if (!spear || !spear->stocked) {
        spear = SpearKinds::find(ItemStats::BOMB_ARROW);
    }
    engine::Director* director = engine::Director::current();
    if (engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr) {
        // Spend through the atomic add: stock changes never race with a credit on another thread.
        const int spent = before - numberOfRemainingArrows;
        if (spent != 0) {
            store->addToIntegerForKey(SpearKinds::stockKey(*spear), -spent);
        }
    }
    if (counterLabel) {
        showCount(numberOfRemainingArrows);
    }
}

void ArrowIconMenuItemImage::setArrowSelected(bool selected) {
    arrowSelected = selected;
    // Replaces the normal-state picture, so the highlight stays after the finger lifts.
    setNormalImageFile(selected ? kSelectedFrame : kNormalFrame);
}

void ArrowIconMenuItemImage::selected() {
    engine::MenuItemImage::selected();
    // A press during a running animation must not save the scale again: it would take a
    // half-shrunk size as the full one, and the icon would end up smaller.
    if (animationRunning) {
        return;
    }
    savedScaleX = getScaleX();
    savedScaleY = getScaleY();
    animationRunning = true;
    runAction(engine::ScaleTo::create(SCALE_ANIM_DURATION, 0.9f * savedScaleX, 0.9f * savedScaleY));
}

void ArrowIconMenuItemImage::unselected() {
    engine::MenuItemImage::unselected();
    if (!animationRunning) {
        return; // no press to come back from
    }
    // The flag drops only after the icon has grown back, so the next press saves the full scale.
    runAction(engine::Sequence::create(
        {engine::ScaleTo::create(SCALE_ANIM_DURATION, savedScaleX, savedScaleY),
         engine::CallFunc::create(this, &ArrowIconMenuItemImage::unsetAnimationRunningFlag)}));
}

void ArrowIconMenuItemImage::unsetAnimationRunningFlag() {
    animationRunning = false;
}

void ArrowIconMenuItemImage::showCount(int count) {
    if (!counterLabel || !counterBadge) {
        return;
    }
    // The badge holds two digits at the count's size; a bigger stock is drawn smaller.
    TextFit::setStringWithin(counterLabel, std::to_string(count), counterFontSize,
                             0.8f * counterBadge->getContentSize().width);
}
