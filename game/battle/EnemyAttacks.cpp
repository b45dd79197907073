/*
 * Carries an enemy's attack from its arrival to the damage done. An arrived unit starts attacking,
 * and each time it is ready it either strikes the wall directly or sends a projectile of its kind.
 * Projectiles are shown on the battle layer and listed in state.projectiles; updateProjectiles
 * tests the listed ones of one kind against the wall or the archer, so a sprite that is not listed
 * can never hit. Hits end in decreaseWallHealth or decreaseArcherHealth, which pause the layer and
 * hand over to the battle's end when the health reaches 0.
 */
#include "game/battle/EnemyAttacks.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/HitEffects.h"
#include "game/battle/ProjectileKinds.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"
#include "game/shell/GameSession.h"
#include "game/shell/HitRects.h"
#include "game/shell/NodeAnimations.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

EnemyAttacks::EnemyAttacks(BattleContext& context) : battle(context), layer(context.layer), state(context.state) {}

// The callback captures this object by bare pointer, so it must outlive the attacks of the units
// it starts.
void EnemyAttacks::enemyReachedDestination(EnemyLayer* unit) {
    unit->setAttacking(true);
    unit->startAttackingWall(&layer, [this](EnemyLayer* attacker) { onEnemyReadyToAttack(attacker); });
}

// A kind without a projectile strikes at once with the unit's own attack value. For the others the
// damage comes from the projectile's kind when it hits, not from the unit.
void EnemyAttacks::onEnemyReadyToAttack(EnemyLayer* unit) {
    const EnemyKind* kind = unit->getKind();
    const ProjectileKind* projectile = kind ? ProjectileKinds::find(kind->projectile) : nullptr;
    if (!projectile) {
        unit->playAttackSkeletonAnimation();
        // The blow is reported at the top left corner of the unit's box, converted from the
        // battlefield's space to this layer's, and before the wall loses health.
        const Rect box = layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer);
        battle.events.wallStruck(Vec2(box.getMinX(), box.getMaxY()), unit->getAttack());
        decreaseWallHealth(unit->getAttack());
        return;
    }
    if (projectile->heldWhileArcherFrozen) {
        // No ice ball for an archer who is already frozen: this attack is skipped entirely.
        if (state.archer && state.archer->isFrozen()) {
            return;
        }
        engine::log("Throw Ice Ball");
    }
    unit->playAttackSkeletonAnimation();
    if (projectile->flight == ProjectileFlight::FanToEdge) {
        // The volley is aimed now and released later.
        fireCroctusArrow(unit);
        return;
    }
    // The others leave part-way into the attack animation; the launch runs on the battle layer,
    // so it happens even if the unit dies meanwhile.
    layer.runAction(engine::Sequence::create({engine::DelayTime::create(unit->getProjectileDelay()),
                                        engine::CallFuncO::create(
             &layer, [this](engine::Ref* launcher) { launchProjectile(static_cast<EnemyLayer*>(launcher)); }, unit)}));
}

// A frozen unit is still taken off the hero's list, but it does not walk on here; unFreezeEnemy
// hands it the same arrival callback later.
void EnemyAttacks::resumeEnemy(EnemyLayer* unit) {
    engine::log("Resume Enemy");
    // A unit that walks on no longer fights the hero; the contact pass takes it again if it still
    // touches the hero.
    battle.heroes->removeEnemyFromHeroHitArray(unit);
    if (!unit->isFrozen()) {
        unit->resume(&layer, [this](EnemyLayer* arrived) { enemyReachedDestination(arrived); });
    }
}

void EnemyAttacks::unFreezeEnemy(EnemyLayer* unit) { unit->unFreeze(&layer, [this](EnemyLayer* arrived) { enemyReachedDestination(arrived); }); }

