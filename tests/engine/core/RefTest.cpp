/*
 * Checks reference counting by watching a shared count of live probes. A probe leaves create()
 * held only by the current autorelease pool; the tests then drain that pool or drop another holder
 * and look at which probes are left. The pool has to exist before the first create(), and the
 * count must be back at zero when a test ends, since the next one starts from it.
 */
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances so lifetimes can be checked.
class Probe : public engine::Ref {
public:
    static int alive;
    static Probe* create() {
        auto* p = new Probe();
        // Hands the reference the object was born with to the pool, so a caller that wants to keep
        // it must retain it.
        p->autorelease();
        return p;
    }

protected:
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};
int Probe::alive = 0;

TEST(RefTest, AutoreleasedObjectLivesUntilThePoolDrains) {
    engine::AutoreleasePool pool;
    Probe* p = Probe::create();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_TRUE(pool.contains(p));
    pool.drain();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, RetainedObjectSurvivesTheDrainAndRefPtrReleases) {
    engine::AutoreleasePool pool;
    {
        engine::RefPtr<Probe> held(Probe::create());
        pool.drain();
        EXPECT_EQ(Probe::alive, 1);
        engine::RefPtr<Probe> copy = held;
        // The pool's reference went with the drain, which leaves held and copy.
        EXPECT_EQ(held->getReferenceCount(), 2u);
        held = nullptr;
        EXPECT_EQ(Probe::alive, 1);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, ArrayRetainsItsElementsAndReleasesOnRemoval) {
    engine::AutoreleasePool pool;
    engine::RefPtr<engine::Array> array(engine::Array::create());
    Probe* a = Probe::create();
    Probe* b = Probe::create();
    array->addObject(a);
    array->addObject(b);
    // The array is now a, b, a, with one reference for each entry. Removing the first a leaves b,
    // a.
    array->addObject(a);
    pool.drain();
    EXPECT_EQ(Probe::alive, 2);
    EXPECT_EQ(array->indexOfObject(b), 1);
    array->removeObject(a); // first occurrence only
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAtIndex(0), b);
    array->removeObjectAtIndex(0);
    EXPECT_EQ(Probe::alive, 1);
    array->removeAllObjects();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(array->indexOfObject(a), -1);
}

TEST(RefTest, BoxedValuesCarryTheirValue) {
    engine::AutoreleasePool pool;
    EXPECT_EQ(engine::Integer::create(-7)->getValue(), -7);
    EXPECT_FLOAT_EQ(engine::Float::create(2.5f)->getValue(), 2.5f);
    EXPECT_TRUE(engine::Bool::create(true)->getValue());
}

TEST(RefTest, NestedPoolsCollectIntoTheInnermost) {
    engine::AutoreleasePool outer;
    Probe::create();
    {
        engine::AutoreleasePool inner;
        Probe::create();
        EXPECT_EQ(inner.size(), 1u);
    }
    // Leaving the block destroyed the inner pool and its probe with it.
    EXPECT_EQ(Probe::alive, 1);
    outer.drain();
    EXPECT_EQ(Probe::alive, 0);
}

} // namespace
