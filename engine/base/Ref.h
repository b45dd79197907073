#pragma once

#include <cassert>

namespace engine {

// Base of every engine object that is shared through reference counting. A new object starts with
// one reference held by its creator; `autorelease` hands that reference to the current autorelease
// pool, which gives it back after the frame. Parents retain their children, arrays their elements
// and running actions their targets, so an object lives exactly as long as something holds it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: every frame retains and releases in the action and scheduler loops.
    void retain() {
        assert(referenceCount > 0 && "retain on a deleted object");
        ++referenceCount;
    }
    // Drops one reference; the object is deleted when none is left.
    void release() {
        assert(referenceCount > 0 && "release on a deleted object");
        if (--referenceCount == 0) {
            delete this;
        }
    }
    // Gives the creator's reference to the current pool; returns this for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned referenceCount = 1; // references held; the object is deleted when it reaches 0
};

} // namespace engine
