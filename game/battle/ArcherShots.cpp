#include "game/battle/ArcherShots.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowIconMenuItemImage.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyDeaths.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/FrostGiantEnemy.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/HitEffects.h"
#include "game/battle/ItemStats.h"
#include "game/battle/LoadingPanel.h"
#include "game/battle/ProjectileKinds.h"
#include "game/battle/SpearKinds.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/UnitBoxGrid.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameSession.h"
#include "game/shell/HitRects.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {
// Tag of the archer's spears in flight.
constexpr int kArrowTag = 1;
// The tolerance of the aiming window absorbs only the rounding of a touch point converted into the
// layer.
constexpr float kAimTolerance = 1e-4f;
} // namespace

ArcherShots::ArcherShots(BattleContext& context)
    : battle(context), layer(context.layer), session(context.session), state(context.state),
      killedList(engine::Array::create()) {}

ArcherShots::~ArcherShots() = default;

void ArcherShots::fireArrowFromScheduler(engine::Array* request) {
    if (!request || request->count() < 5) {
        return;
    }
    const Vec2 start(request->at<engine::Float>(0)->getValue(), request->at<engine::Float>(1)->getValue());
    const Vec2 target(request->at<engine::Float>(2)->getValue(), request->at<engine::Float>(3)->getValue());
    fireArrow(request->at<engine::Integer>(4)->getValue(), start, target);
}

void ArcherShots::fireArrow(int kind, const Vec2& start, const Vec2& target) {
    const float visibleWidth = BattleLayout::visibleSize().width;
    const float angle = BattleGeometry::angleBetween(start, target);
    const Vec2 end = BattleGeometry::screenEdgePoint(start, target);
    const float flightTime = (end - start).length() / (2 * visibleWidth * 0.8f);

    Arrow* arrow = Arrow::create();
    arrow->initArrow(kind);
    const float width = arrow->getContentSize().width;
    arrow->setPosition(start.x - 0.25f * width, start.y);
    // The spear leaves the archer's hand: half its length ahead, turned with his aim about his
    // shoulder.
    const Vec2 archerAt = state.archer ? state.archer->getPosition() : start;
    const float archerHeight = state.archer ? state.archer->getContentSize().height : 0;
    const Vec2 pivot(archerAt.x, archerAt.y - 0.15f * archerHeight);
    arrow->setPosition(
        BattleGeometry::rotateAbout(Vec2(arrow->getPositionX() + 0.5f * width, arrow->getPositionY()), pivot, angle));
    engine::log("VALUE OF ROTATION OF ARROW = %f", static_cast<double>(angle));
    arrow->setRotation(-angle);
    arrow->setTag(kArrowTag);
    state.arrows->addObject(arrow);
    layer.addChild(arrow, 100);

    session.audio.playEffect(SpearKinds::find(arrow->getType())->fireSound);
    arrow->runAction(engine::Sequence::create({engine::MoveTo::create(flightTime, end),
                                               engine::CallFuncN::create(
                                                   &layer, [this](engine::Node* spear) { arrowMoveFinished(static_cast<Arrow*>(spear)); })}));
}

void ArcherShots::arrowMoveFinished(Arrow* arrow) {
    engine::RefPtr<Arrow> keep(arrow);
    state.arrows->removeObject(arrow);
    arrow->removeFromParentAndCleanup(true);
}

void ArcherShots::arrowIconClicked(ArrowIconMenuItemImage* icon) {
    session.audio.playEffect("icons_click_on_gameplay.mp3");
    if (lessons.iconTapped) {
        lessons.iconTapped(icon);
    }
    if (!icon || icon->getNumberOfRemainingArrows() <= 0) {
        return;
    }
    if (icon == selectedArrowIcon) {
        unselectSelectedArrow();
        return;
    }
    unselectSelectedArrow();
    selectedArrowIcon = icon;
    state.selectedArrowType = icon->getArrowType();
    icon->setArrowSelected(true);
    // The tutorial teaches the lock only after the Firehead lesson.
    if (battle.hud->getLockButton() && (!lessons.lockOffered || lessons.lockOffered())) {
        battle.hud->getLockButton()->setVisible(true);
    }
}

