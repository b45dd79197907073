/*
 * Blends the target's opacity from the value read at each start to a fixed end value, so 200 to
 * 100 at t = 0.25 sets 175.
 */
#include "engine/actions/FadeTo.h"

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    fromOpacity = t->getOpacity();
}

void FadeTo::update(float t) {
    if (target) {
        float value = fromOpacity + (static_cast<float>(toOpacity) - fromOpacity) * t;
        target->setOpacity(static_cast<uint8_t>(value + 0.5f));
    }
}

} // namespace engine
