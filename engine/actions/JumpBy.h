#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Moves the target by a vector in a number of parabolic hops of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    JumpBy(float duration, const Vec2& d, float h, unsigned n)
        : ActionInterval(duration), delta(d), height(h), jumps(n) {}

    Vec2 delta;         // total movement
    float height;       // height of each hop
    unsigned jumps;     // number of hops
    Vec2 startPosition; // target position at start
};

} // namespace engine
