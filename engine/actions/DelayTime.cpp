/*
 * Lets time pass without touching the node: the inherited elapsed count alone decides when the
 * wait ends.
 */
#include "engine/actions/DelayTime.h"

#include "engine/scene/Node.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime(duration);
    action->autorelease();
    return action;
}

void DelayTime::update(float) {}

FiniteTimeAction* DelayTime::reverse() const { return DelayTime::create(duration); }

} // namespace engine
