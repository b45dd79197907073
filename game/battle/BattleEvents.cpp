/*
 * Passes each battle event straight to every registered listener, in registration order, and
 * returns only when the last one has handled it.
 */
#include "game/battle/BattleEvents.h"

BattleListener::~BattleListener() = default;

// Only the address is stored, and a listener added twice is called twice. Adding one from inside a
// callback is not allowed, since growing the vector would invalidate the loop that is calling it.
void BattleEvents::addListener(BattleListener& listener) { listeners.push_back(&listener); }

void BattleEvents::lootCredited() {
    for (BattleListener* listener : listeners) {
        listener->onLootCredited();
    }
}

void BattleEvents::unitKilled(EnemyLayer& unit) {
    for (BattleListener* listener : listeners) {
        listener->onUnitKilled(unit);
    }
}

void BattleEvents::keyWon(const engine::Vec2& at, int lifeSavers) {
    for (BattleListener* listener : listeners) {
        listener->onKeyWon(at, lifeSavers);
    }
}

void BattleEvents::lifeSaversChanged(int count) {
    for (BattleListener* listener : listeners) {
        listener->onLifeSaversChanged(count);
    }
}

void BattleEvents::wallStruck(const engine::Vec2& at, int damage) {
    for (BattleListener* listener : listeners) {
        listener->onWallStruck(at, damage);
    }
}

void BattleEvents::shot(int spearKind) {
    for (BattleListener* listener : listeners) {
        listener->onShot(spearKind);
    }
}