void EnemyAttacks::decreaseWallHealth(int damage) {
    // A wall already down takes no more blows, so its fall is handled once.
    if (!state.wall || state.wall->getHealth() == 0) {
        return;
    }
    // The fall is recognised by a result of exactly 0, so this relies on decreaseHealth never
    // returning less.
    if (state.wall->decreaseHealth(damage) == 0) {
        engine::log("Game Defeat");
        // The layer is paused before the pop-up shows, so its running actions, such as launches
        // still waiting out their delay, stop while the player decides.
        NodeAnimations::pauseActionsAndSchedulers(&layer);
        battle.end->showLifeSaverPopUp();
    }
}

// Runs after the projectile delay, so the wall or the archer is checked again here instead of
// being taken for granted from the moment the attack began.
void EnemyAttacks::launchProjectile(EnemyLayer* unit) {
    const ProjectileKind* kind = unit->getKind() ? ProjectileKinds::find(unit->getKind()->projectile) : nullptr;
    if (!kind) {
        return;
    }
    switch (kind->flight) {
    case ProjectileFlight::LobToWallFoot:
    case ProjectileFlight::RollToWall: {
        if (!state.wall) {
            return;
        }
        // Tests the first character of the name, so a kind with an empty sound name launches
        // silently.
        if (*kind->launchSound) {
            battle.session.audio.playEffect(kind->launchSound);
        }
        const float visibleWidth = BattleLayout::visibleSize().width;
        const Vec2 at = layer.battlefieldToLayer(unit->getPosition());
        const int unitHeight = static_cast<int>(unit->boundingBox().size.height);
        engine::Sprite* ball = engine::Sprite::create(kind->picture);
        ball->setPosition(at.x - ball->getContentSize().width, at.y + 0.7f * unitHeight);
        if (kind->flight == ProjectileFlight::LobToWallFoot) {
            // The time is the distance in screen widths, so the ball covers one width per second.
            // On a width of 1000, a unit at 900 and a wall at 200 give d = 700 and 0.7 seconds.
            // The ball starts its own width left of the unit and so ends that much left of the
            // wall's x.
            const float d = at.x - state.wall->getPositionX();
            engine::log("Distance ::%f", static_cast<double>(d));
            layer.addChild(ball, BattleLayout::kProjectileZOrder);
            addProjectile(kind->number, ball);
            // It lands at the foot of the wall at its starting height and stays until it hits.
            ball->runAction(engine::JumpBy::create(d / visibleWidth, Vec2(-d, 0), 0.1f * BattleLayout::visibleSize().height, 1));
        } else {
            // Measured to 0.9 of the wall's x, so the roll ends a little further left than a lob:
            // with the unit at 900 and the wall at 200, d is 720 instead of 700.
            const float d = at.x - 0.9f * state.wall->getPositionX();
            layer.addChild(ball, BattleLayout::kProjectileZOrder);
            addProjectile(kind->number, ball);
            ball->runAction(engine::MoveBy::create(d / visibleWidth, Vec2(-d, 0)));
        }
        break;
    }
    case ProjectileFlight::ToArcher: {
        if (!state.archer) {
            return;
        }
        battle.session.audio.playEffect(kind->launchSound);
        const Vec2 at = layer.battlefieldToLayer(unit->getPosition());
        const Size box = unit->boundingBox().size;
        const int unitWidth = static_cast<int>(box.width);
        const int unitHeight = static_cast<int>(box.height);
        engine::Sprite* ball = engine::Sprite::create(kind->picture);
        // Integer arithmetic: a width of 150 gives an offset of 34, not 34.5.
        ball->setPosition(at.x + static_cast<float>(unitWidth * 23 / 100), at.y + static_cast<float>(unitHeight));
        layer.addChild(ball, BattleLayout::kProjectileZOrder);
        addProjectile(kind->number, ball);
        // The archer's position is read once at launch, so the ball flies to where he stood then
        // and does not follow him.
        const Vec2 to = state.archer->getPosition();
        ball->runAction(engine::MoveTo::create((to - ball->getPosition()).length() / BattleLayout::visibleSize().width, to));
        break;
    }
    case ProjectileFlight::SpinToArcher: {
        if (!state.archer) {
            return;
        }
        battle.session.audio.playEffect(kind->launchSound);
        const Vec2 at = layer.battlefieldToLayer(unit->getPosition());
        const int unitHeight = static_cast<int>(unit->boundingBox().size.height);
        engine::Sprite* axe = engine::Sprite::create(kind->picture);
        axe->setScale(0.8f);
        axe->setPosition(at.x, at.y + static_cast<float>(unitHeight * 90 / 100));
        layer.addChild(axe, BattleLayout::kProjectileZOrder);
        addProjectile(kind->number, axe);
        const Vec2 to = state.archer->getPosition();
        const float distance = (to - axe->getPosition()).length();
        const float duration = distance / BattleLayout::visibleSize().width;
        engine::log("Distance::%f,Duration::%f", static_cast<double>(distance), static_cast<double>(duration));
        // Move and spin are separate actions that run side by side. The spin, one turn every 0.4
        // seconds, has no end of its own and stops when the node is removed with cleanup.
        axe->runAction(engine::MoveTo::create(duration, to));
        axe->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.4f, -360)));
        break;
    }
    case ProjectileFlight::FanToEdge:
        fireCroctusArrow(unit);
        break;
    }
}

