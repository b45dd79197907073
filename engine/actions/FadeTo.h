#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

#include <cstdint>

namespace engine {

// Changes the target's opacity to a value over the duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    FadeTo(float duration, uint8_t o) : ActionInterval(duration), toOpacity(o) {}

    uint8_t toOpacity;         // final opacity
    uint8_t fromOpacity = 255; // opacity at start
};

} // namespace engine
