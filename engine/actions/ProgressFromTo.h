#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Moves a progress bar's percentage from one value to another. It sets the bar's own percentage
// directly (subclasses that add behaviour to their percentage setter are not involved).
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    ProgressFromTo(float duration, float f, float to) : ActionInterval(duration), from(f), to(to) {}

    float from; // percentage at start
    float to;   // percentage at the end
};

} // namespace engine
