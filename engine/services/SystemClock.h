#pragma once

#include "engine/services/Clock.h"

namespace engine {

// The host's real-time clock, truncated to whole seconds.
class SystemClock : public Clock {
public:
    double timeOfDaySeconds() const override;
};

} // namespace engine
