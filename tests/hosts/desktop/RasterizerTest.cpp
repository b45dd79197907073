// The CPU rasteriser on its own: a small frame of pixels, pictures made in the test.
#include "hosts/desktop/Rasterizer.h"
#include "hosts/desktop/PixelImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kSize = 96;
constexpr uint32_t kBackground = 0xff203040u;

class RasterizerTest : public ::testing::Test {
protected:
    RasterizerTest() : frame(static_cast<size_t>(kSize * kSize), kBackground) {
        rasterizer.setTarget(frame.data(), kSize, kSize, kSize);
    }

    // A straight-alpha ARGB picture painted by `paint(x, y)`.
    static PixelImage picture(int width, int height, const std::function<uint32_t(int, int)>& paint) {
        std::vector<uint32_t> argb(static_cast<size_t>(width * height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                argb[static_cast<size_t>(y * width + x)] = paint(x, y);
            }
        }
        return PixelImage::fromArgb(argb.data(), width, height, width * 4);
    }
    // A picture drawn over the quad with these corners (top-left, top-right, bottom-right,
    // bottom-left), as two triangles sharing the diagonal.
    static std::vector<RasterVertex> quad(const float corners[4][2], uint8_t alpha = 255) {
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        RasterVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].u = uv[i][0];
            v[i].v = uv[i][1];
            v[i].a = alpha;
        }
        return {v[3], v[2], v[1], v[3], v[1], v[0]};
    }
    // The corners of a w x h box centred at (cx, cy), turned by `degrees`.
    static std::vector<RasterVertex> turned(float cx, float cy, float w, float h, float degrees,
                                            uint8_t alpha = 255) {
        const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
        const float local[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
        float corners[4][2];
        for (int i = 0; i < 4; ++i) {
            corners[i][0] = cx + local[i][0] * c - local[i][1] * s;
            corners[i][1] = cy + local[i][0] * s + local[i][1] * c;
        }
        return quad(corners, alpha);
    }
    // How many pixels of the frame have each value.
    std::map<uint32_t, int> histogram() const {
        std::map<uint32_t, int> counts;
        for (uint32_t p : frame) {
            ++counts[p];
        }
        return counts;
    }

    std::vector<uint32_t> frame;
    Rasterizer rasterizer;
};

TEST_F(RasterizerTest, TrianglesSharingEdgesCoverEachPixelOnceAtAnyTurn) {
    // A translucent picture of one colour: a pixel left out keeps the background, a pixel drawn
    // twice is blended twice. Upright quads go row by row, turned ones as triangles; the fan is
    // eight triangles about one centre, as a radial progress bar draws.
    const PixelImage plain = picture(8, 8, [](int, int) { return 0x80ff8000u; });
    std::vector<std::vector<RasterVertex>> shapes;
    for (float degrees : {0.0f, 7.0f, 30.0f, 45.0f, 90.0f, 161.3f}) {
        shapes.push_back(turned(48.3f, 47.6f, 61.7f, 37.2f, degrees));
    }
    std::vector<RasterVertex> fan;
    for (int i = 0; i < 8; ++i) {
        const float a0 = static_cast<float>(i) * 0.785398f, a1 = static_cast<float>(i + 1) * 0.785398f;
        RasterVertex hub, p0, p1;
        hub.x = 48.5f, hub.y = 48.5f, hub.u = 0.5f, hub.v = 0.5f;
        p0.x = 48.5f + 40 * std::cos(a0), p0.y = 48.5f + 40 * std::sin(a0), p0.u = 0.5f, p0.v = 0.5f;
        p1.x = 48.5f + 40 * std::cos(a1), p1.y = 48.5f + 40 * std::sin(a1), p1.u = 0.5f, p1.v = 0.5f;
        fan.insert(fan.end(), {hub, p0, p1});
    }
    shapes.push_back(fan);
    for (const std::vector<RasterVertex>& shape : shapes) {
        std::fill(frame.begin(), frame.end(), kBackground);
        rasterizer.drawTriangles(&plain, shape.data(), shape.size());
        const std::map<uint32_t, int> values = histogram();
        EXPECT_EQ(values.size(), 2u) << "background and one blend, nothing else";
        EXPECT_GT(values.count(kBackground) ? values.at(kBackground) : 0, 0);
    }
}