// The list holds a counted reference, so a listed node stays alive even if its parent lets go of
// it. The description is kept as a pointer into the kind table, and updateProjectiles compares
// that address.
void EnemyAttacks::addProjectile(int kind, engine::Node* node) {
    const ProjectileKind* description = ProjectileKinds::find(kind);
    if (node && description) {
        state.projectiles.push_back(Projectile{engine::RefPtr<engine::Node>(node), description});
    }
}

// The pointers returned are not counted references: they are good only as long as something else,
// such as the list, keeps the nodes alive.
std::vector<engine::Node*> EnemyAttacks::getProjectiles(int kind) const {
    std::vector<engine::Node*> out;
    for (const Projectile& projectile : state.projectiles) {
        if (projectile.kind->number == kind) {
            out.push_back(projectile.node.get());
        }
    }
    return out;
}

// Fixes the aim of the whole volley at the start of the attack: the point at the wall's x and the
// archer's height. The bolts are released later without asking for the unit, the wall or the
// archer again.
void EnemyAttacks::fireCroctusArrow(EnemyLayer* unit) {
    if (!state.wall || !state.archer) {
        return;
    }
    const Size box = unit->boundingBox().size;
    const Vec2 start = layer.battlefieldToLayer(
        Vec2(unit->getPositionX() - 0.05f * box.width, unit->getPositionY() + 0.99f * box.height));
    const Vec2 aim(state.wall->getPositionX(), state.archer->getPositionY());
    const ProjectileKind& bolt = *ProjectileKinds::find(unit->getKind()->projectile);
    for (int i = 0; i < bolt.volley; ++i) {
        // The steps are centred by integer division: a volley of 3 gives -1, 0 and 1, so a fan of
        // 10 degrees turns the aim by -10, 0 and 10. An even volley leans to one side: 4 gives -1,
        // 0, 1 and 2.
        const Vec2 target = BattleGeometry::rotateAbout(aim, start, static_cast<float>(i - (bolt.volley - 1) / 2) * bolt.fanDegrees);
        // The order of the five values is a contract with fireCroctusArrowFromScheduler, which
        // reads them by position and type: start x and y, target x and y, then the archer flag.
        engine::Array* request = engine::Array::create();
        request->addObject(engine::Float::create(start.x));
        request->addObject(engine::Float::create(start.y));
        request->addObject(engine::Float::create(target.x));
        request->addObject(engine::Float::create(target.y));
        // The middle one flies at the archer, the others at the wall.
        request->addObject(engine::Bool::create(i == (bolt.volley - 1) / 2));
        // Every bolt gets a sequence of its own with the same delay, so the volley leaves
        // together.
        layer.runAction(engine::Sequence::create(
            {engine::DelayTime::create(bolt.volleyDelay),
             engine::CallFuncO::create(
                 &layer, [this](engine::Ref* release) { fireCroctusArrowFromScheduler(static_cast<engine::Array*>(release)); },
                 request)}));
    }
}

