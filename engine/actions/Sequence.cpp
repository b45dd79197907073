/*
 * Turns overall progress into seconds and plays the steps back to back on that timeline. Starting
 * only rewinds the state; the first update starts the first step. update() handles a frame that
 * stays inside the running step, and advance() handles starting and finishing steps. Both rely on
 * current and currentStart describing the same step.
 */
#include "engine/actions/Sequence.h"

#include "engine/scene/Node.h"

#include <cassert>

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        assert(action && "Sequence: null step");
        if (action) {
            sequence->steps.emplace_back(action);
            total += action->getDuration();
        }
    }
    sequence->initWithDuration(static_cast<float>(total));
    sequence->autorelease();
    return sequence;
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current = -1;
    currentStart = 0;
}

// Steps start only when reached, so each one reads the target's state as the steps before it left
// it.
void Sequence::startStep(size_t index) {
    current = static_cast<long>(index);
    steps[index]->startWithTarget(target);
}

void Sequence::stop() {
    if (current >= 0 && static_cast<size_t>(current) < steps.size()) {
        steps[static_cast<size_t>(current)]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (steps.empty() || !target) {
        return;
    }
    const double now = static_cast<double>(t) * duration;
    // Most frames stay inside the running step: the same sums as in advance(), without its loop.
    if (current >= 0 && t < 1 && !isCancelled()) {
        FiniteTimeAction* step = steps[static_cast<size_t>(current)];
        // The exact opposite of the finishing test in advance(), so a step that is due to end
        // falls through to it.
        if (now + kTimeEpsilon < currentStart + step->getDuration()) {
            double local = step->getDuration() > 0 ? (now - currentStart) / step->getDuration() : 1;
            step->update(static_cast<float>(local < 0 ? 0 : local));
            return;
        }
    }
    advance(t, now);
}

void Sequence::advance(float t, double now) {
    // No self-retain: whoever steps the sequence holds it (the action manager keeps removed actions
    // until its update ends), and the steps are held by `steps`, which never changes after create.
    if (current < 0) {
        startStep(0);
        currentStart = 0;
    }
    while (!isCancelled()) {
        auto index = static_cast<size_t>(current);
        FiniteTimeAction* step = steps[index];
        const double end = currentStart + step->getDuration();
        const bool last = index + 1 == steps.size();
        // At t = 1 all remaining steps finish, even if rounding leaves now just short of their
        // end.
        if (t >= 1 || now + kTimeEpsilon >= end) {
            step->update(1);
            // The final update may have cancelled the sequence or cleared its target, so neither
            // this step nor the next is touched.
            if (isCancelled() || !target) {
                return;
            }
            step->stop();
            if (last) {
                return;
            }
            // The next step starts at the planned end, not at now, so late frames add no drift.
            // With steps of 1 and 2 seconds, now = 1.5 finishes the first and gives the second
            // 0.25.
            currentStart = end;
            startStep(index + 1);
            continue;
        }
        // The epsilon can start a step slightly early, making local negative, hence the clamp to
        // 0.
        double local = step->getDuration() > 0 ? (now - currentStart) / step->getDuration() : 1;
        step->update(static_cast<float>(local < 0 ? 0 : local));
        return;
    }
}

FiniteTimeAction* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) {
            return nullptr;
        }
        reversed.push_back(back);
    }
    return Sequence::create(reversed);
}

} // namespace engine
