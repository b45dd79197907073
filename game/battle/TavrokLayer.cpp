/*
 * Sets up the archer from the stored armour level, then keeps his health, bar and animations in
 * step. init reads the level once, so a later change in the profile does not reach an existing
 * layer. Damage and healing both clamp the health and then redraw the bar. The frozen flag links
 * the animation methods: while it is set, setStandAnimation does nothing. Skeleton and bar may be
 * null, and the methods that use them check first, so health and freezing work without pictures.
 */
#include "game/battle/TavrokLayer.h"

#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/ItemStats.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/ProfileKeys.h"

#include <algorithm>
#include <cstdio>

namespace {

// Authored size of the archer skeleton: the skeleton is scaled from it to the layer's height.
constexpr float kSkeletonDesignWidth = 126;
constexpr float kSkeletonDesignHeight = 762;

std::string formatName(const char* format, int level) {
    // snprintf cuts a longer name to 31 characters; the formats used here stay well below that.
    char name[32];
    std::snprintf(name, sizeof name, format, level);
    return name;
}

} // namespace

TavrokLayer* TavrokLayer::create() {
    auto* layer = new TavrokLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TavrokLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) {
        return false;
    }
    engine::Director* director = engine::Director::current();
    const engine::Size visible = director ? director->getVisibleSize() : engine::Size(1136, 640);
    // Only the height follows the screen: a visible height of 640 gives 134.4, while the width
    // stays 126.
    setContentSize(engine::Size(126, 0.21f * visible.height));
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size size = getContentSize();

    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    armourLevel =
        store ? store->getIntegerForKey(ProfileKeys::itemKey("defence_upgrade_level", ItemStats::ARMOR))
              : ItemStats::MIN_LEVEL;
    // The armour pictures exist for levels 1 to 5; a strange stored level wears the best one, as
    // it gets the best health.
    const int armourColumn = ItemStats::levelColumn(armourLevel);
    standAnimation = formatName("stand_%d", armourColumn);
    attackAnimation = formatName("attack_%d", armourColumn);
    freezeAnimation = formatName("freeze_%d", armourColumn);

    skeleton =
        NodeAnimations::getSkeletonAnimationObject("main_character.json", "main_character.atlas", standAnimation, 2.0f,
                                                   engine::Vec2(0.5f * size.width, -size.height / 9.0f),
                                                   engine::Size(kSkeletonDesignWidth, kSkeletonDesignHeight), true);
    if (skeleton) {
        // At a visible height of 640 this is 0.96 * (134.4 / 762), about 0.17.
        skeleton->setScale((0.0015f * visible.height) * (size.height / kSkeletonDesignHeight));
        addChild(skeleton);
        if (engine::Sprite* shadow = engine::Sprite::create("shadow.png")) {
            shadow->setScale(0.02f * visible.width, 0.01f * visible.height);
            // As a child of the skeleton the shadow also takes on the skeleton's scale, and its
            // negative order draws it behind the archer.
            skeleton->addChild(shadow, -10);
        }
    }

    maxHealth = ItemStats::archerHealth(armourLevel);
    health = maxHealth;

    healthBar = CustomProgressTimer::create("health_bar_bg.png", "health_bar_green.png", 0, 100);
    if (healthBar) {
        healthBar->setScale(0.7f);
        healthBar->setType(engine::ProgressTimer::Type::Bar);
        healthBar->setPercentage(100);
        healthBar->setPosition(0.5f * healthBar->getContentSize().width, 1.1f * size.height);
        // The midpoint at the left and a change rate along x only make the bar shrink towards its
        // left end at full height.
        healthBar->setMidpoint(engine::Vec2(0, 0));
        healthBar->setBarChangeRate(engine::Vec2(1, 0));
        healthBar->setVisible(true);
        addChild(healthBar);
    }
    return true;
}

int TavrokLayer::decreaseHealth(int damage) {
    // Negative damage counts as 0, so it cannot heal. With 30 health, 50 damage gives -20, which
    // is stored as 0.
    const long long left = static_cast<long long>(health) - std::max(0, damage);
    health = static_cast<int>(std::max(0LL, left));
    updateHealthBar();
    return health;
}

void TavrokLayer::increaseHealth(int amount) {
    // The sum is made in a wider type so a huge amount cannot overflow before it is capped at
    // maxHealth; a negative amount counts as 0.
    const long long healed = static_cast<long long>(health) + std::max(0, amount);
    health = static_cast<int>(std::min(static_cast<long long>(maxHealth), healed));
    updateHealthBar();
}

void TavrokLayer::updateHealthBar() {
    if (healthBar && maxHealth > 0) {
        // Multiplying before the integer division keeps the fraction: 75 of 150 gives 50, while
        // dividing first would give 0.
        healthBar->setPercentage(static_cast<float>(health * 100 / maxHealth));
    }
}

void TavrokLayer::startAnimation(bool) {
    if (skeleton) {
        skeleton->setToSetupPose();
        skeleton->setAnimation(attackAnimation, false);
    }
}

void TavrokLayer::setAimRotation(float degrees) {
    if (!skeleton) {
        return;
    }
    if (engine::SkeletonPose::Bone* bone = skeleton->findBone("top_wrapper")) {
        // The angle is written straight into the bone and replaces the previous one, so repeated
        // calls do not add up.
        bone->rotation = degrees;
    }
}

float TavrokLayer::readyToFireDuration() const {
    if (!skeleton) {
        return 0;
    }
    const float duration = skeleton->getAnimationDuration(attackAnimation);
    return duration > 0 ? 0.5f * duration : 0.0f;
}

void TavrokLayer::setStandAnimation() {
    // This keeps the freeze pose on screen when a stand is requested before the unfreeze.
    if (frozen || !skeleton) {
        return;
    }
    skeleton->setToSetupPose();
    skeleton->setAnimation(standAnimation, true);
}

void TavrokLayer::freezeTavrok() {
    // The flag is set even without a skeleton, so isFrozen still reports the freeze.
    frozen = true;
    if (skeleton) {
        skeleton->setToSetupPose();
        skeleton->setAnimation(freezeAnimation, false);
    }
}

void TavrokLayer::unFreezeTavrok() {
    // The flag must be cleared first, or setStandAnimation would return early and leave him in the
    // freeze pose.
    frozen = false;
    setStandAnimation();
}

void TavrokLayer::showHealthBar() {
    if (healthBar) {
        healthBar->setVisible(true);
    }
}