void EnemyAttacks::fireCroctusArrowFromScheduler(engine::Array* request) {
    if (!request || request->count() < 5) {
        return;
    }
    const Vec2 start(request->at<engine::Float>(0)->getValue(), request->at<engine::Float>(1)->getValue());
    const Vec2 target(request->at<engine::Float>(2)->getValue(), request->at<engine::Float>(3)->getValue());
    fireCroctusBomb(request->at<engine::Bool>(4)->getValue(), start, target);
}

void EnemyAttacks::fireCroctusBomb(bool atArcher, const Vec2& start, const Vec2& target) {
    engine::log("Arrow Fired *******");
    const float angle = BattleGeometry::angleBetween(start, target);
    engine::log("Angle To Rotate : %f", static_cast<double>(angle));
    // The target only gives the direction; the flight ends at the point returned here, so a bolt
    // that hits nothing flies on past its target.
    const Vec2 end = BattleGeometry::screenEdgePoint(start, target);
    const ProjectileKind& bolt = *ProjectileKinds::find(ProjectileKinds::CROCTUS_BOLT);
    engine::Sprite* projectile = engine::Sprite::create(bolt.picture);
    projectile->setPosition(start);
    // Puts the position at the middle of the picture's right edge, which is also the point the
    // rotation turns about.
    projectile->setAnchorPoint(Vec2(1, 0.5f));
    projectile->setScale(0.5f);
    // An angle of 180 gives -360, which leaves the picture as drawn; other angles turn it from
    // there.
    projectile->setRotation(-(angle + 180));
    // The tag is what updateProjectiles reads to choose between the archer's box and the wall's,
    // since both sorts of bolt share one kind.
    projectile->setTag(atArcher ? ARROW_FOR_TAVROK_TAG : ARROW_FOR_WALL_TAG);
    layer.addChild(projectile, BattleLayout::kProjectileZOrder);
    addProjectile(bolt.number, projectile);
    // The speed is 1.6 screen widths per second: on a width of 1000, a path of 800 takes 0.5
    // seconds.
    const float flightTime = (end - start).length() / (2 * BattleLayout::visibleSize().width * 0.8f);
    // The last step removes a bolt that reached the end of its path. A bolt that hits earlier is
    // removed with cleanup, which drops this sequence, so the callback does not run for it.
    projectile->runAction(engine::Sequence::create(
        {engine::MoveTo::create(flightTime, end),
         engine::CallFuncN::create(&layer, [this](engine::Node* landed) { croctusBombMoveFinished(landed); })}));
}

void EnemyAttacks::croctusBombMoveFinished(engine::Node* projectile) { removeProjectile(projectile); }

void EnemyAttacks::decreaseArcherHealth(int damage) {
    // An archer already down takes no more blows, so his fall is handled once.
    if (!state.archer || state.archer->getHealth() == 0) {
        return;
    }
    if (state.archer->decreaseHealth(damage) == 0) {
        engine::log("Game Defeat");
        NodeAnimations::pauseActionsAndSchedulers(&layer);
        // Set before gameOver, so the outcome is already recorded when the end of the battle is
        // handled. Unlike the wall's fall, this one offers no life saver.
        state.outcome = BattleOutcome::LostByArcher;
        battle.end->gameOver();
    }
}

Rect EnemyAttacks::projectileHitBox(const Projectile& projectile) const {
    const ProjectileKind& kind = *projectile.kind;
    const Rect box = kind.centredHitBox ? HitRects::getRect(projectile.node.get()) : projectile.node->boundingBox();
    return kind.hitShrinkX == 0 && kind.hitShrinkY == 0 ? box
                                                        : HitRects::resizeRect(box, kind.hitShrinkX, kind.hitShrinkY);
}

