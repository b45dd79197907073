/*
 * Wraps another action and feeds it bent progress. The inner action is started, updated and
 * stopped from here but never stepped, so this wrapper's clock alone sets the pace.
 */
#include "engine/actions/EaseIn.h"

#include "engine/actions/EaseOut.h"
#include "engine/scene/Node.h"

#include <cassert>
#include <cmath>

namespace engine {

EaseIn::EaseIn(ActionInterval* action, float r)
    : ActionInterval(action ? action->getDuration() : 0), inner(action), rate(r) {}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    assert(action && "EaseIn: action is null");
    auto* ease = new EaseIn(action, rate);
    ease->autorelease();
    return ease;
}

void EaseIn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner) {
        inner->startWithTarget(t);
    }
}

void EaseIn::stop() {
    if (inner) {
        inner->stop();
    }
    ActionInterval::stop();
}

void EaseIn::update(float t) {
    if (inner) {
        // With rate 2, half the time gives 0.25 of the progress.
        inner->update(std::pow(t, rate));
    }
}

FiniteTimeAction* EaseIn::reverse() const {
    // Null when the inner action has no reverse, as with BezierTo.
    auto* back = inner ? dynamic_cast<ActionInterval*>(inner->reverse()) : nullptr;
    return back ? EaseOut::create(back, rate) : nullptr;
}

} // namespace engine
