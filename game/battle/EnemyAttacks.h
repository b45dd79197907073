#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

#include <vector>

namespace engine {
class Array;
class Node;
} // namespace engine

class EnemyLayer;
class GamePlayLayer;
struct BattleContext;
struct BattleState;
struct Projectile;
struct ProjectileKind;

// The enemies' side of the fight: a unit arriving at its stop point starts its attack loop; each
// attack is a blow on the wall or a launch of its kind's projectile (ProjectileKinds), and every
// frame the projectiles in flight are tested, kind by kind in table order, against what they fly
// at. The wall's and the archer's damage goes through here: the wall's fall opens the life saver
// offer, the archer's loses the battle. Units held still (a stun, a hero, the tutorial) and thawed
// units walk on from here too.
//
// It keeps no state of its own beyond the battle's (the projectile list is BattleState's).
class EnemyAttacks {
public:
    explicit EnemyAttacks(BattleContext& battle);
    EnemyAttacks(const EnemyAttacks&) = delete;
    EnemyAttacks& operator=(const EnemyAttacks&) = delete;

    // --- the attack cycle ---
    // A unit reached its stop point: it starts attacking.
    void enemyReachedDestination(EnemyLayer* unit);
    // One attack of a unit at its stop point: a blow on the wall, or its kind's projectile
    // launched part-way into the attack (a volley aimed now and released later). A launcher of a
    // projectile that freezes the archer skips its attack while he is frozen.
    void onEnemyReadyToAttack(EnemyLayer* unit);
    // A stunned or held unit walks on (or attacks again) unless it is frozen; it no longer fights
    // a hero.
    void resumeEnemy(EnemyLayer* unit);
    // An ice arrow's freeze is over.
    void unFreezeEnemy(EnemyLayer* unit);

    // --- projectiles ---
    // The unit's projectile leaves it, flying as its kind's row says.
    void launchProjectile(EnemyLayer* unit);
    // A volley of the unit's projectile kind released after its delay, fanned about the aim at
    // the archer's height on the wall; only the middle one is aimed at the archer.
    void fireCroctusArrow(EnemyLayer* unit);
    // The node, already on the battle layer, flies as a projectile of the kind from now on (the
    // end of the battle's projectile list).
    void addProjectile(int kind, engine::Node* node);
    // The projectiles in flight of one kind, in the order they left.
    std::vector<engine::Node*> getProjectiles(int kind) const;
    // Takes a projectile out of the list and off the battle layer.
    void removeProjectile(engine::Node* projectile);
    // The frame's test of one projectile kind: those that reach what they fly at hit it, the first
    // only or every one as the kind says; a fall stops the test.
    void updateProjectiles(const ProjectileKind& kind);

    // --- the wall and the archer ---
    // A blow or projectile on the wall; at 0 the battle pauses and the life saver offer opens.
    void decreaseWallHealth(int damage);
    // The archer took a blow: at 0 the battle pauses and is lost (no life saver offer).
    void decreaseArcherHealth(int damage);
    // The wall's hit rectangle where the projectiles fly (the battle layer's space).
    engine::Rect wallHitRect() const;
    // The archer's hit box: his box shrunk by half its width and four fifths of its height.
    engine::Rect archerHitRect() const;

private:
    // The delayed end of a volley: [start x, start y, target x, target y (floats), at archer (bool)].
    void fireCroctusArrowFromScheduler(engine::Array* request);
    void fireCroctusBomb(bool atArcher, const engine::Vec2& start, const engine::Vec2& target);
    // A Croctus projectile reached the screen edge.
    void croctusBombMoveFinished(engine::Node* projectile);
    // What a projectile hits with, as its kind says.
    engine::Rect projectileHitBox(const Projectile& projectile) const;

    BattleContext& battle; // the other parts (the hit effects' flash)
    GamePlayLayer& layer;  // where projectiles fly and who keeps their callbacks alive
    BattleState& state;    // the units, the projectiles, the wall and the archer
};