// Handles the projectiles of one kind per call. Both target boxes are taken once at the start, so
// every projectile in the pass is tested against the same positions.
void EnemyAttacks::updateProjectiles(const ProjectileKind& kind) {
    const Rect wallBox = wallHitRect();
    const Rect archerBox = archerHitRect();
    // A hit takes the projectile out of the list, so the walk goes by index.
    for (size_t i = 0; i < state.projectiles.size();) {
        // A copy, not a reference: removeProjectile erases the list entry, and the copy keeps the
        // node and its kind usable for the rest of this turn.
        const Projectile flying = state.projectiles[i];
        // Compares addresses, so the caller must pass the kind table's own entry; a copy with
        // equal values would match nothing.
        if (flying.kind != &kind) {
            ++i;
            continue;
        }
        engine::Node* projectile = flying.node.get();
        const Rect box = projectileHitBox(flying);
        // A Croctus bolt aimed at the archer flies over the wall.
        const bool atArcher =
            kind.target == ProjectileTarget::Archer ||
            (kind.target == ProjectileTarget::ArcherOrWall && projectile->getTag() == ARROW_FOR_TAVROK_TAG);
        if (atArcher) {
            if (!state.archer || !box.intersectsRect(archerBox)) {
                ++i;
                continue;
            }
            if (kind.archerFreezeSeconds > 0) {
                // A new freeze replaces the one running: it lasts from this hit.
                if (state.archer->isFrozen()) {
                    // Also drops the pending thaw of the earlier freeze. With a freeze of 3
                    // seconds and hits at 0 and 2, the old sequence would otherwise free the
                    // archer at 3 instead of 5.
                    state.archer->stopAllActions();
                }
                state.archer->runAction(
                    engine::Sequence::create({engine::CallFunc::create(state.archer, &TavrokLayer::freezeTavrok),
                                              engine::DelayTime::create(kind.archerFreezeSeconds),
                                              engine::CallFunc::create(state.archer, &TavrokLayer::unFreezeTavrok)}));
                removeProjectile(projectile);
                state.archer->showHealthBar();
            } else {
                state.archer->showHealthBar();
                removeProjectile(projectile);
            }
            decreaseArcherHealth(kind.damage);
        } else {
            if (!box.intersectsRect(wallBox)) {
                ++i;
                continue;
            }
            // Decides only whether the flash and the event happen; the wall loses health either
            // way.
            if (kind.wallHitShown) {
                engine::log("Wall Damage");
                battle.effects->flash(projectile->getPosition());
                battle.events.wallStruck(projectile->getPosition(), kind.damage);
            }
            removeProjectile(projectile);
            decreaseWallHealth(kind.damage);
        }
        // After a hit the index stays put, because the erase moved the next projectile into this
        // slot: a hit at 1 of three brings the old number 2 to 1. The pass ends early for kinds
        // that allow one hit per call, or once the damage has halted the battle.
        if (kind.firstHitOnly || state.halted()) {
            return;
        }
    }
}

Rect EnemyAttacks::wallHitRect() const {
    // The wall's own rectangle is in its node's space; projectiles fly in this layer's.
    return state.wall ? state.wall->getWallRectInParent() : Rect();
}

Rect EnemyAttacks::archerHitRect() const {
    return state.archer ? HitRects::resizeRect(HitRects::getRect(state.archer), -0.5f, -0.8f) : Rect();
}

// Takes a projectile off the list and off the screen together, so it can neither hit again nor
// stay visible. A node that is not listed is still removed from its parent.
void EnemyAttacks::removeProjectile(engine::Node* projectile) {
    if (!projectile) {
        return;
    }
    // Erasing the entry may drop the list's reference, so this one keeps the node alive until the
    // removal below has finished.
    engine::RefPtr<engine::Node> keep(projectile);
    for (auto it = state.projectiles.begin(); it != state.projectiles.end(); ++it) {
        if (it->node.get() == projectile) {
            state.projectiles.erase(it);
            break;
        }
    }
    projectile->removeFromParentAndCleanup(true);
}
