/*
 * Evaluates a cubic curve separately for x and y, beginning at 0, and adds the result to the
 * position recorded at start, so updates need a start first.
 */
#include "engine/actions/BezierBy.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// At t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
} // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy(duration, config);
    action->autorelease();
    return action;
}

void BezierBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startPosition = t->getPosition();
}

void BezierBy::update(float t) {
    if (!target) {
        return;
    }
    float x = bezierAt(0, config.controlPoint1.x, config.controlPoint2.x, config.endPosition.x, t);
    float y = bezierAt(0, config.controlPoint1.y, config.controlPoint2.y, config.endPosition.y, t);
    target->setPosition(startPosition + Vec2(x, y));
}

FiniteTimeAction* BezierBy::reverse() const {
    // Measures the path from its end and swaps the control points: end (10, 0) with controls (2,
    // 5) and (8, 5) becomes end (-10, 0) with (-2, 5) and (-8, 5).
    BezierConfig back;
    back.endPosition = -config.endPosition;
    back.controlPoint1 = config.controlPoint2 - config.endPosition;
    back.controlPoint2 = config.controlPoint1 - config.endPosition;
    return BezierBy::create(duration, back);
}

} // namespace engine
