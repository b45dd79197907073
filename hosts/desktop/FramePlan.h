#pragma once

#include "hosts/desktop/Rasterizer.h"

#include <cstddef>
#include <vector>

// What one frame draws, in painter's order and frame pixels, and which of it is hidden by opaque
// draws that come later: a draw inside the opaque rectangle of a later one is skipped, and one
// whose top, bottom, left or right part lies under a later opaque draw that spans it is drawn
// without that part (its scissor). When opaque draws cover the whole frame, the frame needs no
// clearing first. Nothing that shows is changed: only pixels a later draw overwrites are left out.
class FramePlan {
public:
    // At most this many opaque rectangles are remembered while looking back; the largest stay.
    static constexpr size_t kMaxCovers = 8;

    struct Item {
        size_t paint = 0;           // what the caller paints it with (its own numbering)
        bool opaquePicture = false; // every pixel of what it paints with is opaque
        size_t firstVertex = 0;     // into vertices()
        size_t vertexCount = 0;
        PixelRect clip;      // the clip in force, or the whole frame
        PixelRect bounds;    // the pixels it may touch, within its clip
        PixelRect cover;     // the pixels it paints opaquely, empty when none
        PixelRect scissor;   // after cull(): the part of `bounds` that still shows
        bool hidden = false; // after cull(): nothing of it shows
    };

    // Starts a frame of this pixel size.
    void begin(int width, int height);
    // Appends a draw of triangles (three vertices each) under the clip (an empty clip shows
    // nothing), painted with a picture or colour that is opaque throughout or not. `paint` is the
    // caller's own record of what to paint with. False, with nothing added, for no whole triangle.
    bool add(size_t paint, bool opaquePicture, const RasterVertex* vertices, size_t count,
             const PixelRect& clip);
    // Works out what each draw still shows.
    void cull();

    const std::vector<Item>& items() const { return drawn; }
    const std::vector<RasterVertex>& vertices() const { return points; }
    // After cull(): opaque draws cover every pixel of the frame.
    bool coversFrame() const { return frameCovered; }
    const PixelRect& frame() const { return whole; }

private:
    std::vector<Item> drawn;          // in painter's order
    std::vector<RasterVertex> points; // every draw's vertices
    std::vector<PixelRect> covers;    // scratch of cull()
    PixelRect whole;                  // the frame
    bool frameCovered = false;
};
