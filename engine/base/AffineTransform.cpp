/*
 * Bounds, combines and inverts 2D affine transforms, returning new values.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>

namespace engine {

// All four corners are needed because rotation or skew can make any of them the extreme.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p0 = apply(Vec2(r.getMinX(), r.getMinY()));
    Vec2 p1 = apply(Vec2(r.getMaxX(), r.getMinY()));
    Vec2 p2 = apply(Vec2(r.getMinX(), r.getMaxY()));
    Vec2 p3 = apply(Vec2(r.getMaxX(), r.getMaxY()));
    float minX = std::min({p0.x, p1.x, p2.x, p3.x}), maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    float minY = std::min({p0.y, p1.y, p2.y, p3.y}), maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

// Order matters: a translation by 5 after a scale by 2 gives tx = 5, the other way round 10.
AffineTransform AffineTransform::concat(const AffineTransform& in) const {
    return {a * in.a + c * in.b,         b * in.a + d * in.b,         a * in.c + c * in.d,
            b * in.c + d * in.d,         a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

// A transform with zero determinant cannot be undone, so callers get the identity instead.
AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0) {
        return identity();
    }
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace engine
