/*
 * Checks that both clocks report whole seconds, the manual one from the time it is given and the
 * system one counted from 1970.
 */
#include "engine/services/ManualClock.h"
#include "engine/services/SystemClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Clock, ManualClockReportsWholeSecondsOfWhatItWasTold) {
    engine::ManualClock clock(1700000000.0);
    EXPECT_EQ(clock.timeOfDaySeconds(), 1700000000.0);
    clock.advance(0.5);
    EXPECT_EQ(clock.timeOfDaySeconds(), 1700000000.0);
    // The first half second was hidden by rounding down but not lost, so this one completes the
    // next second.
    clock.advance(0.5);
    EXPECT_EQ(clock.timeOfDaySeconds(), 1700000001.0);
    clock.set(86399.9);
    EXPECT_EQ(clock.timeOfDaySeconds(), 86399.0);
    const engine::Clock& asInterface = clock;
    EXPECT_EQ(asInterface.timeOfDaySeconds(), 86399.0);
}

TEST(Clock, SystemClockGivesWholeSecondsSinceTheEpoch) {
    const double now = engine::SystemClock().timeOfDaySeconds();
    EXPECT_EQ(now, std::floor(now));
    EXPECT_GT(now, 1.6e9) << "seconds since 1970, not since boot";
}

} // namespace
