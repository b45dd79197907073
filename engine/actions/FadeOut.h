#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Fades the target from opaque to transparent.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    explicit FadeOut(float duration) : ActionInterval(duration) {}
};

} // namespace engine