TEST_F(RasterizerTest, OpaquePicturesStoredGiveTheSamePixelsAsBlended) {
    // The same opaque picture, once known to be opaque (stored without blending) and once not
    // (blended): upright at scale 1, scaled, mirrored, turned, tinted.
    PixelImage opaque = picture(16, 12, [](int x, int y) {
        return 0xff000000u | static_cast<uint32_t>(x * 16 << 16 | y * 20 << 8 | (x ^ y) * 9);
    });
    ASSERT_TRUE(opaque.opaque);
    PixelImage blended = opaque;
    blended.opaque = false;
    const float upright[4][2] = {{10, 10}, {26, 10}, {26, 22}, {10, 22}};
    const float scaled[4][2] = {{3.3f, 5.1f}, {90.6f, 5.1f}, {90.6f, 88.9f}, {3.3f, 88.9f}};
    const float mirrored[4][2] = {{80.2f, 7}, {12.7f, 7}, {12.7f, 60.5f}, {80.2f, 60.5f}};
    std::vector<std::vector<RasterVertex>> shapes = {quad(upright), quad(scaled), quad(mirrored),
                                                     turned(48, 48, 70, 50, 23)};
    std::vector<RasterVertex> tinted = quad(scaled);
    for (RasterVertex& v : tinted) {
        v.r = 200, v.g = 90, v.b = 255;
    }
    shapes.push_back(tinted);
    for (const std::vector<RasterVertex>& shape : shapes) {
        std::fill(frame.begin(), frame.end(), kBackground);
        rasterizer.drawTriangles(&opaque, shape.data(), shape.size());
        const std::vector<uint32_t> stored = frame;
        std::fill(frame.begin(), frame.end(), kBackground);
        rasterizer.drawTriangles(&blended, shape.data(), shape.size());
        EXPECT_EQ(frame, stored);
    }
    // Colours alone: full alpha is stored, and equals blending the colour over anything.
    std::vector<RasterVertex> fill = quad(scaled);
    for (RasterVertex& v : fill) {
        v.r = 12, v.g = 200, v.b = 99;
    }
    rasterizer.drawTriangles(nullptr, fill.data(), fill.size());
    EXPECT_EQ(frame[static_cast<size_t>(40 * kSize + 40)], 0xff0cc863u);
}

TEST_F(RasterizerTest, ClipsAndPictureEdgesBoundWhatIsRead) {
    // A picture's bilinear reads stop at the part of it the quad maps (an atlas region): its
    // neighbours on the page never bleed in.
    const PixelImage page = picture(8, 8, [](int x, int) { return x < 4 ? 0xff0000ffu : 0xffff0000u; });
    const float corners[4][2] = {{0, 0}, {96, 0}, {96, 96}, {0, 96}};
    std::vector<RasterVertex> left = quad(corners);
    for (RasterVertex& v : left) {
        v.u *= 0.5f; // the left half of the page only
    }
    // Only the right-hand part of the quad is let through, where it reaches the region's edge.
    rasterizer.setClip(PixelRect{60, 20, 100, 60});
    rasterizer.drawTriangles(&page, left.data(), left.size());
    const std::map<uint32_t, int> values = histogram();
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at(0xff0000ffu), 36 * 40);
}

TEST(PixelImage, PremultipliesAndKnowsWhenItIsOpaque) {
    const uint32_t straight[3] = {0xff336699u, 0x80ff0000u, 0x00ffffffu};
    const PixelImage image = PixelImage::fromArgb(straight, 3, 1, 12);
    EXPECT_FALSE(image.opaque);
    EXPECT_EQ(image.pixels[0], 0xff336699u);
    EXPECT_EQ(image.pixels[1], 0x80800000u);
    EXPECT_EQ(image.pixels[2], 0u);
    const uint8_t rgba[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    EXPECT_TRUE(PixelImage::fromRgbaBytes(rgba, 2, 1, 8).opaque);
}

} // namespace
