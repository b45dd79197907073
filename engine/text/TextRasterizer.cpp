/*
 * Turns laid-out lines into an RGBA picture using FreeType. Glyphs are first rendered one by one
 * into separate coverages, which fixes the inked area; only then are the fill, outline and shadow
 * masks allocated over one shared canvas and blended per pixel. Working coordinates are whole
 * pixels with y up and the content box's lower-left at zero, and the flip to top-down rows happens
 * when the image is written. Size limits are tested on the layout's extent before any glyph work
 * and again on the final canvas.
 */
#include "engine/text/TextRasterizer.h"

#include "engine/base/Log.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextLayouter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Beyond these a label is a mistake (a runaway font size), not something to allocate for.
constexpr float maxPixelsPerEm = 2048;
constexpr int maxImageSide = 8192;
// This is 8,388,608 pixels, so an image 8192 wide may be at most 1024 high.
constexpr long long maxImagePixels = 1LL << 23;

// A span of whole pixels, y up, maxima exclusive.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    // An empty rectangle adds nothing, so a default one at (0, 0) can start a running union
    // without pulling the result towards the origin.
    PixelRect unite(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    // Rectangles that do not overlap give all zeros instead of inverted edges, so width and height
    // never come out negative.
    PixelRect intersect(const PixelRect& o) const {
        PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.empty() ? PixelRect{} : r;
    }
};

// One glyph's antialiased coverage, copied out of FreeType; row 0 is the top row.
struct Coverage {
    PixelRect bounds;
    std::vector<uint8_t> values;
};

// Turns a glyph (consumed) into coverage with its pen at whole pixel (penX, baseline).
void addCoverage(FT_Glyph glyph, int penX, int baseline, std::vector<Coverage>& out) {
    // The last argument makes FreeType free the source glyph and put the bitmap glyph in its
    // place. On failure `glyph` is still the original, so the single FT_Done_Glyph at the end
    // frees the right object either way.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        // Glyphs without ink, such as spaces, have a zero-sized bitmap and add no coverage. A
        // positive pitch means the buffer starts with the top row, which the row copy relies on.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.width > 0 && bitmap.rows > 0 && bitmap.pitch > 0) {
            Coverage coverage;
            const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
            coverage.bounds.x0 = penX + bitmapGlyph->left;
            // `top` is the distance from the baseline up to the bitmap's upper edge. With baseline
            // 20, top 7 and 9 rows, the bounds run from y 18 up to, but not including, 27.
            coverage.bounds.y1 = baseline + bitmapGlyph->top;
            coverage.bounds.x1 = coverage.bounds.x0 + width;
            coverage.bounds.y0 = coverage.bounds.y1 - rows;
            coverage.values.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
            const float scale = bitmap.num_grays > 1 ? 255.0f / static_cast<float>(bitmap.num_grays - 1) : 255.0f;
            for (int row = 0; row < rows; ++row) {
                const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                for (int col = 0; col < width; ++col) {
                    const float v = bitmap.num_grays == 256 ? src[col] : std::min(255.0f, src[col] * scale);
                    coverage.values[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] =
                        static_cast<uint8_t>(v);
                }
            }
            out.push_back(std::move(coverage));
        }
    }
    FT_Done_Glyph(glyph);
}

// A coverage mask over a pixel rectangle, values 0..1, indexed from the bottom row.
struct Mask {
    PixelRect bounds;
    std::vector<float> values;

    // Needs a rectangle whose sides are not negative, because a negative width would become a huge
    // size in the cast.
    explicit Mask(const PixelRect& r)
        : bounds(r), values(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()), 0.0f) {}
    // Unlike `get`, this does no range check: the caller must stay inside `bounds`.
    float& at(int x, int y) {
        return values[static_cast<size_t>(y - bounds.y0) * static_cast<size_t>(bounds.width()) +
                      static_cast<size_t>(x - bounds.x0)];
    }
    float get(int x, int y) const {
        if (x < bounds.x0 || y < bounds.y0 || x >= bounds.x1 || y >= bounds.y1) return 0;
        return values[static_cast<size_t>(y - bounds.y0) * static_cast<size_t>(bounds.width()) +
                      static_cast<size_t>(x - bounds.x0)];
    }
    // Overlapping glyphs keep the stronger coverage rather than adding up into dark seams.
    void add(const Coverage& c) {
        const int width = c.bounds.width();
        for (int y = c.bounds.y0; y < c.bounds.y1; ++y) {
            // Coverage rows run downwards while y runs upwards: with y1 = 27, y = 26 reads row 0
            // and y = 18 reads row 8.
            const int row = c.bounds.y1 - 1 - y;
            for (int x = c.bounds.x0; x < c.bounds.x1; ++x) {
                float& v = at(x, y);
                v = std::max(v, c.values[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                         static_cast<size_t>(x - c.bounds.x0)] / 255.0f);
            }
        }
    }
};

