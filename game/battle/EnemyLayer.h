#pragma once

#include "engine/actions/CallFunc.h"
#include "engine/scene/LayerColor.h"

#include <functional>
#include <string>

namespace engine {
class FiniteTimeAction;
class SkeletonNode;
} // namespace engine

class CustomProgressTimer;
struct EnemyKind;

// One enemy unit on the battlefield: a transparent layer (positioned by its lower-left corner) that
// carries the kind's skeleton at its centre and a red health bar above it. It walks along its lane
// at constant speed to its stop point, then attacks at its own rate for as long as it lives. Its
// numbers and pictures come from its row of the enemy table (EnemyKinds); a kind with a behaviour
// of its own is a class of its own (FrostGiantEnemy).
//
// States: walking, then attacking (at the stop point; never walking again except to arrive at once
// after a resume), then dead (taken away by the battle). Orthogonal to these a unit can be paused
// (stunned, held by a hero or the tutorial) or frozen (an ice arrow): both stop every action the
// unit runs, so its walk or attack loop ends and a resume rebuilds it. A frozen unit stays frozen
// through any resume until its own unfreeze.
//
// The target and callback handed to the walk and the attack loop are kept alive while those run.
class EnemyLayer : public engine::LayerColor {
public:
    // Tag of the walk (and of the walk a resume starts).
    static constexpr int ENEMY_MOVE_ACTION_TAG = 200;

    // A unit of the kind at `position` in the lane row, built as its table row says (the class of
    // its behaviour); null for a number no kind has.
    static EnemyLayer* createOfKind(int kind, const engine::Vec2& position, int row);
    // A unit of no particular kind, with the defaults and no picture (a test's plain unit).
    static EnemyLayer* create(int type, const engine::Vec2& position, int row, int speed, int health);
    using engine::LayerColor::init;
    // The defaults, the kind number, lane row, speed and health (current and maximum), placed at
    // `position`. Always succeeds.
    virtual bool init(int type, const engine::Vec2& position, int row, int speed, int health);
    // The kind's numbers and pictures from its row, on the visible width, then the unit's
    // components. Always succeeds.
    bool initOfKind(const EnemyKind& kind, const engine::Vec2& position, int row);
    // Takes the damage (health stays within 0 and the maximum), shows the health left on the bar
    // and returns it: 0 means the unit is dead and the caller removes it.
    virtual int decreaseEnemyHealth(int damage);

    // Builds the picture and the health bar from the kind's numbers.
    void addComponents();

    // What a unit's walk and attack loop call with the unit; the object handed with it is kept
    // alive while they run.
    using UnitCallback = std::function<void(EnemyLayer*)>;

    // Walks to `destination` (which becomes the stop point), then calls target->callback(unit).
    template <class T, class U>
    void moveEnemyTowardsDestination(const engine::Vec2& destination, T* target, void (U::*callback)(EnemyLayer*)) {
        destinationX = destination.x;
        walkTo(destination, engine::CallFuncN::create(target, callback));
    }
    void moveEnemyTowardsDestination(const engine::Vec2& destination, engine::Ref* keep, UnitCallback arrival) {
        destinationX = destination.x;
        walkTo(destination, unitCall(keep, std::move(arrival)));
    }
    // Calls target->callback(unit) now and then every 1 / attackRate seconds, until the unit's
    // actions stop.
    template <class T, class U> void startAttackingWall(T* target, void (U::*callback)(EnemyLayer*)) {
        repeatAttack(engine::CallFuncN::create(target, callback));
    }
    void startAttackingWall(engine::Ref* keep, UnitCallback attack) {
        repeatAttack(unitCall(keep, std::move(attack)));
    }

    // Stunned: every action stops (marks the unit as paused once and for all); the picture plays on.
    void pause();
    // Frozen: the freeze picture, then pause().
    void freeze();
    // Walks on from where it stands to its stop point (a unit already there arrives at once and
    // attacks again), then calls target->callback(unit); the walk picture again.
    template <class T, class U> void resume(T* target, void (U::*callback)(EnemyLayer*)) {
        resumeWith(engine::CallFuncN::create(target, callback));
    }
    void resume(engine::Ref* keep, UnitCallback arrival) { resumeWith(unitCall(keep, std::move(arrival))); }
    // Ends a freeze, then resume().
    template <class T, class U> void unFreeze(T* target, void (U::*callback)(EnemyLayer*)) {
        frozen = false;
        setSkeletonToSetupPose();
        resume(target, callback);
    }
    void unFreeze(engine::Ref* keep, UnitCallback arrival) {
        frozen = false;
        setSkeletonToSetupPose();
        resume(keep, std::move(arrival));
    }
    // The attack animation once, at the attack time scale.
    void playAttackSkeletonAnimation();

    // The lane height: 0.7 of the visible height shared by five lanes.
    static double rowHeight();

