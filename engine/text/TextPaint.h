#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

#include <cstdint>

namespace engine {

// How a laid-out label is coloured when it is turned into pixels. The outline's width is part of
// the style; its colour is here.
struct TextPaint {
    Color3B fillColor = Color3B::white();
    uint8_t opacity = 255;          // applied to the whole label (fill, outline and shadow together)
    Color3B outlineColor = Color3B::black();
    bool shadow = false;            // a black drop shadow under everything
    Vec2 shadowOffset{3, 3};        // points to the right (x) and DOWN the screen (y), the way the
                                    // game gives it: (3, 3) puts the shadow below and to the right
    uint8_t shadowOpacity = 255;
    float shadowBlur = 1;           // blur radius in points, 0 = hard edge
    bool clipToBox = false;         // cut off whatever lies outside a set dimensions box
};

} // namespace engine
