/*
 * Keeps a per-thread stack of pools, where the innermost one collects objects whose release is put
 * off until it drains. Constructing a pool pushes it and destroying it pops it, so pools must die
 * in reverse order of creation.
 */
#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
thread_local std::vector<AutoreleasePool*> poolStack;
} // namespace

AutoreleasePool::AutoreleasePool() { poolStack.push_back(this); }

AutoreleasePool::AutoreleasePool(DefaultTag) : isDefault(true) {}

AutoreleasePool::~AutoreleasePool() {
    // Drains while still on the stack, so objects autoreleased by destructors land here.
    drain();
    if (!isDefault) {
        assert(!poolStack.empty() && poolStack.back() == this && "autorelease pools must nest");
        poolStack.pop_back();
    }
}

void AutoreleasePool::addObject(Ref* object) { objects.push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may delete objects whose destructors autorelease more; keep going until empty.
    while (!objects.empty()) {
        // Swapped out first because release() may append to objects, which would invalidate the
        // iteration.
        std::vector<Ref*> batch;
        batch.swap(objects);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

AutoreleasePool& AutoreleasePool::current() {
    if (!poolStack.empty()) {
        return *poolStack.back();
    }
    thread_local AutoreleasePool fallback{DefaultTag{}};
    return fallback;
}

} // namespace engine
