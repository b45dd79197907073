/*
 * Plain value type for extents, usable in constant expressions.
 */
#pragma once

namespace engine {

// A width and height in points.
struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    // Compares exactly, without tolerance; a NaN width or height makes a size unequal even to
    // itself.
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

} // namespace engine
