#pragma once

#include "engine/base/Rect.h"

namespace engine {
class Node;
} // namespace engine

// The rectangles of the battle's hit tests.
class HitRects {
public:
    HitRects() = delete;

    // The node's box in visible-area coordinates for a centred anchor: its position plus the
    // visible origin, less half its unscaled content size. Scale and rotation are ignored. An
    // empty rectangle for no node.
    static engine::Rect getRect(const engine::Node* node);
    // Grows the rectangle about its centre by the fraction fx of its width and fy of its height
    // (negative fractions shrink it).
    static engine::Rect resizeRect(const engine::Rect& rect, float fx, float fy);
};
