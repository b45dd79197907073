#include "hosts/desktop/FramePacer.h"

#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

constexpr double kStep = engine::Director::kFrameStep;

// Shown frames of real time make the speed's fixed frames each, also when the display's frames
// come a millisecond early and late by turns; a stall makes up at most kMaxFramesPerDisplay shown
// frames' worth and drops the rest.
TEST(FramePacerTest, RunsTheSpeedsFixedFramesForEachShownFrame) {
    struct Case {
        int speed;
        double realSeconds; // of each shown frame, give or take `jitter` by turns
        int shownFrames;
        int framesPerShown; // every shown frame, the first included
        double jitter = 0;
    };
    const Case cases[] = {
        {1, kStep, 120, 1}, {2, kStep, 120, 2}, {4, kStep, 120, 4},
        {1, kStep, 120, 1, 0.001}, {4, kStep, 120, 4, 0.001},
        {1, 1.0, 3, FramePacer::kMaxFramesPerDisplay},
        {4, 1.0, 3, 4 * FramePacer::kMaxFramesPerDisplay},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        for (int i = 0; i < c.shownFrames; ++i) {
            const double real = c.realSeconds + (i % 2 == 0 ? -c.jitter : c.jitter);
            ASSERT_EQ(pacer.framesDue(real, c.speed), c.framesPerShown)
                << "speed " << c.speed << ", shown frame " << i << " after " << c.realSeconds << " s";
        }
    }
}

// Half-step shown frames (a 120 Hz display) step every other one, and a reset forgets the half
// step due: a pause makes up nothing when the game plays on.
TEST(FramePacerTest, ShortShownFramesAddUpAndAResetForgetsThem) {
    FramePacer pacer;
    int frames = 0;
    for (int i = 0; i < 120; ++i) {
        frames += pacer.framesDue(kStep / 2, 1);
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(pacer.framesDue(kStep / 2, 1), 0);
    // Half a step of game time is due: at 1x the next shown frame comes in half a step of real
    // time; at 4x it is an eighth of a shown frame's worth, and shown frames keep to 60 a second.
    EXPECT_NEAR(pacer.secondsUntilNextShownFrame(1), kStep / 2, 1e-9);
    EXPECT_NEAR(pacer.secondsUntilNextShownFrame(4), kStep * 7 / 8, 1e-9);
    pacer.reset();
    EXPECT_EQ(pacer.framesDue(kStep / 2, 1), 0);
    EXPECT_EQ(FramePacer::nextSpeed(1), 2);
    EXPECT_EQ(FramePacer::nextSpeed(2), 4);
    EXPECT_EQ(FramePacer::nextSpeed(4), 1);
    EXPECT_EQ(FramePacer::nextSpeed(3), 1);
    EXPECT_FALSE(FramePacer::isSpeed(3));
}

} // namespace
