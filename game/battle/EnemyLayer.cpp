/*
 * Builds an enemy unit from its kind's row and runs its walk, attacks, freeze and return to
 * walking as actions on the unit itself. Creation goes in layers: init sets plain defaults,
 * initOfKind overwrites them from the row, and addComponents then builds the skeleton and health
 * bar from those fields. What happens on arrival or at an attack is handed in by the caller as an
 * action. Pausing throws the running actions away, so resumeWith starts a new walk towards
 * destinationX, which must hold the stop point before any walk begins.
 */
#include "game/battle/EnemyLayer.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/FrostGiantEnemy.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/NodeAnimations.h"

#include <algorithm>

using engine::Vec2;

namespace {

float visibleHeight() {
    engine::Director* director = engine::Director::current();
    return director ? director->getVisibleSize().height : 0.0f;
}

} // namespace

// Gives null for a number no kind has. The unit returned is autoreleased, so the caller must
// retain it or add it to a parent to keep it.
EnemyLayer* EnemyLayer::createOfKind(int number, const Vec2& position, int row) {
    const EnemyKind* found = EnemyKinds::find(number);
    if (!found) {
        return nullptr;
    }
    if (found->behaviour == EnemyBehaviour::IceShield) {
        return FrostGiantEnemy::create(position, row);
    }
    auto* unit = new EnemyLayer();
    if (!unit->initOfKind(*found, position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

// Makes a unit without a kind row: it keeps init's default numbers and has no skeleton or health
// bar, which is why the methods below check both for null.
EnemyLayer* EnemyLayer::create(int type, const Vec2& position, int row, int speed, int health) {
    auto* unit = new EnemyLayer();
    if (!unit->init(type, position, row, speed, health)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool EnemyLayer::init(int type, const Vec2& position, int row, int speedValue, int healthValue) {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) {
        return false;
    }
    attackRate = 1;
    attack = 10;
    goldReward = 10;
    gemReward = 5;
    unitHeight = static_cast<float>(rowHeight());
    designHeight = 100;
    designWidth = 100;
    projectileDelay = 0;
    walkTimeScale = 1;
    attackTimeScale = 1;

    enemyType = type;
    rowNum = row;
    health = healthValue;
    maxHealth = healthValue;
    speed = static_cast<float>(speedValue);
    setPosition(position);
    return true;
}

// init must run first, since it resets the fields filled from the row here. The unit keeps a
// pointer to the row, so the row must outlive it, as the static table's rows do.
bool EnemyLayer::initOfKind(const EnemyKind& row, const Vec2& position, int lane) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : 0.0f;
    if (!init(row.number, position, lane, EnemyKinds::speedOn(row, width), row.health)) {
        return false;
    }
    kind = &row;
    skeletonJson = std::string(row.skeleton) + ".json";
    skeletonAtlas = std::string(row.skeleton) + ".atlas";
    walkAnimation = row.walkAnimation;
    attackAnimation = row.attackAnimation;
    freezeAnimation = row.freezeAnimation;
    attack = row.attack;
    attackRate = row.attackRate;
    goldReward = row.goldReward;
    gemReward = row.gemReward;
    unitHeight = static_cast<float>(row.heightPerRow * rowHeight());
    designWidth = row.designWidth;
    designHeight = row.designHeight;
    walkTimeScale = EnemyKinds::walkTimeScaleOn(row, width);
    attackTimeScale = row.attackTimeScale;
    projectileDelay = row.projectileDelay;
    // Last, because it reads the sizes, file names and time scale set above.
    addComponents();
    return true;
}

int EnemyLayer::decreaseEnemyHealth(int damage) {
    // Worked out in 64 bits so that extreme damage cannot overflow before the clamp. Health 20
    // less 50 gives -30, held at 0; negative damage heals, up to maxHealth. A unit at 0 is not
    // removed here: the caller acts on the returned health.
    const long long left = static_cast<long long>(health) - damage;
    health = static_cast<int>(std::clamp<long long>(left, 0, maxHealth));
    if (healthBar && maxHealth > 0) {
        // Whole-number division rounds down, so 1 health of 170 already shows as 0 percent.
        healthBar->setPercentage(static_cast<float>(health * 100 / maxHealth));
    }
    return health;
}

void EnemyLayer::addComponents() {
    const float height = visibleHeight();
    // The width follows the skeleton's authored proportions: a footman 125.44 high, authored at 80
    // × 150, is about 66.9 wide. The skeleton is scaled by the same height ratio, about 0.84.
    setContentSize(engine::Size(unitHeight * designWidth / designHeight, unitHeight));
    const engine::Size size = getContentSize();

    skeleton = NodeAnimations::getSkeletonAnimationObject(skeletonJson, skeletonAtlas, walkAnimation, walkTimeScale,
                                                          Vec2(0.5f * size.width, 0.5f * size.height),
                                                          engine::Size(designWidth, designHeight), true);
    if (skeleton) {
        skeleton->setScale(unitHeight / designHeight);
        addChild(skeleton);
    }

    healthBar = CustomProgressTimer::create("health_bar_bg.png", "health_bar_red.png", 0, 100);
    if (healthBar) {
        healthBar->setScale(0.6f);
        healthBar->setAnchorPoint(Vec2(0, 0));
        healthBar->setType(engine::ProgressTimer::Type::Bar);
        healthBar->setPercentage(100);
        healthBar->setPosition(0, unitHeight + 0.01f * height);
        // With the midpoint at the left and change along x only, the bar empties from right to
        // left.
        healthBar->setMidpoint(Vec2(0, 0));
        healthBar->setBarChangeRate(Vec2(1, 0));
        addChild(healthBar);
    }
}

void EnemyLayer::keepHealthBarBelow(float worldTop) {
    if (!healthBar) {
        return;
    }
    const float localTop = convertToNodeSpace(Vec2(0, worldTop)).y;
    const float barHeight = healthBar->getContentSize().height * healthBar->getScaleY();
    // Only ever lowers the bar. Its anchor is the bottom left corner, so its top is its y plus its
    // scaled height; nothing here raises it again.
    if (healthBar->getPositionY() + barHeight > localTop) {
        healthBar->setPositionY(localTop - barHeight);
    }
}

void EnemyLayer::pause() {
    pauseSchedulerAndActions();
    paused = true;
    // Asking for an animation of no name changes nothing: the picture goes on playing.
    if (skeleton) {
        skeleton->setAnimation("", false);
    }
    // The walk or attack loop is dropped, not suspended, so resuming the scheduler alone would not
    // set the unit moving again.
    stopAllActions();
    onActionsStopped();
}

void EnemyLayer::freeze() {
    frozen = true;
    setSkeletonToSetupPose();
    if (skeleton) {
        skeleton->setAnimation(freezeAnimation, true);
    }
    pause();
}

void EnemyLayer::playAttackSkeletonAnimation() {
    if (skeleton) {
        skeleton->setAnimation(attackAnimation, false);
        skeleton->setTimeScale(attackTimeScale);
    }
}

// Five lanes share 70 percent of the visible height: 640 gives 89.6 each. Without a director it is
// 0.
double EnemyLayer::rowHeight() { return 0.7 * visibleHeight() / 5; }

void EnemyLayer::setSkeletonToSetupPose() {
    if (skeleton) {
        skeleton->setToSetupPose();
    }
}

// The time is measured along x to destinationX, not to the destination passed in, so the two must
// agree for the unit to keep its speed. Units walk towards smaller x: from 900 to 560 at 34 points
// a second takes 10 seconds.
void EnemyLayer::walkTo(const Vec2& destination, engine::FiniteTimeAction* arrival) {
    // A unit standing at (or, after a push, beyond) its stop point arrives at once.
    const float duration = speed > 0 ? std::max(0.0f, (getPositionX() - destinationX) / speed) : 0.0f;
    engine::Action* walk = engine::Sequence::create({engine::MoveTo::create(duration, destination), arrival});
    walk->setTag(ENEMY_MOVE_ACTION_TAG);
    runAction(walk);
}

// The attack comes before the wait, so the first one is immediate; a rate of 2 then repeats every
// 0.5 seconds. The loop runs until the unit's actions are stopped, and a second call would add
// another loop beside it.
void EnemyLayer::repeatAttack(engine::FiniteTimeAction* attackCall) {
    const float interval = attackRate > 0 ? 1.0f / attackRate : 1.0f;
    runAction(engine::RepeatForever::create(
        engine::Sequence::create({attackCall, engine::DelayTime::create(interval)})));
}

// The action must be run by an EnemyLayer, because the node running it is cast without a check.
engine::FiniteTimeAction* EnemyLayer::unitCall(engine::Ref* keep, UnitCallback callback) {
    return engine::CallFuncN::create(keep, [callback = std::move(callback)](engine::Node* node) {
        callback(static_cast<EnemyLayer*>(node));
    });
}

// Also serves a unit already at its stop point: its walk takes no time, so the arrival action
// follows at once. The frozen and paused flags are left as they are.
void EnemyLayer::resumeWith(engine::FiniteTimeAction* arrival) {
    engine::log("Resume");
    walkTo(Vec2(destinationX, getPositionY()), arrival);
    setSkeletonToSetupPose();
    if (skeleton) {
        skeleton->setAnimation(walkAnimation, true);
        // Attacking may have changed the skeleton's speed, so it is restored along with the walk
        // animation.
        skeleton->setTimeScale(walkTimeScale);
        skeleton->resumeSchedulerAndActions();
    }
    resumeSchedulerAndActions();
}