    int getEnemyType() const { return enemyType; }
    // The unit's row of the enemy table; null for a unit of no particular kind.
    const EnemyKind* getKind() const { return kind; }
    int getRowNum() const { return rowNum; }
    int getAttack() const { return attack; }
    int getHealth() const { return health; }
    int getMaxHealth() const { return maxHealth; }
    float getSpeed() const { return speed; }
    float getAttackRate() const { return attackRate; }
    int getGoldReward() const { return goldReward; }
    int getGemReward() const { return gemReward; }
    float getUnitHeight() const { return unitHeight; }
    float getDesignWidth() const { return designWidth; }
    float getDesignHeight() const { return designHeight; }
    float getDestinationX() const { return destinationX; }
    float getProjectileDelay() const { return projectileDelay; }
    float getWalkTimeScale() const { return walkTimeScale; }
    float getAttackTimeScale() const { return attackTimeScale; }
    const std::string& getSkeletonJson() const { return skeletonJson; }
    const std::string& getSkeletonAtlas() const { return skeletonAtlas; }
    const std::string& getWalkAnimation() const { return walkAnimation; }
    const std::string& getAttackAnimation() const { return attackAnimation; }
    const std::string& getFreezeAnimation() const { return freezeAnimation; }
    bool isFrozen() const { return frozen; }
    bool isPaused() const { return paused; }
    bool isAttacking() const { return attacking; }
    void setAttacking(bool value) { attacking = value; }
    bool isKeyCarrier() const { return keyCarrier; }
    void setKeyCarrier(bool value) { keyCarrier = value; }
    // Its place in the order the battle's units came onto the field, from 1; 0 for a unit the
    // battle did not spawn. Unlike the unit's address it is never taken again in the battle.
    int getSerial() const { return serial; }
    void setSerial(int value) { serial = value; }
    engine::SkeletonNode* getSkeleton() const { return skeleton; }
    CustomProgressTimer* getHealthBar() const { return healthBar; }
    // Lowers the health bar, if it reaches higher, so that its top stays at or below `worldTop`
    // (the units of the top lane would otherwise carry their bars into the HUD's band).
    void keepHealthBarBelow(float worldTop);

protected:
    EnemyLayer() = default;

    // Called when pause() has stopped every action of the unit, so a kind can forget what those
    // actions were about to do.
    virtual void onActionsStopped() {}
    void setSkeletonToSetupPose();

private:
    // The walk to the stop point over (x - stop x) / speed seconds, then `arrival`; tagged.
    void walkTo(const engine::Vec2& destination, engine::FiniteTimeAction* arrival);
    void repeatAttack(engine::FiniteTimeAction* attackCall);
    void resumeWith(engine::FiniteTimeAction* arrival);
    // The call of a unit callback as an action (keeping `keep` alive).
    static engine::FiniteTimeAction* unitCall(engine::Ref* keep, UnitCallback callback);

protected:
    // The unit's state; each kind's init sets its numbers after the base init (defaults in brackets).
    int enemyType = 0;           // kind number
    std::string skeletonJson;    // skeleton file pair of the kind
    std::string skeletonAtlas;
    std::string walkAnimation;   // looped while walking
    std::string attackAnimation; // played once per attack
    std::string freezeAnimation; // looped while frozen ("" for kinds that cannot be frozen)
    int maxHealth = 0;           // starting health
    int rowNum = 0;              // lane row 0 (bottom) to 4 (top)
    int health = 0;              // 0..maxHealth
    float speed = 0;             // points per second, a whole number
    float attackRate = 1;        // attacks per second [1]
    bool frozen = false;         // set by freeze, cleared by unFreeze
    bool paused = false;         // set by the first pause, never cleared
    int attack = 10;             // damage of one blow on the wall or a hero [10]
    int goldReward = 10;         // battle gold paid on death [10]
    int gemReward = 5;           // battle gems paid on death [5]
    float unitHeight = 0;        // on-screen height [rowHeight]
    float designHeight = 100;    // the skeleton's authored size [100 x 100]
    float designWidth = 100;
    float destinationX = 0;      // x of the stop point, in battlefield space
    float projectileDelay = 0;   // seconds from a ranged attack's start to its projectile [0]
    float walkTimeScale = 1;     // skeleton time scale while walking [1]
    float attackTimeScale = 1;   // skeleton time scale while attacking [1]
    bool attacking = false;      // reached the stop point; never cleared
    engine::SkeletonNode* skeleton = nullptr; // child: the unit's picture
    CustomProgressTimer* healthBar = nullptr; // child: bar above the unit
    bool keyCarrier = false;     // drops the life saver key when it dies
    int serial = 0;              // in the order the battle spawned its units, from 1
    const EnemyKind* kind = nullptr; // its row of the enemy table, when it has one
};
