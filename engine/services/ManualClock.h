#pragma once

#include "engine/services/Clock.h"

namespace engine {

// A clock that moves only when told to, for tests and replays. It keeps fractional time but, like
// the real clock, reports whole seconds: advancing by 0.5 twice moves the reading by one second.
class ManualClock : public Clock {
public:
    explicit ManualClock(double startSeconds = 0.0) : now(startSeconds) {}

    double timeOfDaySeconds() const override;
    void set(double seconds) { now = seconds; }
    void advance(double seconds) { now += seconds; }

private:
    double now; // current time in seconds since the epoch, fractions kept
};

} // namespace engine
