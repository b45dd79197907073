#include "engine/widgets/ProgressTimer.h"

#include <algorithm>

namespace engine {

void ProgressTimer::setPercentage(float p) { percentage = std::clamp(p, 0.0f, 100.0f); }

} // namespace engine
