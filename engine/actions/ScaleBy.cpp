/*
 * Scales each axis from the value read at start towards that value times its factor: scale 3 with
 * factor 2 is 4.5 halfway.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy(duration, factorX, factorY);
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startScaleX = t->getScaleX();
    startScaleY = t->getScaleY();
}

void ScaleBy::update(float t) {
    if (target) {
        target->setScaleX(startScaleX + (startScaleX * factorX - startScaleX) * t);
        target->setScaleY(startScaleY + (startScaleY * factorY - startScaleY) * t);
    }
}

// Uses reciprocals, so factor 2 becomes 0.5; a zero factor has none and stays 0 to avoid dividing
// by zero.
FiniteTimeAction* ScaleBy::reverse() const {
    return ScaleBy::create(duration, factorX != 0 ? 1 / factorX : 0, factorY != 0 ? 1 / factorY : 0);
}

} // namespace engine
