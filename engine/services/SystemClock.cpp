/*
 * Reports whole seconds since the system clock's epoch, not since midnight, with any fraction
 * rounded down.
 */
#include "engine/services/SystemClock.h"

#include <chrono>

namespace engine {

double SystemClock::timeOfDaySeconds() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::floor<std::chrono::seconds>(sinceEpoch).count());
}

} // namespace engine
