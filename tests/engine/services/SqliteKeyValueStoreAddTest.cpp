/*
 * Checks that adding to a stored integer returns the new value, stops at the int limits and works
 * as one step when two threads change the same key.
 */
#include "engine/services/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

TEST(SqliteKeyValueStoreAddTest, AddsAtomicallyAndSaturates) {
    auto store = engine::SqliteKeyValueStore::open(":memory:");
    EXPECT_EQ(store->addToIntegerForKey("total_gold", 30), 30); // absent reads as 0
    EXPECT_EQ(store->addToIntegerForKey("total_gold", -50), -20);
    store->setIntegerForKey("big", INT_MAX - 1);
    EXPECT_EQ(store->addToIntegerForKey("big", 10), INT_MAX);
    // INT_MAX + INT_MIN is -1, which fits and is not clamped.
    EXPECT_EQ(store->addToIntegerForKey("big", INT_MIN), -1);

    // A credit thread and a spending thread never lose each other's changes.
    store->setIntegerForKey("total_gems", 0);
    std::thread credit([&] {
        for (int i = 0; i < 20000; ++i) {
            store->addToIntegerForKey("total_gems", 3);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        store->addToIntegerForKey("total_gems", -1);
    }
    credit.join();
    // 20000 × 3 − 20000 = 40000; a lost update would shift this total.
    EXPECT_EQ(store->getIntegerForKey("total_gems"), 40000);
}

} // namespace
