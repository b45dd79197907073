#pragma once

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <cstdint>
#include <vector>

namespace engine {

// A label turned into pixels: RGBA8 with straight (not premultiplied) alpha, rows top to bottom.
// `origin` and `size` place the picture relative to the label's content box, in points, so a
// renderer draws it over the rectangle (origin, size) of the box's own space whatever the pixel
// density it was made at.
struct TextImage {
    int width = 0;               // in pixels
    int height = 0;              // in pixels
    std::vector<uint8_t> pixels; // width * height * 4 bytes
    Vec2 origin;                 // lower-left corner relative to the content box's lower-left
    Size size;                   // extent in points (pixels / pixels-per-point)

    bool empty() const { return width == 0 || height == 0; }
    // The pixel in column x of row y, counted from the top; transparent black outside the image.
    Color4B at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

} // namespace engine
