#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A transparent ARGB picture being drawn with cairo, and its encodings.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return cr; }
    cairo_surface_t* surface() const { return image; }
    int width() const { return w; }
    int height() const { return h; }

    // Turns the picture into its disabled look: desaturated and washed towards a light grey.
    void greyOut();
    // Straight-alpha RGBA rows, top row first (what PNG and atlas pages hold).
    std::vector<uint8_t> rgba() const;

    // PNG bytes with no time stamp or other varying chunk.
    std::vector<uint8_t> png() const;
    // Baseline JPEG bytes at a fixed quality; transparent parts are composited on black.
    std::vector<uint8_t> jpeg(int quality) const;

private:
    int w;                   // pixels
    int h;                   // pixels
    cairo_surface_t* image;  // ARGB32, premultiplied
    cairo_t* cr;             // drawing context on `image`
};

} // namespace assetgen
