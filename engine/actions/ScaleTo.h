#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Scales the target to a scale over the duration.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endScaleX(sx), endScaleY(sy) {}

    float endScaleX, endScaleY;           // final scale
    float startScaleX = 1, startScaleY = 1; // scale at start
};

} // namespace engine
