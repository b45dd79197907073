#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as the software rasteriser reads it: 32-bit pixels 0xAARRGGBB with premultiplied
// alpha, rows top to bottom, no padding. Premultiplied texels filter without dark or light fringes
// along transparent edges and blend with one multiply a channel.
struct PixelImage {
    int width = 0;
    int height = 0;
    // width * height, and one spare at the end: a pixel and its right-hand neighbour are read
    // together, even at the last pixel (where the neighbour gets no weight).
    std::vector<uint32_t> pixels;
    bool opaque = false; // every pixel's alpha is 255: the picture hides what is under it

    bool empty() const { return width <= 0 || height <= 0; }
    const uint32_t* row(int y) const {
        return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }

    // Transparent black pixels of this size.
    static PixelImage blank(int width, int height);
    // From straight-alpha 0xAARRGGBB words (an SDL ARGB8888 surface); `pitch` is in bytes.
    static PixelImage fromArgb(const void* pixels, int width, int height, int pitch);
    // From straight-alpha R, G, B, A bytes (a rasterised label); `pitch` is in bytes.
    static PixelImage fromRgbaBytes(const uint8_t* bytes, int width, int height, int pitch);
};
