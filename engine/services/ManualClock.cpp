/*
 * Rounds the hand-set time down when read.
 */
#include "engine/services/ManualClock.h"

#include <cmath>

namespace engine {

double ManualClock::timeOfDaySeconds() const {
    // Rounds toward minus infinity: 1.5 gives 1, -0.5 gives -1.
    return std::floor(now);
}

} // namespace engine
