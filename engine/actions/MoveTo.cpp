/*
 * Interpolates from the position read at start to a fixed end, so restarting from elsewhere
 * changes the path but not the destination.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo(duration, position);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startPosition = t->getPosition();
}

void MoveTo::update(float t) {
    if (target) {
        target->setPosition(startPosition + (endPosition - startPosition) * t);
    }
}

} // namespace engine
