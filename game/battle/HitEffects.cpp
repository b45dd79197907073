/*
 * Shows what a hit does to the units and the screen, and holds struck units still for a time. A
 * blast flashes, then stuns and damages each enemy whose box it touches, collects the killed for
 * the caller and shakes the layer. Stuns and freezes both end through a delayed, tagged action on
 * the unit itself, which calls back into the enemies' attacks to set it going again; the tag lets
 * a later hit find and replace a pending thaw. Blood and flashes are short-lived nodes that remove
 * themselves.
 */
#include "game/battle/HitEffects.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/BezierBy.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/ItemStats.h"
#include "game/shell/HitRects.h"
#include "game/shell/NodeAnimations.h"

#include <vector>

using engine::Color3B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

HitEffects::HitEffects(BattleContext& context) : battle(context), layer(context.layer), state(context.state) {}

// Units whose health reaches 0 are only added to `killed`, not removed here, so the caller has to
// deal with them. With a null `killed` the damage is still dealt but the deaths go unreported.
void HitEffects::blast(const Rect& arrowBox, engine::Array* killed, int damage,
                                             int level) {
    const Size visible = BattleLayout::visibleSize();
    // The blast is centred on the middle of the arrow box's right edge, not on the middle of the
    // box.
    const Vec2 centre(arrowBox.getMaxX(), arrowBox.getMidY());
    const float width = 0.15f * visible.width;
    const float height = 0.15f * visible.height;
    // The blast reaches 30 % of its height above the centre and 70 % below.
    const Rect area(centre.x - 0.5f * width, centre.y - height * 70 / 100, width, height);
    flash(centre);
    bool touched = false;
    for (engine::Ref* object : state.enemies->snapshot()) {
        auto* unit = static_cast<EnemyLayer*>(object);
        // The unit's box is brought into layer coordinates first, because the blast area is
        // measured in them.
        const Rect box = HitRects::resizeRect(layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer), -0.6f, -0.5f);
        if (!area.intersectsRect(box)) {
            continue;
        }
        touched = true;
        stun(unit, level);
        // No falloff: every unit touched takes the whole damage once.
        if (unit->decreaseEnemyHealth(damage) == 0 && killed) {
            killed->addObject(unit);
        }
    }
    // One shake per blast, however many units it touched; a blast that touches nobody still
    // flashes but does not shake.
    if (touched) {
        shake(&layer);
    }
}

void HitEffects::stun(EnemyLayer* unit, int level) { stunFor(unit, static_cast<float>(ItemStats::bombStunSeconds(level))); }

void HitEffects::stunFor(EnemyLayer* unit, float seconds) {
    if (unit->isFrozen()) {
        // Already held still by the ice: stopping its actions would cancel the thaw and leave it
        // frozen for good, so the thaw is only pushed back to the stun's end when that is later.
        auto* thaw = dynamic_cast<engine::ActionInterval*>(unit->getActionByTag(kUnfreezeActionTag));
        // With 1 second of the thaw left, a stun of 2 seconds replaces it and the unit thaws after
        // 2, while a stun of 0.5 leaves it alone. A missing thaw counts as 0 left, so a stun of
        // positive length schedules one.
        const double left = thaw ? thaw->getDuration() - thaw->getElapsed() : 0;
        if (seconds > left) {
            unit->stopActionByTag(kUnfreezeActionTag);
            scheduleUnfreeze(unit, seconds);
        }
        return;
    }
    unit->pause();
    // Started only after pause(): stopping the unit's actions later than this would cancel the
    // release and leave the unit standing.
    engine::Action* release = engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFuncN::create(&layer, [this](engine::Node* stunned) {
             battle.attacks->resumeEnemy(static_cast<EnemyLayer*>(stunned));
         })});
    release->setTag(kStunActionTag);
    unit->runAction(release);
}

