#pragma once

namespace engine {
class KeyValueStore;
} // namespace engine

// The kill counters the daily tasks read: generals (the kinds the enemy table marks as generals:
// Croctus, the Frost giant, Thrackus) in "KILL_ENEMY_GENERAL_DAILY" with the window start
// "ENEMY_GENERAL_KILL_TIME", every other unit in "ENEMY_KILL_COUNT_IN_A_DAY" with "ENEMY_KILL_TIME".
// A window opens at a kill and lasts 1440 minutes of the platform's seconds clock: a kill 0 to 1439
// whole minutes after its start counts on, any later kill (or the first one ever) opens a new window
// with the count 1.
class DailyKillCounter {
public:
    DailyKillCounter() = delete;

    // Counts one kill of the enemy kind at `nowSeconds` of the clock and returns the new count.
    static int countKill(engine::KeyValueStore& store, int enemyKind, int nowSeconds);
    // A general of the enemy table.
    static bool isGeneral(int enemyKind);
};
