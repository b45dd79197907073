/*
 * Keeps one cairo ARGB32 surface with a drawing context on it and turns the finished pixels into
 * other forms. Drawing goes through the context; greyOut rewrites the pixels in place, while rgba,
 * png and jpeg read them and return new byte vectors. Code that touches or encodes the pixels
 * flushes the surface first. Each pixel is a native-endian 32-bit word with alpha in the top byte
 * and colour premultiplied by it.
 */
#include "tools/assetgen/Canvas.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>

namespace assetgen {

Canvas::Canvas(int width, int height) : w(width), h(height) {
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(image);
}

void Canvas::greyOut() {
    // Cairo may hold drawing back, so the flush has to come before the pixels are read. The
    // mark_dirty after the loop tells cairo that they were changed without it.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            double r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Premultiplied: the grey stays premultiplied as long as it is a mix of channels and alpha.
            double lum = 0.3 * r + 0.59 * g + 0.11 * b;
            // Opaque white gives 255 * 0.55 + 255 * 0.33 = 224.4, stored as 224, and opaque black
            // gives 84. The cap at alpha keeps the premultiplied rule that no channel exceeds
            // alpha.
            double v = std::min<double>(a, lum * 0.55 + a * 0.33);
            auto c = static_cast<uint32_t>(v + 0.5);
            row[x] = (a << 24) | (c << 16) | (c << 8) | c;
        }
    }
    cairo_surface_mark_dirty(image);
}

std::vector<uint8_t> Canvas::rgba() const {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                uint32_t v = (p >> (16 - 8 * c)) & 0xff;
                // Undoes the premultiplication with rounding: v = 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. Alpha 0 would divide by zero, so its colour becomes 0.
                o[c] = static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a));
            }
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::vector<uint8_t> Canvas::png() const {
    std::vector<uint8_t> out;
    cairo_surface_flush(image);
    cairo_surface_write_to_png_stream(image, appendBytes, &out);
    return out;
}

std::vector<uint8_t> Canvas::jpeg(int quality) const {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);

    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null makes libjpeg allocate the buffer and grow it as needed; the caller then
    // owns it and releases it with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first, and the quality call adjusts
    // tables that the defaults create.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (info.next_scanline < info.image_height) {
        const auto* src = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            // Premultiplied over black is the premultiplied value itself.
            row[x * 3 + 0] = static_cast<uint8_t>((src[x] >> 16) & 0xff);
            row[x * 3 + 1] = static_cast<uint8_t>((src[x] >> 8) & 0xff);
            row[x * 3 + 2] = static_cast<uint8_t>(src[x] & 0xff);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress, so the copy waits until here.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace assetgen
