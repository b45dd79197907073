/*
 * Supplies defaults that leave the node alone and report done at once; starting again clears an
 * earlier cancellation.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* t) {
    originalTarget = t;
    target = t;
    cancelled = false;
}

void Action::stop() { target = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

} // namespace engine
