/*
 * Moves the target along a straight line from the position read at start. Each update sets an
 * absolute position, so outside moves made meanwhile are overwritten.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startPosition = t->getPosition();
}

void MoveBy::update(float t) {
    if (target) {
        target->setPosition(startPosition + delta * t);
    }
}

FiniteTimeAction* MoveBy::reverse() const { return MoveBy::create(duration, -delta); }

} // namespace engine
