/*
 * Raises opacity in proportion to progress whatever it was at the start; adding 0.5 rounds to
 * nearest, so t = 0.5 stores 128.
 */
#include "engine/actions/FadeIn.h"

#include "engine/scene/Node.h"

#include "engine/actions/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

void FadeIn::update(float t) {
    if (target) {
        target->setOpacity(static_cast<uint8_t>(255 * t + 0.5f));
    }
}

FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(duration); }

} // namespace engine
