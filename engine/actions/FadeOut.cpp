/*
 * Lowers opacity from full in proportion to progress, ignoring the starting opacity; t = 0.25
 * computes 191.75 and stores 191.
 */
#include "engine/actions/FadeOut.h"

#include "engine/scene/Node.h"

#include "engine/actions/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

void FadeOut::update(float t) {
    if (target) {
        target->setOpacity(static_cast<uint8_t>(255 * (1 - t) + 0.5f));
    }
}

FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(duration); }

} // namespace engine
