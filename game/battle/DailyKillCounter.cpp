#include "game/battle/DailyKillCounter.h"

#include "engine/services/KeyValueStore.h"
#include "game/battle/EnemyKinds.h"

namespace {

// Whole minutes a counting window lasts.
constexpr long long kWindowMinutes = 1440;

} // namespace

bool DailyKillCounter::isGeneral(int enemyKind) { return EnemyKinds::isGeneral(enemyKind); }

int DailyKillCounter::countKill(engine::KeyValueStore& store, int enemyKind, int nowSeconds) {
    const bool general = isGeneral(enemyKind);
    const char* countKey = general ? "KILL_ENEMY_GENERAL_DAILY" : "ENEMY_KILL_COUNT_IN_A_DAY";
    const char* timeKey = general ? "ENEMY_GENERAL_KILL_TIME" : "ENEMY_KILL_TIME";
    int count = store.getIntegerForKey(countKey);
    const double stored = store.getDoubleForKey(timeKey);
    // A stored time outside the int range (a strange profile) cannot be a window this clock opened.
    const long long since =
        (stored > -2147483648.0 && stored < 2147483648.0) ? static_cast<long long>(stored) : 0;
    const long long minutes = (static_cast<long long>(nowSeconds) - since) / 60;
    // A clock that went back (since after now) opens a new window rather than keeping one that
    // could then last for days.
    if (since != 0 && minutes >= 0 && minutes < kWindowMinutes && nowSeconds >= since) {
        count = count < 2147483647 ? count + 1 : count;
    } else {
        store.setDoubleForKey(timeKey, static_cast<double>(nowSeconds));
        count = 1;
    }
    store.setIntegerForKey(countKey, count);
    return count;
}
