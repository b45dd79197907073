/*
 * Keeps a footer icon's badge, its visibility and the profile's stock in step as items are used,
 * and plays the press animation. Setting the count touches the badge only, while decrementCount
 * also writes the change to the profile, so the type has to be set before items are used. The
 * press animation is guarded by one flag, which stays up from the press until the release
 * animation has ended.
 */
#include "game/battle/DefenceIconMenuItemImage.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/ItemStats.h"
#include "game/shell/ProfileKeys.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <string>

DefenceIconMenuItemImage* DefenceIconMenuItemImage::create(const std::string& picture) {
    auto* icon = new DefenceIconMenuItemImage();
    if (!icon->init(picture)) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

// Gives up with false if the background or a child widget cannot be made, and create then deletes
// the half-built icon.
bool DefenceIconMenuItemImage::init(const std::string& picture) {
    if (!initWithFiles("game_icon_normal.png", "game_icon_selected.png", std::string())) {
        return false;
    }
    engine::Director* director = engine::Director::current();
    const float visibleHeight = director ? director->getVisibleSize().height : getContentSize().height;
    const engine::Size size = getContentSize();

    engine::Sprite* item = engine::Sprite::create(picture);
    counterBadge = engine::Sprite::create("counter.png");
    counterFontSize = 0.03f * visibleHeight;
    counterLabel = engine::Label::create("0", "GROBOLD.ttf", counterFontSize);
    if (!item || !counterBadge || !counterLabel) {
        return false;
    }
    item->setPosition(0.5f * size.width, 0.5f * size.height);
    addChild(item);

    counterBadge->setPosition(0.85f * size.width, 0.85f * size.height);
    addChild(counterBadge);
    // The label is a child of the badge, so it is centred in the badge's own size, and hiding the
    // badge hides the number too.
    const engine::Size badge = counterBadge->getContentSize();
    counterLabel->setColor(engine::Color3B(255, 255, 250));
    counterLabel->setPosition(0.5f * badge.width, 0.5f * badge.height);
    counterBadge->addChild(counterLabel);
    return true;
}

void DefenceIconMenuItemImage::setNumberOfRemainingCount(int count) {
    numberOfRemainingCount = count;
    if (counterLabel) {
        showCount(count);
    }
}

// With 3 left, using 5 stops at 0, hides and disables the icon, and writes -3 to the profile.
void DefenceIconMenuItemImage::decrementCount(int n) {
    const int before = numberOfRemainingCount;
    int count = before - n;
    if (count <= 0) {
        count = 0;
        counterBadge->setVisible(false);
        setVisible(false);
        setEnabled(false);
    }
    numberOfRemainingCount = count;
    showCount(count);

    // Only the four defence items have a stock in the profile; an icon of any other type has
    // nothing to write back.
    if (type < ItemStats::ARMOR || type > ItemStats::HEALTH_POTION) {
        engine::log("DefenceIconMenuItemImage: no stock to update for defence type %d", type);
        return;
    }
    engine::Director* director = engine::Director::current();
    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    if (store && count != before) {
        // Adds the difference instead of storing the badge's number, so a stock that differs from
        // the badge keeps its other items: 5 stored, 3 shown and 1 used leaves 4.
        store->addToIntegerForKey(ProfileKeys::itemKey("defence_count", type), count - before);
    }
}

// Calls the base class directly, so the picture changes without the shrink animation that the
// overrides below would start.
void DefenceIconMenuItemImage::setSelected(bool selected) {
    if (selected) {
        engine::MenuItemImage::selected();
    } else {
        engine::MenuItemImage::unselected();
    }
}

void DefenceIconMenuItemImage::selected() {
    engine::MenuItemImage::selected();
    if (animationRunning) {
        return;
    }
    // Saved only when no animation runs. A press during the release would otherwise save a
    // half-grown scale, and the icon would end up smaller after each quick tap.
    savedScaleX = getScaleX();
    savedScaleY = getScaleY();
    animationRunning = true;
    runAction(engine::ScaleTo::create(SCALE_ANIM_DURATION, 0.9f * savedScaleX, 0.9f * savedScaleY));
}

void DefenceIconMenuItemImage::unselected() {
    engine::MenuItemImage::unselected();
    if (!animationRunning) {
        return;
    }
    // The flag drops only after the icon is back at its saved scale, so the next press saves the
    // full size again.
    runAction(engine::Sequence::create(
        {engine::ScaleTo::create(SCALE_ANIM_DURATION, savedScaleX, savedScaleY),
         engine::CallFunc::create(this, &DefenceIconMenuItemImage::unsetAnimationRunningFlag)}));
}

void DefenceIconMenuItemImage::unsetAnimationRunningFlag() {
    animationRunning = false;
}

void DefenceIconMenuItemImage::cleanup() {
    engine::MenuItemImage::cleanup();
    // A stopped press animation would leave the icon shrunk and unable to animate again.
    if (animationRunning) {
        animationRunning = false;
        setScale(savedScaleX, savedScaleY);
    }
}

void DefenceIconMenuItemImage::showCount(int count) {
    if (!counterLabel || !counterBadge) {
        return;
    }
    // The badge holds two digits at the count's size; a bigger stock is drawn smaller.
    TextFit::setStringWithin(counterLabel, std::to_string(count), counterFontSize,
                             0.8f * counterBadge->getContentSize().width);
}
