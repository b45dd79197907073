/*
 * Collects a frame's triangle draws and works out which of their pixels need painting. After
 * begin(), add() takes the draws in painting order and notes the pixels each may touch and one
 * rectangle it fills opaquely. cull() then walks back from the last draw, trimming each by the
 * opaque rectangles of those after it. Its results hold for the draws added so far, so it has to
 * run after the last add().
 */
#include "hosts/desktop/FramePlan.h"

#include <algorithm>
#include <cmath>

void FramePlan::begin(int width, int height) {
    drawn.clear();
    points.clear();
    whole = PixelRect{0, 0, std::max(0, width), std::max(0, height)};
    frameCovered = false;
}

bool FramePlan::add(size_t paint, bool opaquePicture, const RasterVertex* vertices, size_t count,
                    const PixelRect& clip) {
    // A partial last triangle is dropped: 7 vertices become 6, and 2 become none.
    count -= count % 3;
    if (count == 0) {
        return false;
    }
    Item item;
    item.paint = paint;
    item.opaquePicture = opaquePicture;
    item.firstVertex = points.size();
    item.vertexCount = count;
    item.clip = clip.intersected(whole);
    points.insert(points.end(), vertices, vertices + count);

    float left = vertices[0].x, right = vertices[0].x, top = vertices[0].y, bottom = vertices[0].y;
    for (size_t i = 1; i < count; ++i) {
        left = std::min(left, vertices[i].x);
        right = std::max(right, vertices[i].x);
        top = std::min(top, vertices[i].y);
        bottom = std::max(bottom, vertices[i].y);
    }
    // A pixel is drawn when its centre is inside; one pixel of margin keeps rounding out of it.
    if (std::isfinite(left) && std::isfinite(right) && std::isfinite(top) && std::isfinite(bottom)) {
        const PixelRect box = Rasterizer::coveredPixels(left, top, right, bottom);
        item.bounds = PixelRect{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}.intersected(item.clip);
    }
    if (item.opaquePicture) {
        // The largest upright rectangle it paints with full alpha.
        Rasterizer::UprightQuad quad;
        // Vertices are tried six at a time, the two triangles of a quad; with 9 of them, the last
        // 3 are passed over.
        for (size_t i = 0; i + 5 < count; i += 6) {
            if (vertices[i].a == 255 && Rasterizer::uprightQuad(&vertices[i], quad)) {
                const PixelRect painted =
                    Rasterizer::coveredPixels(quad.left, quad.top, quad.right, quad.bottom)
                        .intersected(item.clip);
                if (painted.area() > item.cover.area()) {
                    item.cover = painted;
                }
            }
        }
    }
    item.scissor = item.bounds;
    drawn.push_back(item);
    return true;
}

void FramePlan::cull() {
    covers.clear();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Item& item = *it;
        PixelRect& shown = item.scissor;
        shown = item.bounds;
        // Trim the sides that later opaque draws cover right across; twice, as one trim can make
        // another cover span what is left.
        for (int pass = 0; pass < 2 && !shown.empty(); ++pass) {
            // Say 100 x 100 pixels are left, with one cover on the lower left quarter and the next
            // on the whole upper half. The first pass can use just the second cover; with the
            // upper half gone, the second pass lets the first cover take the left side.
            for (const PixelRect& c : covers) {
                if (c.x0 <= shown.x0 && c.x1 >= shown.x1) {
                    // Rows 0 to 100 under a cover of rows 0 to 60 leave 60 to 100. A cover of rows
                    // 40 to 60 reaches neither edge and trims nothing, as what is left must stay
                    // one rectangle.
                    if (c.y0 <= shown.y0 && c.y1 > shown.y0) {
                        shown.y0 = std::min(c.y1, shown.y1);
                    }
                    if (c.y1 >= shown.y1 && c.y0 < shown.y1) {
                        shown.y1 = std::max(c.y0, shown.y0);
                    }
                }
                if (c.y0 <= shown.y0 && c.y1 >= shown.y1) {
                    if (c.x0 <= shown.x0 && c.x1 > shown.x0) {
                        shown.x0 = std::min(c.x1, shown.x1);
                    }
                    if (c.x1 >= shown.x1 && c.x0 < shown.x1) {
                        shown.x1 = std::max(c.x0, shown.x0);
                    }
                }
            }
        }
        item.hidden = shown.empty();
        if (item.cover.empty()) {
            continue;
        }
        // Added after the draw's own trimming, so a draw can't hide itself. The full cover counts
        // even if the draw was trimmed, since later opaque draws fill the trimmed pixels.
        covers.push_back(item.cover);
        if (covers.size() > kMaxCovers) {
            // Forgetting a cover costs some needless painting but leaves the picture the same.
            covers.erase(
                std::min_element(covers.begin(), covers.end(),
                                 [](const PixelRect& a, const PixelRect& b) { return a.area() < b.area(); }));
        }
    }
    // One cover has to hold the whole frame; two halves side by side don't count.
    frameCovered =
        std::any_of(covers.begin(), covers.end(), [this](const PixelRect& c) { return c.contains(whole); });
}
