/*
 * Turns the target from the rotation read at start by a fixed amount. The amount is not reduced to
 * one turn, so 720 degrees makes two full turns.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* action = new RotateBy(duration, deltaAngle);
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startAngle = t->getRotation();
}

void RotateBy::update(float t) {
    if (target) {
        target->setRotation(startAngle + deltaAngle * t);
    }
}

FiniteTimeAction* RotateBy::reverse() const { return RotateBy::create(duration, -deltaAngle); }

} // namespace engine
