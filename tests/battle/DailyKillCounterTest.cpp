/*
 * Checks how kills are counted within a window of 1440 minutes that starts at a kill. Each
 * countKill call takes the store, the unit kind and the time in seconds, and returns the count
 * including that kill. The count and the window's start live in the profile store, here an
 * in-memory database, with one pair of keys for generals and another for other kinds.
 */
#include "game/battle/DailyKillCounter.h"
#include "engine/services/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DailyKillCounterTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::SqliteKeyValueStore> profile = engine::SqliteKeyValueStore::open(":memory:");
    // Refers to the object owned by profile, so it must stay declared after it.
    engine::KeyValueStore& store = *profile;
};

TEST_F(DailyKillCounterTest, AWindowLasts1440MinutesFromTheKillThatOpenedIt) {
    const int opened = 500000;
    EXPECT_EQ(DailyKillCounter::countKill(store, 0, opened), 1) << "no window yet";
    EXPECT_DOUBLE_EQ(store.getDoubleForKey("ENEMY_KILL_TIME"), opened);
    EXPECT_EQ(DailyKillCounter::countKill(store, 1, opened + 30), 2) << "same minute";
    // 1439 * 60 + 59 = 86399 seconds, the last second of the window; one more makes 86400 and
    // starts the count again at 1.
    EXPECT_EQ(DailyKillCounter::countKill(store, 9, opened + 1439 * 60 + 59), 3)
        << "minute 1439 still counts";
    EXPECT_DOUBLE_EQ(store.getDoubleForKey("ENEMY_KILL_TIME"), opened) << "counting does not move the start";
    EXPECT_EQ(DailyKillCounter::countKill(store, 2, opened + 1440 * 60), 1)
        << "minute 1440 opens a new window";
    EXPECT_DOUBLE_EQ(store.getDoubleForKey("ENEMY_KILL_TIME"), opened + 1440 * 60);
    EXPECT_EQ(store.getIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY"), 1);
    EXPECT_EQ(store.getIntegerForKey("KILL_ENEMY_GENERAL_DAILY"), 0);
}

TEST_F(DailyKillCounterTest, GeneralsKeepAWindowOfTheirOwn) {
    // An open window for ordinary kills, only 1000 seconds old at the first general's kill. If the
    // two were shared, that kill would return 5 instead of 1.
    store.setIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY", 4);
    store.setDoubleForKey("ENEMY_KILL_TIME", 1000);
    for (int kind : {5, 6, 8}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(DailyKillCounter::isGeneral(kind));
    }
    EXPECT_EQ(DailyKillCounter::countKill(store, 8, 2000), 1);
    EXPECT_EQ(DailyKillCounter::countKill(store, 5, 2000 + 60 * 100), 2);
    EXPECT_EQ(DailyKillCounter::countKill(store, 6, 2000 + 60 * 1439), 3);
    EXPECT_EQ(store.getIntegerForKey("KILL_ENEMY_GENERAL_DAILY"), 3);
    EXPECT_DOUBLE_EQ(store.getDoubleForKey("ENEMY_GENERAL_KILL_TIME"), 2000);
    EXPECT_EQ(store.getIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY"), 4) << "the other window is untouched";
    for (int kind : {0, 1, 2, 4, 7, 9}) {
        EXPECT_FALSE(DailyKillCounter::isGeneral(kind)) << kind;
    }
}

TEST_F(DailyKillCounterTest, AClockThatWentBackOpensANewWindow) {
    store.setIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY", 7);
    store.setDoubleForKey("ENEMY_KILL_TIME", 90000);
    // The kill comes 10 seconds before the window's start. Cut to whole minutes, -10 seconds is 0,
    // so the minute count alone would let it pass as the eighth kill.
    EXPECT_EQ(DailyKillCounter::countKill(store, 0, 89990), 1);
    EXPECT_DOUBLE_EQ(store.getDoubleForKey("ENEMY_KILL_TIME"), 89990);
}

} // namespace