void ArcherShots::unselectSelectedArrow() {
    if (!selectedArrowIcon) {
        return;
    }
    selectedArrowIcon->setArrowSelected(false);
    selectedArrowIcon = nullptr;
    state.selectedArrowType = ItemStats::NORMAL_ARROW;
    arrowLocked = false;
    if (battle.hud->getLockButton()) {
        battle.hud->getLockButton()->setSelected(false);
        battle.hud->getLockButton()->setVisible(false);
    }
}

void ArcherShots::spendSelected() {
    // The icon in hand has already spent the spear (the HUD heard of the throw).
    if (selectedArrowIcon && !(arrowLocked && selectedArrowIcon->getNumberOfRemainingArrows() > 0)) {
        unselectSelectedArrow();
    }
}

void ArcherShots::arrowLockBtnClicked(CustomMenuItemImage*) {
    session.audio.playEffect("icons_click_on_gameplay.mp3");
    if (lessons.lockTapped) {
        lessons.lockTapped();
    }
    if (arrowLocked) {
        unselectSelectedArrow();
        return;
    }
    // Only a selection can be locked (the button shows only while there is one).
    if (!selectedArrowIcon) {
        return;
    }
    arrowLocked = true;
    if (battle.hud->getLockButton()) {
        battle.hud->getLockButton()->setSelected(true);
    }
}

void ArcherShots::raiseFrostGiantShields(const Vec2& point) {
    for (engine::Ref* object : state.enemies->snapshot()) {
        auto* giant = dynamic_cast<FrostGiantEnemy*>(static_cast<EnemyLayer*>(object));
        if (!giant || !giant->getShieldZone()) {
            continue;
        }
        Rect zone = layer.getBoundingBoxToNodeSpace(giant, giant->getShieldZone(), &layer);
        zone.origin.x += 0.5f * zone.size.width;
        zone.origin.y += 0.5f * zone.size.height;
        if (zone.containsPoint(point)) {
            giant->startDefence();
        }
    }
}

bool ArcherShots::tapBattlefield(const Vec2& p) {
    if (!state.archer || p.x <= state.archer->getPositionX()) {
        return false;
    }
    if (!state.canFire || state.archer->isFrozen() || battle.loading->isTipShowing()) {
        return false;
    }
    // A paused or finished battle takes no shots: they would spend arrows that never fly.
    engine::Director* director = engine::Director::current();
    if (state.battleEnded || (director && director->getScheduler().isTargetPaused(&layer))) {
        return false;
    }
    const Vec2 archerAt = state.archer->getPosition();
    const float angle = BattleGeometry::angleBetween(archerAt, p);
    // The window's edges count as inside; the tolerance only absorbs the rounding of a touch
    // converted into the layer.
    if (angle < kLowestAim - kAimTolerance || angle > kHighestAim + kAimTolerance) {
        return false;
    }
    if (battle.heroes && battle.heroes->placementPointTakes(p)) {
        return false;
    }
    if (lessons.mayShoot && !lessons.mayShoot(p)) {
        return false;
    }

    engine::log("ANGLE TO ROTATE FOR TAVROK = %f", static_cast<double>(angle));
    // The attack starts from the set-up pose, so the aim goes on after it.
    state.archer->startAnimation(false);
    state.archer->setAimRotation(angle);

    // A kind that throws several spears (tridents) fans them about the aim.
    const SpearKind& spear = *SpearKinds::find(state.selectedArrowType);
    const float ready = state.archer->readyToFireDuration();
    for (int i = 0; i < spear.shots; ++i) {
        const Vec2 target = BattleGeometry::rotateAbout(p, archerAt, static_cast<float>(i - (spear.shots - 1) / 2) * spear.fanDegrees);
        engine::Array* request = engine::Array::create();
        request->addObject(engine::Float::create(archerAt.x));
        request->addObject(engine::Float::create(archerAt.y));
        request->addObject(engine::Float::create(target.x));
        request->addObject(engine::Float::create(target.y));
        request->addObject(engine::Integer::create(state.selectedArrowType));
        layer.runAction(engine::Sequence::create(
            {engine::DelayTime::create(ready), engine::CallFunc::create(state.archer, &TavrokLayer::setStandAnimation),
             engine::CallFuncO::create(
                 &layer, [this](engine::Ref* shot) { fireArrowFromScheduler(static_cast<engine::Array*>(shot)); },
                 request)}));
    }
    engine::log("Fire arrow :: After loop");
    battle.events.shot(state.selectedArrowType);
    spendSelected();
    engine::log("Fire arrow :: Reduce Arrow");

    state.canFire = false;
    layer.runAction(engine::Sequence::create(
        {engine::DelayTime::create(ready),
         // The archer is ready to fire again.
         engine::CallFunc::create(&layer, [this] { state.canFire = true; })}));
    raiseFrostGiantShields(p);
    return true;
}

