#pragma once

#include "engine/base/Vec2.h"

#include <vector>

class EnemyLayer;

// What the battle tells the parts that follow it rather than fight it (the heads-up display, the
// tutorial, the heroes): the combat code announces what happened and each listener does its part,
// in the order the listeners were added. Every call runs at once, inside the combat step that
// caused it, on the engine's thread.
class BattleListener {
public:
    virtual ~BattleListener();

    // The battle's gold and gems grew (BattleState::battleGold and battleGems).
    virtual void onLootCredited() {}
    // A unit was brought to 0 and left the enemy list; its death show has not started yet.
    virtual void onUnitKilled(EnemyLayer& unit) { (void)unit; }
    // The unit carrying the level's key fell at `at` (battlefield space), and the key gave the
    // player a life saver: he owns `lifeSavers` now.
    virtual void onKeyWon(const engine::Vec2& at, int lifeSavers) {
        (void)at;
        (void)lifeSavers;
    }
    // The player owns `count` life savers now (one was used).
    virtual void onLifeSaversChanged(int count) { (void)count; }
    // A blow or a projectile struck the wall for `damage`, at `at` on the battle layer; sent for
    // the hits that show their damage (the generals' bolts do not).
    virtual void onWallStruck(const engine::Vec2& at, int damage) {
        (void)at;
        (void)damage;
    }
    // The archer threw his spears of the kind (one tap, however many spears it throws).
    virtual void onShot(int spearKind) { (void)spearKind; }
};

// The battle's listeners and the calls that reach them all. Listeners are not owned; each outlives
// the battle it listens to.
class BattleEvents {
public:
    void addListener(BattleListener& listener);

    void lootCredited();
    void unitKilled(EnemyLayer& unit);
    void keyWon(const engine::Vec2& at, int lifeSavers);
    void lifeSaversChanged(int count);
    void wallStruck(const engine::Vec2& at, int damage);
    void shot(int spearKind);

private:
    std::vector<BattleListener*> listeners; // in the order they were added
};
