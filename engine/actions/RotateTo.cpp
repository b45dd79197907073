/*
 * Picks the shorter turn when started, then interpolates along it.
 */
#include "engine/actions/RotateTo.h"

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float angle) {
    auto* action = new RotateTo(duration, angle);
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startAngle = t->getRotation();
    while (startAngle > 180) {
        startAngle -= 360;
    }
    while (startAngle < -180) {
        startAngle += 360;
    }
    // Starting at 350 (now -10) with end 20 turns by 30. From 170 to -170 it turns by 20 and
    // finishes at 190, not -170.
    deltaAngle = endAngle - startAngle;
    while (deltaAngle > 180) {
        deltaAngle -= 360;
    }
    while (deltaAngle < -180) {
        deltaAngle += 360;
    }
}

void RotateTo::update(float t) {
    if (target) {
        target->setRotation(startAngle + deltaAngle * t);
    }
}

} // namespace engine
