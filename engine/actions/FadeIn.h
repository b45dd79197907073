#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Fades the target from transparent to opaque.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    explicit FadeIn(float duration) : ActionInterval(duration) {}
};

} // namespace engine
