/*
 * Each create wraps one value and autoreleases the new object, so a caller must retain what it
 * wants to keep.
 */
#include "engine/base/Boxed.h"

namespace engine {

Integer* Integer::create(int value) {
    auto* boxed = new Integer(value);
    boxed->autorelease();
    return boxed;
}

Float* Float::create(float value) {
    auto* boxed = new Float(value);
    boxed->autorelease();
    return boxed;
}

Bool* Bool::create(bool value) {
    auto* boxed = new Bool(value);
    boxed->autorelease();
    return boxed;
}

} // namespace engine