// Separable Gaussian blur in place; `radius` in pixels covers two standard deviations.
void blur(Mask& mask, float radius) {
    // A zero radius returns here, which leaves a hard edge and also avoids dividing by a zero
    // sigma. Radius 1 gives reach 1 and sigma 0.5, so the raw weights are about 0.135, 1, 0.135
    // and become 0.107, 0.787, 0.107 after scaling.
    const int reach = static_cast<int>(std::ceil(radius));
    if (reach <= 0 || mask.bounds.empty()) return;
    const float sigma = radius * 0.5f;
    std::vector<float> weights(static_cast<size_t>(2 * reach + 1));
    float total = 0;
    for (int k = -reach; k <= reach; ++k) {
        const float w = std::exp(-static_cast<float>(k * k) / (2 * sigma * sigma));
        weights[static_cast<size_t>(k + reach)] = w;
        total += w;
    }
    // With weights summing to 1, areas that are solid across the whole kernel keep their strength.
    for (float& w : weights) w /= total;

    const PixelRect r = mask.bounds;
    // The horizontal pass needs its own buffer, since neighbours still read the unblurred values.
    // The vertical pass reads only that buffer and can therefore write straight back into the
    // mask.
    Mask pass(r);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) sum += weights[static_cast<size_t>(k + reach)] * mask.get(x + k, y);
            pass.at(x, y) = sum;
        }
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) sum += weights[static_cast<size_t>(k + reach)] * pass.get(x, y + k);
            mask.at(x, y) = sum;
        }
}

// Clamping comes before the cast because converting an out-of-range float to a byte is undefined.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

} // namespace

TextRasterizer::TextRasterizer(FT_LibraryRec_* ftLibrary, FontFace& fontFace) : library(ftLibrary), face(fontFace) {}

