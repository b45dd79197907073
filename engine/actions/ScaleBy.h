#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Multiplies the target's scale by a factor over the duration.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    ScaleBy(float duration, float fx, float fy) : ActionInterval(duration), factorX(fx), factorY(fy) {}

    float factorX, factorY;                 // multipliers
    float startScaleX = 1, startScaleY = 1; // scale at start
};

} // namespace engine
