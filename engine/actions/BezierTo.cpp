/*
 * Turns an absolute path into offsets at each start, then leaves the motion to BezierBy.
 */
#include "engine/actions/BezierTo.h"

#include "engine/scene/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo(duration, config);
    action->autorelease();
    return action;
}

void BezierTo::startWithTarget(Node* t) {
    BezierBy::startWithTarget(t);
    // Needs the startPosition the base call just recorded; subtracting from the untouched copy
    // keeps restarts correct.
    config.endPosition = absolute.endPosition - startPosition;
    config.controlPoint1 = absolute.controlPoint1 - startPosition;
    config.controlPoint2 = absolute.controlPoint2 - startPosition;
}

} // namespace engine