TextImage TextRasterizer::render(const TextLayout& layout, const TextStyle& style, const TextPaint& paint,
                                 float pixelsPerPoint) {
    assert(std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 && "text needs a positive pixel density");
    // Repeats the assertion's condition for builds with NDEBUG, where the assert disappears.
    if (!(std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0)) return {};
    const float pixelsPerEm = style.fontSize * pixelsPerPoint;
    // Written as a negated comparison so that a NaN font size is refused along with zero and
    // negative ones.
    if (!(pixelsPerEm > 0)) return {};
    if (pixelsPerEm > maxPixelsPerEm) {
        logWarning("Text at %.1f pixels per em is too large to draw; label left blank",
                   static_cast<double>(pixelsPerEm));
        return {};
    }
    // Refuse before drawing a glyph: the lines' own extent already tells the picture's size.
    if (!layout.lines.empty()) {
        float left = layout.lines.front().x, right = left, bottom = layout.lines.front().baseline, top = bottom;
        for (const TextLine& line : layout.lines) {
            left = std::min(left, line.x);
            right = std::max(right, line.x + line.width);
            bottom = std::min(bottom, line.baseline);
            top = std::max(top, line.baseline);
        }
        const float wide = (right - left + 2 * style.fontSize) * pixelsPerPoint;
        const float tall = (top - bottom + 2 * style.fontSize) * pixelsPerPoint;
        // The test is done in floats, before any conversion to int, and its negated form also
        // rejects NaN extents.
        if (!(wide <= maxImageSide && tall <= maxImageSide && wide * tall <= static_cast<float>(maxImagePixels))) {
            logWarning("Text of %.0fx%.0f pixels is too large to draw; label left blank",
                       static_cast<double>(wide), static_cast<double>(tall));
            return {};
        }
    }
    FT_Face ftFace = face.getFace();
    // At 72 dpi one point equals one pixel, and sizes are in 1/64 units: size 20 at density 2 is
    // 40 pixels per em, passed as 2560. The zero width means "same as the height".
    if (FT_Set_Char_Size(ftFace, 0, static_cast<FT_F26Dot6>(std::lround(pixelsPerEm * 64)), 72, 72) != 0) return {};

    FT_Stroker stroker = nullptr;
    const float outlinePixels = std::isfinite(style.outlineWidth) ? style.outlineWidth * pixelsPerPoint : 0;
    // If the stroker cannot be created it stays null and the label is drawn without an outline.
    if (outlinePixels > 0 && FT_Stroker_New(library, &stroker) == 0) {
        // The stroker takes a radius, so the full outline width extends outwards from the glyph's
        // edge. A width of 1.5 points at density 2 is 3 pixels, passed as 192.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(std::min(outlinePixels, maxPixelsPerEm) * 64)),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }

    std::vector<Coverage> fills, outlines;
    // Glyph positions are computed again from each line's text, so `style` must carry the same
    // font size the layout was made with.
    TextLayouter layouter(&face, style.fontSize);
    for (const TextLine& line : layout.lines) {
        // Whole-pixel baselines keep the lightly hinted stems sharp; x keeps its fraction so
        // spacing matches the layout at every density.
        const int baseline = static_cast<int>(std::lround(line.baseline * pixelsPerPoint));
        for (const TextLayouter::PlacedGlyph& placed : layouter.place(line.text)) {
            const float penX = (line.x + placed.x) * pixelsPerPoint;
            // Floor, not truncation, keeps the fraction between 0 and 1 for negative positions
            // too: -0.25 splits into -1 and 0.75.
            const float wholeX = std::floor(penX);
            // A glyph that fails to load is skipped without shifting the rest, since the pen
            // positions were settled beforehand.
            if (FT_Load_Glyph(ftFace, placed.glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) continue;
            FT_Glyph glyph = nullptr;
            // Takes a separate copy of the glyph, because the next load overwrites the face's
            // slot.
            if (FT_Get_Glyph(ftFace->glyph, &glyph) != 0) continue;
            if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                // The fraction goes into the outline itself, in 1/64 pixel: a pen at 12.75 gives
                // whole pixel 12 and a shift of 48.
                FT_Vector shift{static_cast<FT_Pos>(std::lround((penX - wholeX) * 64)), 0};
                FT_Glyph_Transform(glyph, nullptr, &shift);
                FT_Glyph stroked = nullptr;
                // Stroking replaces the glyph it is given, so it works on a copy and leaves the
                // original for the fill. The copy is freed by `addCoverage` on success and
                // directly when stroking fails.
                if (stroker && FT_Glyph_Copy(glyph, &stroked) == 0) {
                    if (FT_Glyph_Stroke(&stroked, stroker, 1) == 0) {
                        addCoverage(stroked, static_cast<int>(wholeX), baseline, outlines);
                    } else {
                        FT_Done_Glyph(stroked);
                    }
                }
            }
            addCoverage(glyph, static_cast<int>(wholeX), baseline, fills);
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    PixelRect inked;
    for (const Coverage& c : fills) inked = inked.unite(c.bounds);
    for (const Coverage& c : outlines) inked = inked.unite(c.bounds);
    // Text made only of spaces, or whose glyphs all failed, ends here.
    if (inked.empty()) return {};

    const bool shadow = paint.shadow && paint.shadowOpacity > 0;
    int shadowX = 0, shadowY = 0;
    float blurPixels = 0;
    PixelRect canvas = inked;
    if (shadow) {
        // The offset counts y down the screen; pixels here count y up.
        shadowX = static_cast<int>(std::lround(std::isfinite(paint.shadowOffset.x) ? paint.shadowOffset.x * pixelsPerPoint : 0));
        shadowY = -static_cast<int>(std::lround(std::isfinite(paint.shadowOffset.y) ? paint.shadowOffset.y * pixelsPerPoint : 0));
        blurPixels = std::isfinite(paint.shadowBlur) ? std::clamp(paint.shadowBlur * pixelsPerPoint, 0.0f, 64.0f) : 0;
        const int reach = static_cast<int>(std::ceil(blurPixels));
        // The canvas must hold the ink and the shadow with its blur margin. At density 2, offset
        // (3, 3) and blur 1, the shift is (6, -6) and the reach 2, so ink over (0, 0)-(100, 40)
        // gives a canvas of (0, -8)-(108, 40).
        canvas = canvas.unite({inked.x0 + shadowX - reach, inked.y0 + shadowY - reach, inked.x1 + shadowX + reach,
                               inked.y1 + shadowY + reach});
    }

    // Clipping narrows only what is written out. The masks still cover the whole canvas, so ink
    // outside the box keeps contributing to blur inside it.
    PixelRect visible = canvas;
    if (paint.clipToBox && style.hasBox()) {
        PixelRect box{visible.x0, visible.y0, visible.x1, visible.y1};
        if (style.dimensions.width > 0) {
            box.x0 = 0;
            box.x1 = static_cast<int>(std::lround(layout.contentSize.width * pixelsPerPoint));
        }
        if (style.dimensions.height > 0) {
            box.y0 = 0;
            box.y1 = static_cast<int>(std::lround(layout.contentSize.height * pixelsPerPoint));
        }
        visible = visible.intersect(box);
        if (visible.empty()) return {};
    }
    // The earlier estimate does not include the outline width or the shadow, so the real canvas is
    // measured again before the masks are allocated. The product is taken in `long long` so it
    // cannot overflow an int.
    if (canvas.width() > maxImageSide || canvas.height() > maxImageSide ||
        static_cast<long long>(canvas.width()) * canvas.height() > maxImagePixels) {
        logWarning("Text image of %dx%d pixels is too large to draw; label left blank", canvas.width(),
                   canvas.height());
        return {};
    }

    Mask fill(canvas), outline(canvas);
    for (const Coverage& c : fills) fill.add(c);
    for (const Coverage& c : outlines) outline.add(c);
    const bool outlined = !outlines.empty();
    if (outlined) {
        // The outline is the glyph grown by the stroke, so no gap opens under a soft fill edge.
        for (size_t i = 0; i < outline.values.size(); ++i) outline.values[i] = std::max(outline.values[i], fill.values[i]);
    }
    Mask shade(canvas);
    if (shadow) {
        // With an outline the shadow is cast by the grown shape, not by the fill alone. Source
        // pixels outside the canvas read as 0.
        const Mask& shape = outlined ? outline : fill;
        for (int y = canvas.y0; y < canvas.y1; ++y)
            for (int x = canvas.x0; x < canvas.x1; ++x) shade.at(x, y) = shape.get(x - shadowX, y - shadowY);
        blur(shade, blurPixels);
    }

    TextImage image;
    image.width = visible.width();
    image.height = visible.height();
    // Zero filling matters: pixels skipped in the loop below stay transparent black.
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
    image.origin = Vec2(static_cast<float>(visible.x0) / pixelsPerPoint, static_cast<float>(visible.y0) / pixelsPerPoint);
    image.size = Size(static_cast<float>(image.width) / pixelsPerPoint, static_cast<float>(image.height) / pixelsPerPoint);

    const float shadowAlpha = static_cast<float>(paint.shadowOpacity) / 255.0f;
    const float opacity = static_cast<float>(paint.opacity) / 255.0f;
    const Color3B ink = paint.outlineColor, body = paint.fillColor;
    for (int y = visible.y0; y < visible.y1; ++y) {
        uint8_t* row = &image.pixels[static_cast<size_t>(visible.y1 - 1 - y) * static_cast<size_t>(image.width) * 4];
        for (int x = visible.x0; x < visible.x1; ++x) {
            // Premultiplied "over", bottom to top: shadow (black), outline, fill.
            float a = shadow ? shade.get(x, y) * shadowAlpha : 0;
            // The colour starts at zero because the shadow is black and adds only alpha.
            float r = 0, g = 0, b = 0;
            if (outlined) {
                const float oa = outline.get(x, y);
                r = ink.r * oa + r * (1 - oa);
                g = ink.g * oa + g * (1 - oa);
                b = ink.b * oa + b * (1 - oa);
                a = oa + a * (1 - oa);
            }
            const float fa = fill.get(x, y);
            r = body.r * fa + r * (1 - fa);
            g = body.g * fa + g * (1 - fa);
            b = body.b * fa + b * (1 - fa);
            a = fa + a * (1 - fa);
            uint8_t* px = row + static_cast<size_t>(x - visible.x0) * 4;
            // Leaves uncovered pixels as they are and prevents a division by zero below.
            if (a <= 0) continue;
            // Dividing by alpha returns to straight colour. White fill at 0.5 over shadow at 0.5,
            // without an outline, gives r = 127.5 and a = 0.75, stored as 170 with alpha 191 at
            // full opacity.
            px[0] = toByte(r / a);
            px[1] = toByte(g / a);
            px[2] = toByte(b / a);
            // Opacity is applied once to the blended result, so fading a label does not let the
            // outline show through its fill.
            px[3] = toByte(a * opacity * 255.0f);
        }
    }
    return image;
}

} // namespace engine
