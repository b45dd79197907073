/*
 * Checks which part of a picture a progress timer shows by measuring the triangles it builds. The
 * table test and the area test read shownTriangles() directly, in the timer's own space where the
 * 100 x 40 box starts at (0, 0). The last test draws real frames instead, so its vertices are in
 * world space and include the node's position. Settings stay on a timer until changed, which is
 * why the table test sets every property anew for each case.
 */
#include "tests/engine/widgets/WidgetFixture.h"

#include "engine/actions/ProgressFromTo.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/widgets/Sprite.h"

#include <cmath>

using namespace engine;

namespace {

class ProgressTimerTest : public WidgetFixture {
protected:
    // The picture is written first because the sprite takes its size from the file. The unequal
    // sides, 100 and 40, make a mix-up of the axes visible in the measured bounds.
    ProgressTimer* bar() {
        writePicture("fill.png", 100, 40);
        ProgressTimer* timer = ProgressTimer::create(Sprite::create("fill.png"));
        scene->addChild(timer);
        return timer;
    }
};

// Extents of the shown part in the bar's own space, as fractions of its 100 x 40 box.
struct Case {
    const char* name;
    ProgressTimer::Type type;
    Vec2 midpoint;
    Vec2 rate;
    bool reverse;
    float percentage;
    Rect expected; // fractions; empty size = nothing shown
};

TEST_F(ProgressTimerTest, ShownPartAtZeroHalfAndFull) {
    using T = ProgressTimer::Type;
    const Case cases[] = {
        {"bar from the left, 0 %", T::Bar, {0, 0}, {1, 0}, false, 0, {}},
        {"bar from the left, 50 %", T::Bar, {0, 0}, {1, 0}, false, 50, {0, 0, 0.5f, 1}},
        {"bar from the left, 100 %", T::Bar, {0, 0}, {1, 0}, false, 100, {0, 0, 1, 1}},
        {"bar from the right, 50 %", T::Bar, {1, 0}, {1, 0}, false, 50, {0.5f, 0, 0.5f, 1}},
        {"bar reversed grows from the other end", T::Bar, {0, 0}, {1, 0}, true, 25, {0.75f, 0, 0.25f, 1}},
        {"bar from the middle upwards, 50 %", T::Bar, {0.5f, 0.5f}, {0, 1}, false, 50, {0, 0.25f, 1, 0.5f}},
        {"radial, 0 %", T::Radial, {0.5f, 0.5f}, {1, 1}, false, 0, {}},
        {"radial, 25 %: the top-right quarter", T::Radial, {0.5f, 0.5f}, {1, 1}, false, 25, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"radial, 50 %: the right half", T::Radial, {0.5f, 0.5f}, {1, 1}, false, 50, {0.5f, 0, 0.5f, 1}},
        {"radial, 100 %", T::Radial, {0.5f, 0.5f}, {1, 1}, false, 100, {0, 0, 1, 1}},
        {"radial reversed, 25 %: the top-left quarter", T::Radial, {0.5f, 0.5f}, {1, 1}, true, 25, {0, 0.5f, 0.5f, 0.5f}},
    };
    ProgressTimer* timer = bar();
    ASSERT_EQ(timer->getContentSize(), Size(100, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer->setType(c.type);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        auto triangles = timer->shownTriangles();
        EXPECT_EQ(triangles.size() % 3, 0u);
        // A case with no expected rectangle demands an empty list, so triangles of zero area would
        // fail too.
        if (c.expected.size.width == 0) {
            EXPECT_TRUE(triangles.empty());
            continue;
        }
        // Bounds see only the outer extent: the bar from the right at 50 % must span x 50 to 100
        // and y 0 to 40. A gap inside that box would go unnoticed here; the area test below
        // catches it for the radial type.
        Rect got = bounds(triangles);
        EXPECT_NEAR(got.getMinX(), c.expected.getMinX() * 100, 1e-3);
        EXPECT_NEAR(got.getMaxX(), c.expected.getMaxX() * 100, 1e-3);
        EXPECT_NEAR(got.getMinY(), c.expected.getMinY() * 40, 1e-3);
        EXPECT_NEAR(got.getMaxY(), c.expected.getMaxY() * 40, 1e-3);
        // Texture coordinates follow the positions (v runs down the picture).
        for (const auto& v : triangles) {
            EXPECT_NEAR(v.texCoord.x, v.position.x / 100, 1e-4);
            // At the top edge y is 40 and v is 0; at the bottom edge y is 0 and v is 1.
            EXPECT_NEAR(v.texCoord.y, 1 - v.position.y / 40, 1e-4);
        }
    }
}

TEST_F(ProgressTimerTest, RadialSweepCoversExactlyTheSweptArea) {
    ProgressTimer* timer = bar();
    timer->setType(ProgressTimer::Type::Radial);
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    auto area = [&](float percentage) {
        timer->setPercentage(percentage);
        auto t = timer->shownTriangles();
        float sum = 0;
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            Vec2 a = t[i].position, b = t[i + 1].position, c = t[i + 2].position;
            // Half the absolute cross product is a triangle's area whichever way it winds.
            // Overlapping triangles would be counted twice and push the sum too high.
            sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        return sum;
    };
    // The box is 100 x 40 about (50, 20). 45 degrees from 12 o'clock meets the top edge 20 to the
    // right: a right triangle of 20 x 20.
    EXPECT_NEAR(area(12.5f), 200, 1e-2);
    EXPECT_NEAR(area(50), 2000, 1e-2);
    // 90 %: all but a thin wedge of 36 degrees left of 12 o'clock.
    const float wedge = 20 * 20 * std::tan(36 * 3.14159265f / 180) / 2;
    // The missing 10 % is 36 degrees. The wedge is 20 high and 20 * tan(36°), about 14.5, wide, so
    // its area is about 145 and some 3855 of the 4000 remain.
    EXPECT_NEAR(area(90), 4000 - wedge, 1e-1);
    float previous = 0;
    // The ray passes the box's top-right corner at about 68 degrees, between 15 % and 20 %, so
    // these steps also cross the changes from one edge to the next.
    for (float p = 5; p < 100; p += 5) {
        float now = area(p);
        EXPECT_GT(now, previous) << p;
        previous = now;
    }
}

TEST_F(ProgressTimerTest, DrawsWithTheSpritesPictureInWorldSpaceAndFollowsTheProgressAction) {
    ProgressTimer* timer = bar();
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPosition(300, 200);
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(50);

    auto commands = commandsOf(timer);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].texture, timer->getSprite()->getTexture());
    // The box is centred on (300, 200), so its lower-left corner is (250, 180); half progress
    // shows 50 of the 100 width.
    EXPECT_EQ(bounds(verticesOf(commands[0])), Rect(250, 180, 50, 40));

    timer->runAction(ProgressFromTo::create(1.0f, 0, 100));
    // Thirty frames of 1/60 s are half of the one-second action. The halfway value is compared
    // with a tolerance, the final one exactly.
    step(30);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
    step(30);
    EXPECT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(bounds(verticesOf(commandsOf(timer).at(0))), Rect(250, 180, 100, 40));
}

} // namespace
