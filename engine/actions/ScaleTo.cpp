/*
 * Interpolates each axis on its own from the scale read at start to a fixed end scale. The
 * one-value overload uses the same end for both axes, even if they start unequal.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startScaleX = t->getScaleX();
    startScaleY = t->getScaleY();
}

void ScaleTo::update(float t) {
    if (target) {
        target->setScaleX(startScaleX + (endScaleX - startScaleX) * t);
        target->setScaleY(startScaleY + (endScaleY - startScaleY) * t);
    }
}

} // namespace engine
