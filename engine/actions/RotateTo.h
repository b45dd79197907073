#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Turns the target to an angle (degrees, clockwise) over the duration, the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float angle) : ActionInterval(duration), endAngle(angle) {}

    float endAngle;       // final rotation
    float startAngle = 0; // rotation at start, normalised
    float deltaAngle = 0; // shortest turn to the end
};

} // namespace engine
