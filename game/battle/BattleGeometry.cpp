/*
 * Does stateless arithmetic on points: a line's angle, where it meets a side edge of the screen,
 * and a turn about a centre.
 */
#include "game/battle/BattleGeometry.h"

#include "game/battle/BattleLayout.h"

#include <cmath>

using engine::Vec2;

namespace {
constexpr double kPi = 3.14159265358979323846;
} // namespace

float BattleGeometry::angleBetween(const Vec2& from, const Vec2& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    if (dx == 0) {
        return 90;
    }
    double angle = std::atan((static_cast<double>(to.y) - from.y) / dx) * 180.0 / kPi;
    // The arc tangent stays within -90 to 90: from (0, 0) to (-1, 1) it gives -45, corrected here
    // to 135.
    if (to.x < from.x) {
        angle += 180;
    }
    return static_cast<float>(angle);
}

Vec2 BattleGeometry::screenEdgePoint(const Vec2& start, const Vec2& target) {
    const float dx = target.x - start.x;
    // A vertical line never reaches a side edge: it ends at the target.
    if (dx == 0) {
        return target;
    }
    // Signed run from start to the edge. With start (100, 50), target (200, 100) and width 500, d
    // is 400 and y is 250.
    const float d = start.x > target.x ? -start.x : BattleLayout::visibleSize().width - start.x;
    return Vec2(start.x + d, start.y + (target.y - start.y) * d / dx);
}

Vec2 BattleGeometry::rotateAbout(const Vec2& point, const Vec2& centre, float degrees) {
    const double radians = degrees * kPi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    return Vec2(static_cast<float>(centre.x + dx * c - dy * s), static_cast<float>(centre.y + dx * s + dy * c));
}
