/*
 * Keeps the wall's health and draws it as a plaque, a percentage and a bar. Setup reads the level
 * first, derives the health from it and then builds the pictures, whose badge needs that level.
 * Each blow passes through decreaseHealth, which clamps, redraws and starts the flash; the caller
 * learns of the fall from a returned 0.
 */
#include "game/battle/Wall.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "game/battle/ItemStats.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/Labels.h"
#include "game/shell/ProfileKeys.h"

#include <algorithm>
#include <cstdio>

Wall* Wall::create() {
    auto* wall = new Wall();
    if (!wall->init()) {
        delete wall;
        return nullptr;
    }
    wall->autorelease();
    return wall;
}

void Wall::initWall() {
    engine::Director* director = engine::Director::current();
    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    level =
        store ? store->getIntegerForKey(ProfileKeys::itemKey("defence_upgrade_level", ItemStats::WALL_REPAIR))
              : ItemStats::MIN_LEVEL;
    maxHealth = ItemStats::wallHealth(level);
    health = maxHealth;
    flashing = false;
    addHealthBar();
}

void Wall::addHealthBar() {
    engine::Director* director = engine::Director::current();
    const float visibleHeight = director ? director->getVisibleSize().height : 640.0f;
    const engine::Size size = getContentSize();

    engine::Sprite* picture = engine::Sprite::create("wall.png");
    const engine::Size pictureSize = picture->getContentSize();
    // Fits the picture's height to the node: a 320 high picture in a 640 high node is drawn at 2.
    const float scale = pictureSize.height > 0 ? size.height / pictureSize.height : 1.0f;
    picture->setScale(scale);
    picture->setAnchorPoint(engine::Vec2(0, 0.5f));
    picture->setPosition(-0.4f * pictureSize.width, 0.5f * size.height);
    addChild(picture);
    // Taken after scale, anchor and position are set, since the box depends on all three.
    wallRect = picture->boundingBox();

    engine::Sprite* icon = engine::Sprite::create("wall_health_icon.png");
    const engine::Size iconSize = icon->getContentSize();
    icon->setScale(scale);
    icon->setPosition(-0.6f * iconSize.width, 0.88f * size.height);
    addChild(icon);

    flashOverlay = engine::Sprite::create("wall_health_animation.png");
    flashOverlay->setScale(scale);
    flashOverlay->setPosition(icon->getPosition());
    flashOverlay->setOpacity(0);
    addChild(flashOverlay);

    // The badge shows the level the wall's health was read for (a strange stored level reads 5).
    char badgeName[32];
    std::snprintf(badgeName, sizeof badgeName, "wall_repair_%d.png", ItemStats::levelColumn(level));
    engine::Sprite* badge = engine::Sprite::create(badgeName);
    const float badgeWidth = badge->getContentSize().width;
    if (badgeWidth > 0) {
        // The badge ends up 0.35 of the icon's unscaled width; as a child of the icon it also
        // takes on the icon's scale.
        badge->setScale(0.35f * iconSize.width / badgeWidth);
    }
    badge->setPosition(0.25f * iconSize.width, 0.48f * iconSize.height);
    icon->addChild(badge);

    healthLabel = Labels::makeWithStroke("100%", "GROBOLD.ttf", 0.03f * visibleHeight,
                                         engine::Vec2(0.7f * iconSize.width, 0.45f * iconSize.height), 1.0f,
                                         engine::Color3B::white(), engine::Color3B(91, 24, 0), false);
    if (healthLabel) {
        icon->addChild(healthLabel);
    }

    healthBar = CustomProgressTimer::create("health_bar_bg.png", "health_bar_green.png", 0, 100);
    if (healthBar) {
        healthBar->setScale(0.9f);
        healthBar->setType(engine::ProgressTimer::Type::Bar);
        healthBar->setPercentage(100);
        healthBar->setPosition(-0.6f * iconSize.width, 0.84f * size.height);
        healthBar->setMidpoint(engine::Vec2(0, 0));
        healthBar->setBarChangeRate(engine::Vec2(1, 0));
        addChild(healthBar);
    }
}

engine::Rect Wall::getWallRectInParent() const {
    // Applies the node's current transform on each call, so the result follows the wall if it is
    // moved.
    return nodeToParentTransform().apply(wallRect);
}

int Wall::decreaseHealth(int damage) {
    // Negative damage counts as 0, so it cannot heal. With 30 health, a blow of 50 leaves -20,
    // stored as 0.
    const long long left = static_cast<long long>(health) - std::max(0, damage);
    health = static_cast<int>(std::max(0LL, left));
    showHealth();
    playAnimation();
    return health;
}

void Wall::showHealth() {
    // Widened before the multiplication, which would overflow int above about 21 million health.
    // Truncation means 199 of 200 shows 99, and 1 of 200 shows 0 while the wall still stands.
    const int percent =
        maxHealth > 0 ? static_cast<int>(static_cast<long long>(health) * 100 / maxHealth) : 0;
    if (healthLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%s", percent, "%");
        healthLabel->setString(text);
    }
    if (healthBar) {
        healthBar->setPercentage(static_cast<float>(percent));
    }
}

void Wall::resetWallHealth() {
    health = maxHealth;
    if (healthLabel) {
        healthLabel->setString("100%");
    }
    if (healthBar) {
        healthBar->setPercentage(100);
    }
}

void Wall::playAnimation() {
    if (flashing || !flashOverlay) {
        return;
    }
    // Set before the action starts and cleared by its last step, 0.6 s later; until then further
    // hits leave the running fade alone.
    flashing = true;
    flashOverlay->runAction(
        engine::Sequence::create({engine::FadeTo::create(0.3f, 125), engine::FadeTo::create(0.3f, 0),
                                  engine::CallFunc::create(this, &Wall::setAnimationFlag)}));
}

void Wall::setAnimationFlag() {
    flashing = false;
}
