/*
 * Makes and resizes axis-aligned rectangles from a node's position and size, keeping no state
 * between calls.
 */
#include "game/shell/HitRects.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using engine::Rect;
using engine::Vec2;

Rect HitRects::getRect(const engine::Node* node) {
    if (!node) {
        return Rect();
    }
    engine::Director* director = engine::Director::current();
    const Vec2 origin = director ? director->getVisibleOrigin() : Vec2();
    const engine::Size& size = node->getContentSize();
    return Rect(node->getPositionX() + origin.x - 0.5f * size.width,
                node->getPositionY() + origin.y - 0.5f * size.height, size.width, size.height);
}

Rect HitRects::resizeRect(const Rect& rect, float fx, float fy) {
    const float width = rect.size.width;
    const float height = rect.size.height;
    return Rect(rect.getMinX() - fx * width * 0.5f, rect.getMinY() - fy * height * 0.5f, (fx + 1) * width,
                (fy + 1) * height);
}
