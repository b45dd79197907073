#pragma once

#include "engine/base/Vec2.h"

// The battle's aiming arithmetic, shared by the archer's shots and the enemies' volleys.
class BattleGeometry {
public:
    BattleGeometry() = delete;

    // Degrees from `from` to `to`, counter-clockwise from pointing right: 90 when the two x are
    // equal, 180 more when `to` is to the left.
    static float angleBetween(const engine::Vec2& from, const engine::Vec2& to);
    // Where the line from `start` through `target` leaves the screen at its left (target to the
    // left of start) or right edge; the target itself for a vertical line.
    static engine::Vec2 screenEdgePoint(const engine::Vec2& start, const engine::Vec2& target);
    // The point turned about the centre by the angle (degrees, counter-clockwise).
    static engine::Vec2 rotateAbout(const engine::Vec2& point, const engine::Vec2& centre, float degrees);
};
