/*
 * Builds premultiplied pixel images from straight-alpha input in two layouts, packed words and
 * separate bytes. Both converters get their zeroed storage from blank(), pass each pixel through
 * one rounding function and note whether the picture is wholly opaque. Null input or a size that
 * is not positive gives an empty image.
 */
#include "hosts/desktop/PixelImage.h"

namespace {

uint32_t premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    if (a == 255) {
        return 0xff000000u | (r << 16) | (g << 8) | b;
    }
    if (a == 0) {
        return 0;
    }
    // Adding 127 rounds to nearest: channel 200 at alpha 128 is (25600 + 127) / 255 = 100.
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale(r) << 16) | (scale(g) << 8) | scale(b);
}

} // namespace

PixelImage PixelImage::blank(int width, int height) {
    PixelImage image;
    if (width <= 0 || height <= 0) {
        return image;
    }
    image.width = width;
    image.height = height;
    // Multiplied as size_t so that large sides do not overflow int; the extra pixel is the spare
    // one for neighbour reads.
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) + 1, 0);
    return image;
}

PixelImage PixelImage::fromArgb(const void* pixels, int width, int height, int pitch) {
    if (!pixels) {
        return PixelImage();
    }
    PixelImage image = blank(width, height);
    if (image.empty()) {
        return image;
    }
    // ANDing the alphas leaves 0xff only if each of them is 255; one lower alpha clears a bit for
    // good.
    uint32_t alphaAll = 0xff;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                           static_cast<ptrdiff_t>(y) * pitch);
        uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = in[x];
            const uint32_t a = p >> 24;
            alphaAll &= a;
            out[x] = premultiplied(a, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    }
    image.opaque = alphaAll == 0xff;
    return image;
}

PixelImage PixelImage::fromRgbaBytes(const uint8_t* bytes, int width, int height, int pitch) {
    if (!bytes) {
        return PixelImage();
    }
    PixelImage image = blank(width, height);
    if (image.empty()) {
        return image;
    }
    uint32_t alphaAll = 0xff;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = bytes + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x, in += 4) {
            alphaAll &= in[3];
            out[x] = premultiplied(in[3], in[0], in[1], in[2]);
        }
    }
    image.opaque = alphaAll == 0xff;
    return image;
}