void HitEffects::freeze(EnemyLayer* unit, int level) {
    // A new freeze cancels the pending thaw: the newest hit's time counts.
    if (unit->isFrozen()) {
        unit->stopAllActions();
    }
    unit->freeze();
    // Unlike a stun on a frozen unit, this may also shorten the wait: with 3 seconds left, a new
    // freeze of 2 thaws the unit after 2.
    scheduleUnfreeze(unit, static_cast<float>(ItemStats::iceFreezeSeconds(level)));
}

void HitEffects::scheduleUnfreeze(EnemyLayer* unit, float seconds) {
    engine::Action* thaw = engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFuncN::create(&layer, [this](engine::Node* thawed) {
             battle.attacks->unFreezeEnemy(static_cast<EnemyLayer*>(thawed));
         })});
    // stunFor looks the thaw up by this tag to read its remaining time. The sequence is an
    // ActionInterval, so the cast there succeeds.
    thaw->setTag(kUnfreezeActionTag);
    unit->runAction(thaw);
}

void HitEffects::blood(EnemyLayer* unit, const Vec2& at) {
    engine::SkeletonNode* parent = unit ? unit->getSkeleton() : nullptr;
    if (!parent) {
        return;
    }
    const Size visible = BattleLayout::visibleSize();
    const Size size(0.1f * visible.width, 0.1f * visible.width);
    engine::SkeletonNode* blood = NodeAnimations::getSkeletonAnimationObject(
        "skeleton_blood.json", "skeleton_blood.atlas", "animation", 1.0f, at, size, false);
    if (!blood) {
        return;
    }
    // The scale follows the visible height although the node's size follows the width: at 1280 by
    // 720 the size is 128 and the scale 2 * 57.6 / 128 = 0.9.
    blood->setScale(2 * (0.08f * visible.height) / size.height);
    blood->setColor(Color3B(105, 7, 0));
    blood->setOpacity(230);
    // As a child of the unit's skeleton the blood moves with the unit, and `at` is therefore a
    // point in the skeleton's space.
    parent->addChild(blood, 12);
    blood->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::CallFuncN::create(&layer, &GamePlayLayer::removeNodeFromParent)}));
}

// Uses the blood skeleton untinted and 2.25 times as large (0.18 against 0.08 of the height),
// placed on the layer, so `at` is in layer coordinates and the flash stays put when units move.
void HitEffects::flash(const Vec2& at) {
    const Size visible = BattleLayout::visibleSize();
    const Size size(0.1f * visible.width, 0.1f * visible.width);
    engine::SkeletonNode* flash = NodeAnimations::getSkeletonAnimationObject(
        "skeleton_blood.json", "skeleton_blood.atlas", "animation", 1.0f, at, size, false);
    if (!flash) {
        return;
    }
    flash->setScale(2 * (0.18f * visible.height) / size.height);
    flash->setOpacity(230);
    layer.addChild(flash, 12);
    flash->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::CallFuncN::create(&layer, &GamePlayLayer::removeNodeFromParent)}));
}

void HitEffects::shake(engine::Node* target) {
    if (!target) {
        return;
    }
    engine::Director* director = engine::Director::current();
    const Vec2 origin = director ? director->getVisibleOrigin() : Vec2();
    // The first point is the curve's end. BezierTo takes it as an absolute position, so a target
    // standing elsewhere is drawn to the visible origin.
    const engine::BezierConfig wide{origin, Vec2(20, 10), Vec2(10, -10)};
    const engine::BezierConfig narrow{origin, Vec2(10, 5), Vec2(5, -5)};
    std::vector<engine::FiniteTimeAction*> moves;
    // Out along the curve to the origin, then the same curve back (as a relative move).
    auto wobble = [&moves](const engine::BezierConfig& curve, float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            moves.push_back(engine::BezierTo::create(seconds, curve));
            moves.push_back(engine::BezierBy::create(seconds, curve)->reverse());
        }
    };
    // Eight wide swings of 2 * 0.05 seconds, then eleven narrow ones of 2 * 0.03, let the shake
    // die down over 0.8 + 0.66 = 1.46 seconds.
    wobble(wide, 0.05f, 8);
    wobble(narrow, 0.03f, 11);
    target->runAction(engine::Sequence::create(moves));
}
