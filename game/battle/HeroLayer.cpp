/*
 * Gives a hired hero its body and its fight. init sets the defaults and reads the stored level and
 * hero time but builds nothing visible; the kind sets its numbers and pictures next, and
 * addComponents then turns them into the box, the skeleton and the health bar. From there on
 * damage lowers the health and the bar together, and a tagged repeating action drives the attacks.
 * The skeleton and the bar may be missing, so the methods that use them check first.
 */
#include "game/battle/HeroLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/ItemStats.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/ProfileKeys.h"

#include <algorithm>

HeroLayer* HeroLayer::create(int heroType, const engine::Vec2& position, int row, int health) {
    auto* hero = new HeroLayer();
    if (!hero->init(heroType, position, row, health)) {
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

// Five lanes share 70 % of the visible height: 720 gives 0.7 * 720 / 5 = 100.8. Without a director
// the result is 0.
float HeroLayer::rowHeight() {
    engine::Director* director = engine::Director::current();
    const float visibleHeight = director ? director->getVisibleSize().height : 0;
    return 0.7f * visibleHeight / 5;
}

int HeroLayer::storedLevel(int type) {
    engine::Director* director = engine::Director::current();
    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    return store ? store->getIntegerForKey(ProfileKeys::itemKey("hero_upgrade_level", type)) : 0;
}

bool HeroLayer::init(int type, const engine::Vec2& position, int row, int startHealth) {
    if (!initWithColor(engine::Color4B(0, 0, 0, 0))) {
        return false;
    }
    heroType = type;
    rowNum = row;
    maxHealth = startHealth;
    health = startHealth;
    attackRate = 1.0f;
    attackDamage = 10;
    unitHeight = rowHeight();
    designHeight = 100;
    designWidth = 100;
    timeScale = 1.0f;

    level = storedLevel(type);
    engine::Director* director = engine::Director::current();
    // Without a profile store heroTime keeps its default of 0, just as the level falls back to 0.
    if (engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr) {
        heroTime = store->getIntegerForKey(ProfileKeys::itemKey("hero_time_count", type));
    }

    // Heroes are placed by their centre.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setPosition(position);
    return true;
}

namespace {
// Where the health bar's bottom sits over the hero, in shares of his height.
constexpr float kHealthBarHeight = 1.4f;
} // namespace

void HeroLayer::addComponents() {
    // The box takes the unit's height and keeps the authored proportions: 120 by 100 as authored,
    // at a height of 50, gives a box 60 wide.
    setContentSize(engine::Size(unitHeight * designWidth / designHeight, unitHeight));
    const engine::Size size = getContentSize();

    skeleton = engine::SkeletonNode::create(skeletonJson, skeletonAtlas, 1.0f);
    if (skeleton) {
        skeleton->setAnimation(standAnimation, true);
        skeleton->setContentSize(engine::Size(designWidth, designHeight));
        skeleton->setPosition(0.5f * size.width, 0.5f * size.height);
        skeleton->setTimeScale(timeScale);
        addChild(skeleton);
    }

    healthBar = CustomProgressTimer::create("health_bar_bg.png", "health_bar_red.png", 0, 100);
    if (healthBar) {
        healthBar->setScale(0.6f);
        healthBar->setAnchorPoint(engine::Vec2(0, 0));
        healthBar->setType(engine::ProgressTimer::Type::Bar);
        healthBar->setPercentage(100);
        healthBar->setPosition(0, kHealthBarHeight * size.height);
        // Together with the change rate of (1, 0) this holds the bar at its left end, so it
        // shortens along x only.
        healthBar->setMidpoint(engine::Vec2(0, 0));
        healthBar->setBarChangeRate(engine::Vec2(1, 0));
        addChild(healthBar);
    }
}

void HeroLayer::keepHealthBarBelow(float worldTop) {
    if (!healthBar) {
        return;
    }
    // The limit is taken into the hero's own space, where the bar's position is measured. For a
    // hero 100 high the bar would sit at 140; if the limit lands at 130 and the scaled bar is 20
    // high, it goes to 110 instead.
    const float localTop = convertToNodeSpace(engine::Vec2(0, worldTop)).y;
    const float barHeight = healthBar->getContentSize().height * healthBar->getScaleY();
    healthBar->setPositionY(std::min(kHealthBarHeight * getContentSize().height, localTop - barHeight));
}

int HeroLayer::decreaseHealth(int damage) {
    health = std::max(0, health - damage);
    if (healthBar && maxHealth > 0) {
        // The cast comes before the division, so the fraction survives: 1 of 3 health left shows
        // 33.3 %, not 33 %.
        healthBar->setPercentage(static_cast<float>(health) * 100 / maxHealth);
    }
    return health;
}

void HeroLayer::playAttackAnimation() {
    if (!skeleton) {
        return;
    }
    skeleton->setToSetupPose();
    skeleton->setAnimation(attackAnimation, false);
    // Back to the stand once the blow is over, instead of freezing in its last frame.
    skeleton->addAnimation(standAnimation, true);
}

void HeroLayer::startAttacking(engine::Ref* target, std::function<void()> callback) {
    // A hero with no attack rate would divide by zero; it attacks at the plain rate instead.
    const float rate = attackRate > 0 ? attackRate : 1.0f;
    // A hero that is its own target is not retained here: its own action would then hold it, a
    // cycle lasting as long as the loop.
    engine::RefPtr<engine::Ref> keepTarget(target != this ? target : nullptr);
    // The call stands before the wait, so the first blow falls at once; a rate of 2 then repeats
    // it every 0.5 seconds.
    auto* loop = engine::RepeatForever::create(
        engine::Sequence::create({engine::CallFunc::create([keepTarget, callback]() {
                                      (void)keepTarget;
                                      callback();
                                  }),
                                  engine::DelayTime::create(1.0f / rate)}));
    loop->setTag(ATTACK_LOOP_TAG);
    runAction(loop);
}

void HeroLayer::showHealthBar() {
    if (healthBar) {
        healthBar->setVisible(true);
    }
}
