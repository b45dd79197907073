/*
 * Drives a progress bar linearly between two fixed percentages, without reading its current one;
 * reverse() swaps the two ends.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/widgets/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

void ProgressFromTo::update(float t) {
    // The cast gives null for a null or non-bar target, making the update do nothing.
    if (auto* bar = dynamic_cast<ProgressTimer*>(target)) {
        bar->ProgressTimer::setPercentage(from + (to - from) * t);
    }
}

FiniteTimeAction* ProgressFromTo::reverse() const { return ProgressFromTo::create(duration, to, from); }

} // namespace engine
