/*
 * Gives a table-built unit a second pool of health and a timed shield gesture. Hits drain the
 * shield until it breaks, and from that blow on they go to the base class. The gesture is two
 * delayed actions on the unit that change only its picture. Breaking the shield also replaces the
 * walk and attack names, so later walks and attacks use the shieldless pictures.
 */
#include "game/battle/FrostGiantEnemy.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/EnemyKinds.h"
#include "game/shell/CustomProgressTimer.h"

#include <algorithm>

namespace {

const char* const kWalkWithoutShield = "frost_giant_walk_withoutshield";
const char* const kAttackWithoutShield = "frost_giant_attack_withoutshield";
const char* const kDefence = "frost_giant_defence";

} // namespace

FrostGiantEnemy* FrostGiantEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new FrostGiantEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool FrostGiantEnemy::init(const engine::Vec2& position, int row) {
    if (!initOfKind(*EnemyKinds::find(EnemyKinds::FROST_GIANT), position, row)) {
        return false;
    }

    shieldHealth = SHIELD_HEALTH;
    shielded = true;
    // Alpha 0 keeps the box unseen while its position and size can still be tested against an aim;
    // as a child it moves with the unit.
    shieldZone = engine::LayerColor::create(engine::Color4B(255, 0, 0, 0), 4 * designWidth, designHeight);
    if (shieldZone) {
        shieldZone->setPosition(0, 0);
        addChild(shieldZone);
    }
    return true;
}

int FrostGiantEnemy::decreaseEnemyHealth(int damage) {
    if (shielded) {
        // Subtracted in a wider type so extreme damage cannot overflow, then clamped at both ends
        // so negative damage cannot lift the shield above 250.
        const long long left = static_cast<long long>(shieldHealth) - damage;
        shieldHealth = static_cast<int>(std::clamp<long long>(left, 0, SHIELD_HEALTH));
        if (shieldHealth > 0) {
            if (healthBar) {
                // Whole-number division: 60 left of 250 shows 24 percent.
                healthBar->setPercentage(static_cast<float>(shieldHealth * 100 / SHIELD_HEALTH));
            }
            return shieldHealth;
        }
        playSkeletonAnimation();
        shielded = false;
    }
    // The shield absorbs nothing of the breaking blow: with 20 left, a hit of 50 takes 50 from
    // health.
    return EnemyLayer::decreaseEnemyHealth(damage);
}

void FrostGiantEnemy::playSkeletonAnimation() {
    setSkeletonToSetupPose();
    walkAnimation = kWalkWithoutShield;
    attackAnimation = kAttackWithoutShield;
    if (skeleton) {
        skeleton->setAnimation(attacking ? attackAnimation : walkAnimation, true);
    }
}

bool FrostGiantEnemy::startDefence() {
    if (defending || !shielded) {
        return false;
    }
    engine::log("DEFENCE ---------------------------");
    defending = true;
    // Both delays start together, so the defence picture is up from 1 s to 1.5 s. `defending` is
    // already true during the first second, which turns away a second aim.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFunc::create(this, &FrostGiantEnemy::setDefenceAnimation)}));
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.5f), engine::CallFunc::create(this, &FrostGiantEnemy::removeDefenceAnimation)}));
    return true;
}

void FrostGiantEnemy::setDefenceAnimation() {
    setSkeletonToSetupPose();
    if (skeleton) {
        skeleton->setMix(walkAnimation, kDefence, 0.1f);
        skeleton->setAnimation(kDefence, false);
    }
}

void FrostGiantEnemy::removeDefenceAnimation() {
    defending = false;
    if (!shielded) {
        walkAnimation = kWalkWithoutShield;
    }
    if (!attacking) {
        setSkeletonToSetupPose();
        if (skeleton) {
            skeleton->setMix(kDefence, walkAnimation, 0.1f);
            skeleton->setAnimation(walkAnimation, true);
        }
    }
}

// The stopped actions include the one that would have cleared the flag; left true, it would make
// startDefence refuse from then on.
void FrostGiantEnemy::onActionsStopped() { defending = false; }
