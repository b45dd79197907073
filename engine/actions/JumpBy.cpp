/*
 * Adds a parabola per hop to a straight move from the position read at start, and places the
 * target absolutely on each update.
 */
#include "engine/actions/JumpBy.h"

#include "engine/scene/Node.h"

namespace engine {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned jumps) {
    auto* action = new JumpBy(duration, delta, height, jumps);
    action->autorelease();
    return action;
}

void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startPosition = t->getPosition();
}

void JumpBy::update(float t) {
    if (!target) {
        return;
    }
    float hop = 0;
    // Keeps only the fraction within the current hop: with 2 jumps, t = 0.25 gives frac 0.5 and
    // the full height.
    if (jumps > 0 && t < 1) {
        float frac = t * static_cast<float>(jumps);
        frac -= static_cast<float>(static_cast<int>(frac));
        hop = height * 4 * frac * (1 - frac);
    }
    target->setPosition(startPosition + Vec2(delta.x * t, delta.y * t + hop));
}

FiniteTimeAction* JumpBy::reverse() const { return JumpBy::create(duration, -delta, height, jumps); }

} // namespace engine
