#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelImage;

// A corner of a triangle the rasteriser draws: frame pixels (x right, y down), the picture's
// coordinates (0..1 across it, v down) and a straight-alpha colour the picture is multiplied by.
struct RasterVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
};

// Pixels [x0, x1) x [y0, y1) of the frame.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool contains(const PixelRect& o) const {
        return o.empty() || (o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    PixelRect intersected(const PixelRect& o) const;
};

// Draws textured and coloured triangles into a frame of 32-bit pixels (0xAARRGGBB, as ARGB8888
// and XRGB8888 lay them out) on the CPU, each pixel written once per triangle that covers it.
//
// A pixel belongs to a triangle when its centre is inside, or on a top or left edge (positions
// are snapped to 1/256 pixel first), so triangles sharing an edge neither leave a seam nor draw a
// pixel twice. Pictures are sampled bilinearly at the pixel centre and clamped to the part of the
// picture the triangle maps, as a GPU clamps to a texture's edge. Pictures are premultiplied
// (PixelImage); what is drawn blends over the frame (source + frame x (1 - source alpha)), and a
// draw that is opaque throughout (an opaque picture or a colour at full alpha) is stored without
// blending. Pairs of triangles that make an upright rectangle (nearly every picture) are drawn as
// one rectangle, row by row, with each picture row filtered once for the rows that share it.
class Rasterizer {
public:
    // Where drawing goes; `pitch` is in pixels. The clip is reset to the whole target.
    void setTarget(uint32_t* pixels, int width, int height, int pitch);
    // Only pixels inside `clip` (within the target) are drawn from now on.
    void setClip(const PixelRect& clip);
    void clearClip();
    // Every pixel inside the clip set to the opaque colour 0xRRGGBB.
    void clear(uint32_t rgb);
    // Triangles, three vertices each, painted with the picture multiplied by the vertex colours,
    // or with the vertex colours alone when `image` is null.
    void drawTriangles(const PixelImage* image, const RasterVertex* vertices, size_t count);

    // The pixels an upright rectangle with these frame edges covers under the fill rule.
    static PixelRect coveredPixels(float left, float top, float right, float bottom);
    // When the six vertices are two triangles that together make exactly an upright rectangle
    // with one colour, and the picture runs along its sides (upright, maybe mirrored, not turned):
    // true, with its frame edges and the picture coordinates at its left, right, top and bottom.
    struct UprightQuad {
        float left, top, right, bottom;     // frame pixels
        float uLeft, uRight, vTop, vBottom; // picture coordinates along the edges
    };
    static bool uprightQuad(const RasterVertex* six, UprightQuad& quad);

private:
    // How a drawn pixel is put into the frame.
    enum class Write { Store, Blend };
    // How the picture's pixel is multiplied by the draw's colour.
    enum class Tint { None, Alpha, Colour };
    struct Paint;   // a draw's picture, colour and write mode
    struct Sampler; // bilinear reads of a picture within bounds
    // Pixels of one row of a triangle and the picture positions (16.16 texels) along them.
    struct Span {
        uint32_t* out;
        int count;
        int64_t s, t;   // at the first pixel
        int64_t ds, dt; // from one pixel to the next
    };

    void drawQuad(const PixelImage* image, const UprightQuad& quad, const RasterVertex& colour);
    void drawTriangle(const PixelImage* image, const RasterVertex& a, const RasterVertex& b,
                      const RasterVertex& c);
    void fillRect(const PixelRect& rect, const Paint& paint);
    void drawQuadRows(const PixelImage& image, const PixelRect& rect, const UprightQuad& quad,
                      const Paint& paint);
    template <Write W, Tint T>
    void writeRow(uint32_t* out, const uint32_t* in, int count, const Paint& paint);
    template <Write W, Tint T>
    void writeRowLerp(uint32_t* out, const uint32_t* upper, const uint32_t* lower, uint32_t weight, int count,
                      const Paint& paint);
    void filterRow(const PixelImage& image, int sourceRow, uint32_t* out, int count);
    template <Write W, Tint T>
    static void texturedSpan(const Span& span, const Sampler& sampler, const Paint& paint);

    uint32_t* target = nullptr; // the frame's pixels
    int width = 0;
    int height = 0;
    int pitch = 0;  // pixels from one row to the next
    PixelRect clip; // within the target
    // Scratch reused from draw to draw: per column of a rectangle, the picture column it reads with
    // its right-hand neighbour and their weights (256 - w in the low 16 bits, w in the high);
    // two picture rows filtered to the rectangle's width.
    std::vector<int32_t> columnFirst;
    std::vector<uint32_t> columnWeights;
    std::vector<uint32_t> filteredRows[2];
    int filteredRowOf[2] = {-1, -1};
};
