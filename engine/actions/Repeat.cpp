/*
 * Maps overall progress onto consecutive runs of one inner action, stopping and restarting it at
 * each boundary.
 */
#include "engine/actions/Repeat.h"

#include "engine/scene/Node.h"

#include <cassert>

namespace engine {

Repeat::Repeat(FiniteTimeAction* action, unsigned n)
    : ActionInterval(action ? action->getDuration() * static_cast<float>(n) : 0), inner(action), times(n) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    assert(action && "Repeat: action is null");
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    completed = 0;
    if (inner && times > 0) {
        inner->startWithTarget(t);
    }
}

void Repeat::stop() {
    // After the last run update() has already stopped the inner action, so it is not stopped
    // twice.
    if (inner && completed < times) {
        inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!inner || times == 0 || !target) {
        return;
    }
    // The inner update may drop the last outside reference to this action, whose members are read
    // afterwards.
    RefPtr<Repeat> keepAlive(this);
    const double cycles = t >= 1 ? times : static_cast<double>(t) * times;
    // Finishes every run now due: with 3 runs, t = 0.5 gives 1.5 cycles, so one run ends and the
    // next gets 0.5.
    while (completed < times && cycles + kTimeEpsilon >= completed + 1) {
        inner->update(1);
        if (isCancelled() || !target) {
            return;
        }
        inner->stop();
        ++completed;
        if (completed < times) {
            inner->startWithTarget(target);
        }
    }
    if (completed < times) {
        inner->update(static_cast<float>(cycles - completed));
    }
}

FiniteTimeAction* Repeat::reverse() const {
    FiniteTimeAction* back = inner ? inner->reverse() : nullptr;
    return back ? Repeat::create(back, times) : nullptr;
}

} // namespace engine