void ArcherShots::updateArrowHits() {
    if (state.arrows->empty()) {
        return;
    }
    // Arrows leave the list in pass C (or at their flight's end), not in this loop; kills only
    // shorten the enemy list, which is walked by index.
    // Each unit's box is worked out once for all arrows (it takes two transforms through the node
    // tree, which made the pass grow with units times arrows in a crowd). Nothing in the pass moves
    // a unit except a hit, so the boxes are taken again after each one, in the list's new order.
    // The boxes are bucketed by where they are (UnitBoxGrid), so a spear is tested only against
    // the units near it; the grid answers the first unit in list order, as a walk of the list would.
    // Taking the boxes does not move anything, so the battlefield's and the layer's transforms
    // are worked out once for all units (arrowTargetBox works them out for each one, with the same
    // arithmetic and so the same boxes).
    std::vector<Rect> boxes;
    const auto takeBoxes = [&]() {
        boxes.clear();
        boxes.reserve(state.enemies->count());
        if (!state.battlefield) {
            for (size_t i = 0; i < state.enemies->count(); ++i) {
                boxes.push_back(arrowTargetBox(state.enemies->at<EnemyLayer>(i)));
            }
        } else {
            const engine::AffineTransform fieldToWorld = state.battlefield->nodeToWorldTransform();
            const engine::AffineTransform worldToLayer = layer.worldToNodeTransform();
            for (size_t i = 0; i < state.enemies->count(); ++i) {
                auto* unit = state.enemies->at<EnemyLayer>(i);
                const Rect box(worldToLayer.apply(fieldToWorld.apply(unit->getPosition())), unit->boundingBox().size);
                boxes.push_back(narrowedToHitWidth(unit, box));
            }
        }
        unitGrid.rebuild(boxes);
    };
    takeBoxes();
    for (size_t a = 0; a < state.arrows->count(); ++a) {
        auto* arrow = state.arrows->at<Arrow>(a);
        const Rect arrowBox = HitRects::resizeRect(arrow->boundingBox(), -0.8f, -0.8f);
        const size_t first = unitGrid.firstHit(arrowBox);
        EnemyLayer* hit = first == UnitBoxGrid::kNone ? nullptr : state.enemies->at<EnemyLayer>(first);
        if (hit) {
            killedList->removeAllObjects();
            applyArrowHit(arrow, hit, arrowBox, killedList.get());
            spentArrows.push_back(arrow);
            // Each unit is credited once, however many ways it was brought to 0.
            for (engine::Ref* dead : killedList->snapshot()) {
                auto* unit = static_cast<EnemyLayer*>(dead);
                if (state.enemies->containsObject(unit)) {
                    battle.deaths->killEnemy(unit);
                }
            }
            killedList->removeAllObjects();
            takeBoxes();
        } else if (shootDownProjectile(arrow, arrowBox)) {
            spentArrows.push_back(arrow);
        }
    }
}

