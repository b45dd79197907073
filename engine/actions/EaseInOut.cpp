/*
 * Drives an inner action through a curve made of two mirrored halves; the wrapper keeps the time
 * and the inner action only receives progress.
 */
#include "engine/actions/EaseInOut.h"

#include "engine/scene/Node.h"

#include <cassert>
#include <cmath>

namespace engine {

EaseInOut::EaseInOut(ActionInterval* action, float r)
    : ActionInterval(action ? action->getDuration() : 0), inner(action), rate(r) {}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    assert(action && "EaseInOut: action is null");
    auto* ease = new EaseInOut(action, rate);
    ease->autorelease();
    return ease;
}

void EaseInOut::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner) {
        inner->startWithTarget(t);
    }
}

void EaseInOut::stop() {
    if (inner) {
        inner->stop();
    }
    ActionInterval::stop();
}

void EaseInOut::update(float t) {
    if (!inner) {
        return;
    }
    float u = t * 2;
    // The halves meet at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    inner->update(u < 1 ? 0.5f * std::pow(u, rate) : 1.0f - 0.5f * std::pow(2 - u, rate));
}

FiniteTimeAction* EaseInOut::reverse() const {
    auto* back = inner ? dynamic_cast<ActionInterval*>(inner->reverse()) : nullptr;
    // The curve is symmetric, so the same ease and rate serve the way back.
    return back ? EaseInOut::create(back, rate) : nullptr;
}

} // namespace engine
