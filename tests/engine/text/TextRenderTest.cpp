#include "engine/text/FontLibrary.h"

#include "tests/engine/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::TextImage;
using engine::TextPaint;
using engine::TextStyle;
using texttest::style;

// A picture read in pixels of the content box's own grid: x right, y UP, (0, 0) the box's
// lower-left pixel, so pictures drawn with different effects can be compared pixel for pixel.
struct BoxPixels {
    BoxPixels(const TextImage& picture, float pixelsPerPoint)
        : image(picture),
          left(static_cast<int>(std::lround(picture.origin.x * pixelsPerPoint))),
          top(static_cast<int>(std::lround((picture.origin.y + picture.size.height) * pixelsPerPoint))) {}

    Color4B at(int x, int y) const { return image.at(x - left, top - 1 - y); }
    int right() const { return left + image.width; }
    int bottom() const { return top - image.height; }
    // Every pixel position of the picture whose alpha is at least `alpha`.
    std::vector<std::pair<int, int>> covered(int alpha) const {
        std::vector<std::pair<int, int>> out;
        for (int y = bottom(); y < top; ++y)
            for (int x = left; x < right(); ++x)
                if (at(x, y).a >= alpha) out.emplace_back(x, y);
        return out;
    }

    const TextImage& image; // must outlive the reader
    int left; // box pixel column of the picture's first column
    int top;  // box pixel row just above the picture's top row
};

bool near(const Color4B& c, const Color3B& rgb, int tolerance = 8) {
    return std::abs(c.r - rgb.r) <= tolerance && std::abs(c.g - rgb.g) <= tolerance && std::abs(c.b - rgb.b) <= tolerance;
}

class TextRenderTest : public texttest::FontTest {
protected:
    TextImage draw(const TextStyle& s, const std::string& text, const TextPaint& paint, float pixelsPerPoint) {
        return library.render(library.layout(s, text), s, paint, pixelsPerPoint);
    }

    engine::FontLibrary library = texttest::makeLibrary();
};

TEST_F(TextRenderTest, FillsGlyphsWithTheFillColourInsideTheContentBox) {
    TextPaint paint;
    paint.fillColor = {184, 103, 32};
    const TextStyle s = style(30);
    const engine::TextLayout layout = library.layout(s, "Okay");
    const TextImage image = library.render(layout, s, paint, 1);
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width * image.height * 4));
    EXPECT_FLOAT_EQ(image.size.width, static_cast<float>(image.width));

    int opaque = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Color4B c = image.at(x, y);
            if (c.a == 0) continue;
            // Straight alpha: edge pixels are the same colour, only less opaque.
            EXPECT_TRUE(near(c, paint.fillColor, 0)) << x << "," << y;
            opaque += c.a == 255;
        }
    EXPECT_GT(opaque, 100);
    // The ink sits on the lines: within the box's width and between descender and ascender.
    EXPECT_GE(image.origin.x, -1.0f);
    EXPECT_LE(image.origin.x + image.size.width, layout.contentSize.width + 2);
    EXPECT_GE(image.origin.y, layout.lines[0].baseline + layout.descender - 1);
    EXPECT_LE(image.origin.y + image.size.height, layout.contentSize.height + 1);
}

TEST_F(TextRenderTest, DrawsTheSameLabelSharperAtHigherDensity) {
    const TextImage one = draw(style(24), "Victory", {}, 1), two = draw(style(24), "Victory", {}, 2);
    ASSERT_FALSE(one.empty());
    EXPECT_NEAR(two.width, 2 * one.width, 3);
    EXPECT_NEAR(two.height, 2 * one.height, 3);
    EXPECT_NEAR(two.size.width, one.size.width, 1.5);
    EXPECT_NEAR(two.origin.x, one.origin.x, 1);
    EXPECT_NEAR(two.origin.y, one.origin.y, 1);
    const double ratio = static_cast<double>(BoxPixels(two, 2).covered(128).size()) /
                         static_cast<double>(BoxPixels(one, 1).covered(128).size());
    EXPECT_NEAR(ratio, 4.0, 0.8);
}

TEST_F(TextRenderTest, OutlineIsARingOfTheOutlineWidthUnderTheFill) {
    TextStyle plainStyle = style(40), outlinedStyle = style(40);
    outlinedStyle.outlineWidth = 3;
    TextPaint paint;
    paint.outlineColor = {91, 24, 0};
    // The outline changes pixels only, never where the text goes.
    EXPECT_EQ(library.layout(outlinedStyle, "Os").contentSize, library.layout(plainStyle, "Os").contentSize);

    const TextImage plainImage = draw(plainStyle, "Os", paint, 1), outlinedImage = draw(outlinedStyle, "Os", paint, 1);
    const BoxPixels plain(plainImage, 1), outlined(outlinedImage, 1);
    EXPECT_NEAR(outlined.left, plain.left - 3, 1);
    EXPECT_NEAR(outlined.right(), plain.right() + 3, 1);
    EXPECT_NEAR(outlined.top, plain.top + 3, 1);
    EXPECT_NEAR(outlined.bottom(), plain.bottom() - 3, 1);

    const auto fill = plain.covered(128);
    float farthest = 0;
    int ring = 0;
    for (const auto& [x, y] : outlined.covered(128)) {
        if (!near(outlined.at(x, y), paint.outlineColor)) continue;
        ++ring;
        float nearest = 1e9f;
        for (const auto& [fx, fy] : fill) nearest = std::min(nearest, std::hypot(float(x - fx), float(y - fy)));
        EXPECT_LE(nearest, 3 + 1.5f) << x << "," << y;
        farthest = std::max(farthest, nearest);
    }
    EXPECT_GT(ring, 100);
    EXPECT_GE(farthest, 2.0f);
    // Where the glyph is solid the fill shows, untouched by the outline beneath it.
    for (const auto& [x, y] : plain.covered(255)) EXPECT_EQ(outlined.at(x, y), Color4B(255, 255, 255, 255)) << x << "," << y;
}

