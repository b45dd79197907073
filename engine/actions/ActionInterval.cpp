/*
 * Turns frame times into progress: step() sums them and passes a fraction to update(), and
 * isDone() applies the same tolerance to the sum.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float d) {
    duration = d > 0 ? d : 0;
    elapsed = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    elapsed = 0;
}

void ActionInterval::step(float dt) {
    elapsed += dt > 0 ? dt : 0;
    float t = 1;
    // Otherwise t stays exactly 1, so the last update lands on the end and a zero duration never
    // divides.
    if (duration > 0 && elapsed + kTimeEpsilon < duration) {
        t = static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
    }
    update(t);
}

bool ActionInterval::isDone() const { return elapsed + kTimeEpsilon >= duration; }

} // namespace engine
