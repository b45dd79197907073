/*
 * A small colour value with helpers that return changed copies, and a palette of named colours
 * built from hex numbers. The helpers don't clamp, so amounts outside 0..1 can push a channel out
 * of range.
 */
#pragma once

#include <cstdint>

namespace assetgen {

// A colour with alpha, channels 0..1, as cairo takes them.
struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;

    // Each byte is divided by 255: 0xa86b32 gives 168, 107 and 50, so about 0.66, 0.42 and 0.20.
    static Rgb hex(uint32_t rrggbb, double alpha = 1) {
        return {((rrggbb >> 16) & 0xff) / 255.0, ((rrggbb >> 8) & 0xff) / 255.0, (rrggbb & 0xff) / 255.0, alpha};
    }
    // Scales towards black and keeps the alpha: 0.25 turns a channel of 0.8 into 0.6.
    Rgb darker(double amount) const { return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a}; }
    // Closes part of the gap to white: 0.25 turns 0.8 into 0.85.
    Rgb lighter(double amount) const {
        return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
    }
    // t = 0 gives this colour and t = 1 the other; alpha is blended as well.
    Rgb mix(const Rgb& other, double t) const {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
    }
    Rgb alpha(double value) const { return {r, g, b, value}; }
};

// The palette of the art direction, shared by pictures and skeleton parts.
namespace palette {
// inline const gives all source files that include this header one shared object per colour.
inline const Rgb outline = Rgb::hex(0x2a1c12);
inline const Rgb grass = Rgb::hex(0x6ba34a);
inline const Rgb grassDark = Rgb::hex(0x4e7f35);
inline const Rgb stone = Rgb::hex(0x8c8c8c);
inline const Rgb stoneDark = Rgb::hex(0x5e5e5e);
inline const Rgb wood = Rgb::hex(0xa86b32);
inline const Rgb woodDark = Rgb::hex(0x6e4420);
inline const Rgb gold = Rgb::hex(0xe8b33a);
inline const Rgb coin = Rgb::hex(0xffd23f);
inline const Rgb parchment = Rgb::hex(0xf1dfb0);
inline const Rgb parchmentDark = Rgb::hex(0xd9bf86);
inline const Rgb fire = Rgb::hex(0xff8a1e);
inline const Rgb ice = Rgb::hex(0x7fe3ff);
inline const Rgb frost = Rgb::hex(0x9fd8f0);
inline const Rgb steel = Rgb::hex(0xb8c2cc);
inline const Rgb skin = Rgb::hex(0xe8b48a);
inline const Rgb footman = Rgb::hex(0x5577aa);
inline const Rgb knight = Rgb::hex(0xb03030);
inline const Rgb giant = Rgb::hex(0x7a8a3a);
inline const Rgb mace = Rgb::hex(0x6a3d8f);
inline const Rgb wizard = Rgb::hex(0x7b4fc9);
inline const Rgb thrackus = Rgb::hex(0x6b4a2b);
inline const Rgb gem = Rgb::hex(0x3fb7e8);
inline const Rgb heart = Rgb::hex(0xd8343c);
inline const Rgb leaf = Rgb::hex(0x3f9a3a);
inline const Rgb white = Rgb::hex(0xffffff);
inline const Rgb black = Rgb::hex(0x000000);
} // namespace palette

} // namespace assetgen