TEST_F(TextRenderTest, ShadowFallsBelowAndRightOfTheText) {
    const float ppp = 2;
    TextPaint plainPaint, shadowPaint;
    shadowPaint.shadow = true;
    shadowPaint.shadowOffset = {3, 3};
    shadowPaint.shadowBlur = 0;
    const TextImage plainImage = draw(style(40), "Hi", plainPaint, ppp), shadowImage = draw(style(40), "Hi", shadowPaint, ppp);
    const BoxPixels plain(plainImage, ppp), shadowed(shadowImage, ppp);

    // The picture grows 3 points to the right and 3 points downwards, nowhere else.
    EXPECT_EQ(shadowed.left, plain.left);
    EXPECT_EQ(shadowed.top, plain.top);
    EXPECT_EQ(shadowed.right(), plain.right() + 6);
    EXPECT_EQ(shadowed.bottom(), plain.bottom() - 6);

    int dark = 0;
    for (const auto& [x, y] : plain.covered(255)) {
        const Color4B below = shadowed.at(x + 6, y - 6);
        EXPECT_EQ(below.a, 255) << x << "," << y;
        // Black shadow, white text, or an anti-aliased text edge over the shadow: always grey.
        EXPECT_TRUE(below.r == below.g && below.g == below.b) << x << "," << y;
        dark += near(below, Color3B::black(), 0);
    }
    EXPECT_GT(dark, 200);
    // Whatever shows is the text or the text moved 3 points right and down: nothing up or left.
    for (const auto& [x, y] : shadowed.covered(1)) {
        EXPECT_TRUE(plain.at(x, y).a > 0 || plain.at(x - 6, y + 6).a > 0) << x << "," << y;
    }

    // The game's own label shadow: offset (3, 3), opacity 255, blur 1 spreads a point further.
    TextPaint gamePaint;
    gamePaint.shadow = true;
    const TextImage softImage = draw(style(40), "Hi", gamePaint, ppp);
    const BoxPixels soft(softImage, ppp);
    EXPECT_GE(soft.right(), plain.right() + 6);
    EXPECT_LE(soft.right(), plain.right() + 6 + 2);
    EXPECT_LE(soft.bottom(), plain.bottom() - 6);
    EXPECT_LE(soft.top, plain.top + 2);
}

TEST_F(TextRenderTest, OpacityFadesTheWholeLabel) {
    TextStyle s = style(30);
    s.outlineWidth = 2;
    TextPaint paint;
    paint.shadow = true;
    paint.opacity = 128;
    const TextImage image = draw(s, "Gems", paint, 1);
    int strongest = 0;
    for (size_t i = 3; i < image.pixels.size(); i += 4) strongest = std::max<int>(strongest, image.pixels[i]);
    EXPECT_NEAR(strongest, 128, 1);
}

TEST_F(TextRenderTest, ClipsToTheDimensionsBoxWhenAsked) {
    const TextStyle s = style(20, {120, 30});
    TextPaint paint;
    paint.shadow = true;
    const std::string text = "Time left bonus (25 gold for each second)";
    const TextImage spilling = draw(s, text, paint, 2);
    EXPECT_LT(spilling.origin.y, -10.0f);
    paint.clipToBox = true;
    const TextImage clipped = draw(s, text, paint, 2);
    ASSERT_FALSE(clipped.empty());
    EXPECT_GE(clipped.origin.x, 0.0f);
    EXPECT_GE(clipped.origin.y, 0.0f);
    EXPECT_LE(clipped.origin.x + clipped.size.width, 120.0f);
    EXPECT_LE(clipped.origin.y + clipped.size.height, 30.0f);
}

TEST_F(TextRenderTest, NothingToShowGivesAnEmptyPicture) {
    EXPECT_TRUE(draw(style(20), "", {}, 1).empty());
    EXPECT_TRUE(draw(style(20), "   ", {}, 1).empty());
    EXPECT_TRUE(draw(style(0), "Okay", {}, 1).empty());
    texttest::LogCapture logged;
    EXPECT_TRUE(draw(style(5000), "Okay", {}, 2).empty());
    EXPECT_EQ(logged.lines.size(), 1u);
    // Malformed text still draws (replacement and .notdef glyphs), never crashes.
    EXPECT_FALSE(draw(style(20), "\xFF\xFE\xC3", {}, 1).empty());
}

} // namespace
