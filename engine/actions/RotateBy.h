#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Turns the target by an angle (degrees, clockwise) over the duration.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    RotateBy(float duration, float angle) : ActionInterval(duration), deltaAngle(angle) {}

    float deltaAngle;        // total turn
    float startAngle = 0;    // target rotation at start
};

} // namespace engine
