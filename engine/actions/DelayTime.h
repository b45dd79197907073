#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Waits for its duration; used between the steps of a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

} // namespace engine
