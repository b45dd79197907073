#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action spread over its duration. Each step adds the frame time; progress is elapsed ÷
// duration, so a 0.1 s action started before a frame completes at the sixth 1/60 s step. A
// zero-length action completes at its first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed; }

    // Tolerance for "elapsed reached the duration" so summed 1/60 s steps land exactly.
    static constexpr double kTimeEpsilon = 1e-6;

protected:
    ActionInterval() = default;
    explicit ActionInterval(float d) { duration = d > 0 ? d : 0; }
    bool initWithDuration(float d);

private:
    double elapsed = 0; // seconds since start
};

} // namespace engine
