/*
 * Two small colour values that compare channel by channel and can be built at compile time. They
 * do not convert into each other, so alpha has to be supplied explicitly.
 */
#pragma once

#include <cstdint>

namespace engine {

// An opaque colour, three 8-bit channels.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
};

// A colour with alpha, four 8-bit channels.
struct Color4B {
    // Unlike Color3B, which starts white, the default is zero in every channel. Equality includes
    // alpha, so {0, 0, 0, 0} differs from {0, 0, 0, 255}.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

} // namespace engine
