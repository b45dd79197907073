/*
 * Builds a modal offer in one pass and then only reacts through callbacks. init makes the layer
 * and passes the callback on to alignComponents, which reads the owned count, lays out panel,
 * countdown and buttons, and has addWords place the texts by measuring what already stands.
 * Sprites of the panel live in the panel's own unscaled coordinates, while buttons and texts live
 * in the layer's, so positions are converted where the two meet. The countdown picture and the
 * seconds label run as two separate actions of equal length.
 */
#include "game/battle/SaveMeLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/Labels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

SaveMeLayer* SaveMeLayer::create(engine::Ref* target, std::function<void(engine::Node*)> callback) {
    auto* layer = new SaveMeLayer();
    if (!layer->init(target, std::move(callback))) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SaveMeLayer::init(engine::Ref* target, std::function<void(engine::Node*)> callback) {
    if (!initWithColor(engine::Color4B(0, 0, 255, 0))) {
        return false;
    }
    setTouchEnabled(true);
    // A false from alignComponents fails init too, so create returns null rather than a half-built
    // offer.
    return alignComponents(target, std::move(callback));
}

bool SaveMeLayer::alignComponents(engine::Ref* target, std::function<void(engine::Node*)> callback) {
    engine::Director* director = engine::Director::current();
    // With no store the count reads as 0 and the offer is still built.
    store = director ? director->getUserDefault() : nullptr;
    const engine::Size visible = director ? director->getVisibleSize() : getContentSize();
    const float w = visible.width;
    const float h = visible.height;
    const int lifeSavers = store ? store->getIntegerForKey("life_saver_count") : 0;

    engine::Sprite* background = engine::Sprite::create("life_saver_bg.png");
    engine::Sprite* timer = engine::Sprite::create("life_timer.png");
    engine::Sprite* leaf = engine::Sprite::create("leaf.png");
    timerPicture = engine::ProgressTimer::create(engine::Sprite::create("life_timer_layer.png"));
    engine::Sprite* countBadge = engine::Sprite::create("count_button.png");
    countLabel = engine::Label::create(engine::format("%d", lifeSavers), "GROBOLD.ttf", h / 10 * 0.35f);
    // Everything is checked before the first addChild, so one missing picture fails the whole
    // offer.
    if (!background || !timer || !leaf || !timerPicture || !countBadge || !countLabel) {
        return false;
    }

    background->setPosition(0.5f * w, 0.5f * h);
    // The guard avoids dividing by zero. The panel is fitted to 70% of the visible width: at 1136
    // wide, a picture 800 wide gets 795.2 / 800, about 0.99.
    if (background->getContentSize().width > 0) {
        background->setScale(0.7f * w / background->getContentSize().width);
    }
    addChild(background, 2);
    // This is the size before scaling, which is what children of the background are positioned in;
    // the background's scale then applies to them as well.
    const engine::Size panel = background->getContentSize();

    const engine::Size timerSize = timer->getContentSize();
    const engine::Vec2 timerAt(0.1f * panel.width + 0.5f * timerSize.width, 0.5f * panel.height);
    timer->setPosition(timerAt);
    background->addChild(timer, 4);
    leaf->setPosition(timerAt);
    background->addChild(leaf, 6);

    timerPicture->setType(engine::ProgressTimer::Type::Radial);
    timerPicture->setMidpoint(engine::Vec2(0.5f, 0.5f));
    timerPicture->setPosition(timerAt);
    background->addChild(timerPicture, 5);
    timerPicture->runAction(engine::ProgressFromTo::create(TIMER_PICTURE_SECONDS, 0, 100));

    const engine::Size badge = countBadge->getContentSize();
    if (badge.width > 0 && badge.height > 0) {
        // Width and height are scaled separately, so a picture that is not square still becomes a
        // square of 5% of the visible width, before the panel's own scale applies.
        countBadge->setScale(0.05f * w / badge.width, 0.05f * w / badge.height);
    }
    // The badge is a child of the countdown picture, so this is a point in that picture's space:
    // the top right corner of a box the size of the timer sprite.
    countBadge->setPosition(timerSize.width, timerSize.height);
    timerPicture->addChild(countBadge, 15);
    countLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    countLabel->setColor(engine::Color3B(255, 255, 255));
    // The label is the badge's sibling, not its child; as a child it would take on the badge's
    // scale, and its digits would shrink or stretch with it.
    countLabel->setPosition(countBadge->getPosition());
    timerPicture->addChild(countLabel, 16);
    engine::log("Game Chanse::%d", lifeSavers);

    // With no life savers only the picture differs; the button keeps its tag and callback, so the
    // callback has to deal with a count of 0.
    const char* lifePicture = lifeSavers >= 1 ? "life.png" : "life_disable.png";
    useLifeButton = CustomMenuItemImage::create(lifePicture, lifePicture, true, target, callback);
    buyMoreButton = CustomMenuItemImage::create("buymore.png", "buymore.png", true, target, callback);
    closeButton = CustomMenuItemImage::create("cross.png", "cross.png", true, target, callback);
    if (!useLifeButton || !buyMoreButton || !closeButton) {
        return false;
    }
    const engine::Size own = getContentSize();
    useLifeButton->setTag(USE_LIFE_TAG);
    useLifeButton->setPosition(0.65f * own.width, 0.55f * own.height);
    buyMoreButton->setTag(BUY_MORE_TAG);
    buyMoreButton->setPosition(0.65f * own.width, 0.4f * own.height);
    closeButton->setTag(CLOSE_TAG);
    closeButton->setPosition(0.85f * own.width, 0.76f * own.height);

    // This has to follow the button and countdown layout above, because the captions and the
    // seconds label are placed from those nodes' bounding boxes.
    addWords(background, lifeSavers);

    engine::Menu* menu = engine::Menu::create({useLifeButton, buyMoreButton, closeButton});
    menu->setTouchEnabled(true);
    menu->setTouchPriority(INT_MIN);
    // Keeping the menu at the origin makes button positions equal to layer positions, which the
    // captions, added to the layer itself, rely on.
    menu->setPosition(0, 0);
    addChild(menu, 7);
    return true;
}

void SaveMeLayer::addWords(engine::Node* panel, int lifeSavers) {
    engine::Director* director = engine::Director::current();
    const float h = director ? director->getVisibleSize().height : getContentSize().height;
    // The bounding box includes the panel's scale and is in the layer's coordinates, so the title
    // can be added to the layer directly.
    const engine::Rect box = panel->boundingBox();
    const engine::Color3B ink(91, 24, 0);

    // What happened, on the panel's red title bar.
    titleLabel = Labels::makeWithStroke("The wall has fallen!", kFont, 0.045f * h,
                                        engine::Vec2(box.getMidX(), box.getMinY() + 0.885f * box.size.height), 1.0f,
                                        engine::Color3B(255, 255, 255), engine::Color3B(91, 24, 0), false);
    // A label that could not be made is left out, and the offer works without it.
    if (titleLabel) {
        addChild(titleLabel, 8);
    }

    // What each button does, under it.
    // The use button's caption sits midway between it and the buy button, the buy button's as far
    // below that one.
    const float gap = useLifeButton->boundingBox().getMinY() - buyMoreButton->boundingBox().getMaxY();
    // The caption is centred half a gap below its button. Its font size is capped at 80% of the
    // gap so the line fits between the buttons: at a height of 640 it would be 20.48, but a gap of
    // 20 lowers it to 16.
    auto caption = [&](CustomMenuItemImage* button, const std::string& text) {
        engine::Label* label = engine::Label::create(text, kFont, std::min(0.032f * h, 0.8f * gap));
        if (label) {
            label->setColor(ink);
            label->setPosition(button->getPositionX(), button->boundingBox().getMinY() - 0.5f * gap);
            addChild(label, 8);
        }
        return label;
    };
    useLifeLabel = caption(useLifeButton, engine::format("Use a life saver (%d left)", lifeSavers));
    buyMoreLabel = caption(buyMoreButton, "Buy 10 more");

    // The seconds left to choose, counting down under the countdown picture as it goes round.
    const int seconds = static_cast<int>(std::ceil(TIMER_PICTURE_SECONDS));
    const engine::Rect timerBox = timerPicture->boundingBox();
    // The timer's box is in the panel's space, so its bottom point goes through world space to
    // reach the layer's, where the label is added.
    const engine::Vec2 timerBottom =
        convertToNodeSpace(panel->convertToWorldSpace(engine::Vec2(timerBox.getMidX(), timerBox.getMinY())));
    countdownLabel = Labels::make(engine::format("%d s", seconds), kFont, 0.05f * h,
                                  engine::Vec2(timerBottom.x, timerBottom.y - 0.035f * h), ink, false);
    if (countdownLabel) {
        addChild(countdownLabel, 8);
        std::vector<engine::FiniteTimeAction*> steps;
        // Each step waits, then writes the next number. For 3 seconds the label starts at "3 s"
        // and shows 2, 1 and 0 after waits of 1 s each, so the waits add up to the picture's full
        // round. Reaching 0 changes only the text.
        for (int left = seconds - 1; left >= 0; --left) {
            steps.push_back(engine::DelayTime::create(TIMER_PICTURE_SECONDS / static_cast<float>(seconds)));
            steps.push_back(engine::CallFunc::create(this, [this, left] {
                if (countdownLabel) {
                    countdownLabel->setString(engine::format("%d s", left));
                }
            }));
        }
        countdownLabel->runAction(engine::Sequence::create(steps));
    }
}

void SaveMeLayer::registerWithTouchDispatcher() {
    if (engine::Director* director = engine::Director::current()) {
        director->getTouchDispatcher().addTargetedDelegate(this, INT_MIN, true);
    }
}

bool SaveMeLayer::onTouchBegan(engine::Touch*) {
    engine::log("Click On Save Me Button Touch");
    return true;
}

// Nothing happens on release; claiming the touch in onTouchBegan is what matters.
void SaveMeLayer::onTouchEnded(engine::Touch*) {}
