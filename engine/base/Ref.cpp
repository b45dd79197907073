/*
 * Keeps the reference count that decides when an engine object is deleted.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount > 0 && "retain on a deleted object");
    ++referenceCount;
}

void Ref::release() {
    assert(referenceCount > 0 && "release on a deleted object");
    if (--referenceCount == 0) {
        delete this;
    }
}

// The count stays unchanged here; the pool's later release uses up the creator's reference.
Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

} // namespace engine
