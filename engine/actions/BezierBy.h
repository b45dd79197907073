#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// The end point and two control points of a cubic Bézier path.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Moves the target along a cubic Bézier path relative to where it starts.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The same path travelled back: the node returns to where this action started it.
    FiniteTimeAction* reverse() const override;

protected:
    BezierBy(float duration, const BezierConfig& c) : ActionInterval(duration), config(c) {}

    BezierConfig config; // path relative to the start (for BezierTo: absolute until start)
    Vec2 startPosition;  // target position at start
};

} // namespace engine
