// What a frame leaves out: draws hidden under later opaque ones, in a 100 x 100 frame.
#include "hosts/desktop/FramePlan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

const PixelRect kFrame{0, 0, 100, 100};

// An upright rectangle as two triangles.
std::vector<RasterVertex> box(float x0, float y0, float x1, float y1, uint8_t alpha = 255) {
    // The corners go round the rectangle, so the two triangles share the diagonal from corner 0 to
    // corner 2. All four corners get the same alpha.
    RasterVertex v[4];
    const float corners[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        v[i].a = alpha;
    }
    return {v[0], v[1], v[2], v[0], v[2], v[3]};
}

struct Draw {
    std::vector<RasterVertex> vertices;
    // False stands for a picture with transparent parts, which hides nothing even when its
    // vertices have alpha 255.
    bool opaquePicture = true;
    PixelRect clip = kFrame;
};

struct PlanCase {
    const char* what;
    std::vector<Draw> draws; // the first is the one looked at
    bool hidden;
    PixelRect scissor; // what still shows of the first, when not hidden
    bool coversFrame;  // opaque draws cover the whole frame: no clearing first
};

// GoogleTest finds this by argument lookup and prints a failing case by its name instead of its
// bytes.
void PrintTo(const PlanCase& c, std::ostream* out) {
    *out << c.what;
}

class FramePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(FramePlanTest, LeavesOutOnlyWhatLaterOpaqueDrawsOverwrite) {
    const PlanCase& c = GetParam();
    FramePlan plan;
    plan.begin(100, 100);
    for (size_t i = 0; i < c.draws.size(); ++i) {
        const Draw& d = c.draws[i];
        ASSERT_TRUE(plan.add(i, d.opaquePicture, d.vertices.data(), d.vertices.size(), d.clip));
    }
    // Culling waits until every draw is in, since what hides a draw is added after it.
    plan.cull();
    // A hidden draw keeps its place in the items, so the front one is still the draw looked at.
    const FramePlan::Item& first = plan.items().front();
    EXPECT_EQ(first.hidden, c.hidden);
    if (!c.hidden) {
        EXPECT_EQ(first.scissor.x0, c.scissor.x0);
        EXPECT_EQ(first.scissor.y0, c.scissor.y0);
        EXPECT_EQ(first.scissor.x1, c.scissor.x1);
        EXPECT_EQ(first.scissor.y1, c.scissor.y1);
    }
    EXPECT_EQ(plan.coversFrame(), c.coversFrame);
}

// Expected scissors reach one pixel beyond the box and stop at the frame: 10 to 50 becomes 9 to
// 51, while 0 to 100 stays. A cover trims the scissor only where it spans it from side to side:
// the footer from y 80 cuts the bottom to 80, and the column from x 40 cuts 19 to 61 down to 19 to
// 40. A footer from x 10 to 90 leaves strips at both sides, so what still shows is no single
// rectangle and nothing is trimmed. GoogleTest takes no spaces in these names.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramePlanTest,
    ::testing::Values(
        PlanCase{"UnderAFullScreenPicture", {{box(10, 10, 50, 50)}, {box(0, 0, 100, 100)}}, true, {}, true},
        PlanCase{"UnderATranslucentOne",
                 {{box(10, 10, 50, 50)}, {box(0, 0, 100, 100, 254)}},
                 false,
                 {9, 9, 51, 51},
                 false},
        PlanCase{"UnderAPictureWithTransparency",
                 {{box(10, 10, 50, 50)}, {box(0, 0, 100, 100), false}},
                 false,
                 {9, 9, 51, 51},
                 false},
        PlanCase{"OverTheOpaqueOne",
                 {{box(0, 0, 100, 100)}, {box(10, 10, 50, 50)}},
                 false,
                 {0, 0, 100, 100},
                 true},
        PlanCase{"BottomUnderAFooter",
                 {{box(0, 0, 100, 100)}, {box(0, 80, 100, 100)}},
                 false,
                 {0, 0, 100, 80},
                 true},
        PlanCase{"SideUnderAColumn",
                 {{box(20, 20, 60, 60)}, {box(40, 0, 70, 100)}},
                 false,
                 {19, 19, 40, 61},
                 false},
        PlanCase{"PartlyUnderOneThatDoesNotSpanIt",
                 {{box(0, 0, 100, 100)}, {box(10, 80, 90, 100)}},
                 false,
                 {0, 0, 100, 100},
                 true},
        PlanCase{"UnderAnOpaqueOneItsClipCuts",
                 {{box(10, 10, 50, 50)}, {box(0, 0, 100, 100), true, PixelRect{0, 0, 30, 100}}},
                 false,
                 {30, 9, 51, 51},
                 false},
        PlanCase{"InAnEmptyClip", {{box(10, 10, 50, 50), true, PixelRect{}}}, true, {}, false}),
    [](const ::testing::TestParamInfo<PlanCase>& param) { return param.param.what; });

} // namespace