void ArcherShots::applyArrowHit(Arrow* arrow, EnemyLayer* unit, const Rect& arrowBox, engine::Array* killed) {
    const EnemyKind* kind = unit->getKind();
    const bool general = kind && kind->general;
    auto* shielded = dynamic_cast<FrostGiantEnemy*>(unit);
    const bool shieldUp = shielded && shielded->hasShield();
    const SpearKind& spear = *SpearKinds::find(arrow->getType());
    const Vec2 arrowCentre(arrowBox.getMidX(), arrowBox.getMidY());
    // Where blood shows: the arrow's centre in the unit's skeleton, moved into the body.
    auto bloodPoint = [&]() {
        engine::SkeletonNode* skeleton = unit->getSkeleton();
        if (!skeleton) {
            return Vec2();
        }
        Vec2 at = skeleton->convertToNodeSpace(layer.convertToWorldSpace(arrowCentre));
        at.x += (kind ? kind->bloodOffset : 0.5f) * skeleton->getContentSize().width;
        return at;
    };
    auto damage = [&]() {
        if (unit->decreaseEnemyHealth(arrow->getDamage()) == 0) {
            killed->addObject(unit);
        }
        battle.effects->blood(unit, bloodPoint());
    };

    switch (spear.effect) {
    case SpearEffect::Freeze:
        // Generals shrug ice off; the arrow is spent all the same.
        if (!general) {
            session.audio.playEffect(spear.hitSound);
            battle.effects->freeze(unit, arrow->getLevel());
        }
        break;
    case SpearEffect::Blast:
        session.audio.playEffect(spear.hitSound);
        if (shielded) {
            // A bomb on the Frost giant bursts on him: the blast is centred on his box, so it
            // wears his shield (or health) and stuns him and whoever stands near.
            const Rect box = arrowTargetBox(unit);
            const Rect onGiant(box.getMidX() - arrowBox.size.width, box.getMidY() - 0.5f * arrowBox.size.height,
                               arrowBox.size.width, arrowBox.size.height);
            battle.effects->blast(onGiant, killed, arrow->getDamage(), arrow->getLevel());
        } else {
            battle.effects->blast(arrowBox, killed, arrow->getDamage(), arrow->getLevel());
        }
        battle.effects->blood(unit, bloodPoint());
        break;
    case SpearEffect::Fire:
        // Fire also wears a Frost giant's shield.
        damage();
        break;
    case SpearEffect::Plain:
        // Normal spears and tridents glance off a raised ice shield.
        if (!shieldUp) {
            damage();
        }
        break;
    }
}

bool ArcherShots::shootDownProjectile(Arrow* arrow, const Rect& arrowBox) {
    // The first shootable kind in table order, and in it the first projectile the arrow meets.
    for (const ProjectileKind* kind = ProjectileKinds::begin(); kind != ProjectileKinds::end(); ++kind) {
        if (!kind->shootable) {
            continue;
        }
        for (const Projectile& flying : state.projectiles) {
            engine::Node* projectile = flying.node.get();
            if (flying.kind != kind ||
                !HitRects::resizeRect(projectile->boundingBox(), -0.6f, -0.4f).intersectsRect(arrowBox)) {
                continue;
            }
            battle.effects->flash(projectile->getPosition());
            const SpearKind& spear = *SpearKinds::find(arrow->getType());
            if (spear.effect == SpearEffect::Blast) {
                session.audio.playEffect(spear.hitSound);
            }
            battle.attacks->removeProjectile(projectile);
            return true;
        }
    }
    return false;
}

void ArcherShots::removeSpentArrows() {
    for (Arrow* arrow : spentArrows) {
        engine::RefPtr<Arrow> keep(arrow);
        arrow->stopAllActions();
        state.arrows->removeObject(arrow);
        arrow->removeFromParentAndCleanup(true);
    }
    spentArrows.clear();
}

Rect ArcherShots::arrowTargetBox(EnemyLayer* unit) const {
    return narrowedToHitWidth(unit, layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer));
}

Rect ArcherShots::narrowedToHitWidth(EnemyLayer* unit, Rect box) {
    // A kind whose picture sticks out (the cannon's carriage) takes arrows on part of its box.
    const EnemyKind* kind = unit->getKind();
    if (kind && kind->hitWidthShare != 1.0f) {
        box.origin.x += 0.5f * (1.0f - kind->hitWidthShare) * box.size.width;
        box.size.width *= kind->hitWidthShare;
    }
    return box;
}

void ArcherShots::rebuildIcons() {
    // The selection goes with the icons a rebuild (the tutorial hands out Fireheads) replaces.
    if (battle.hud->getArrowIconMenu()) {
        unselectSelectedArrow();
    }
    battle.hud->addArrowIcons();
}
