/*
 * Passes progress to an inner action through a root curve, running ahead early when rate is above
 * 1. Start and stop are forwarded too, while timing stays with the wrapper.
 */
#include "engine/actions/EaseOut.h"

#include "engine/actions/EaseIn.h"
#include "engine/scene/Node.h"

#include <cassert>
#include <cmath>

namespace engine {

// With asserts compiled out, a null action makes a zero-length ease that updates nothing.
EaseOut::EaseOut(ActionInterval* action, float r)
    : ActionInterval(action ? action->getDuration() : 0), inner(action), rate(r) {}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    assert(action && "EaseOut: action is null");
    auto* ease = new EaseOut(action, rate);
    ease->autorelease();
    return ease;
}

void EaseOut::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner) {
        inner->startWithTarget(t);
    }
}

void EaseOut::stop() {
    if (inner) {
        inner->stop();
    }
    ActionInterval::stop();
}

void EaseOut::update(float t) {
    if (inner) {
        // With rate 2, t = 0.25 already gives 0.5.
        inner->update(std::pow(t, 1.0f / rate));
    }
}

FiniteTimeAction* EaseOut::reverse() const {
    auto* back = inner ? dynamic_cast<ActionInterval*>(inner->reverse()) : nullptr;
    return back ? EaseIn::create(back, rate) : nullptr;
}

} // namespace engine
