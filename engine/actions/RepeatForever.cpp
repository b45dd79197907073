#include "engine/actions/RepeatForever.h"

#include "engine/scene/Node.h"

#include <cassert>

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    assert(action && "RepeatForever: action is null");
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner) {
        inner->startWithTarget(t);
    }
}

void RepeatForever::step(float dt) {
    if (!inner || !target) {
        return;
    }
    // No self-retain: the action manager holds every action it steps until its update ends, even
    // one removed from inside this step.
    inner->step(dt);
    if (isCancelled() || !target) {
        return;
    }
    if (inner->isDone()) {
        double overshoot = inner->getElapsed() - inner->getDuration();
        inner->stop();
        inner->startWithTarget(target);
        if (overshoot > kTimeEpsilon && inner->getDuration() > 0) {
            inner->step(static_cast<float>(overshoot));
        }
    }
}

FiniteTimeAction* RepeatForever::reverse() const {
    auto* back = inner ? dynamic_cast<ActionInterval*>(inner->reverse()) : nullptr;
    return back ? RepeatForever::create(back) : nullptr;
}

} // namespace engine
