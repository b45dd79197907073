#pragma once

namespace engine {

// The engine's time-of-day clock: whole seconds since the Unix epoch. Game logic reads the time of
// day only through this interface so tests can pin it. (The app's seconds clock that drives the
// daily resets is a different clock, reached through the Java bridge.)
class Clock {
public:
    virtual ~Clock();
    // Whole seconds since 1970-01-01 00:00 UTC.
    virtual double timeOfDaySeconds() const = 0;
};

} // namespace engine
