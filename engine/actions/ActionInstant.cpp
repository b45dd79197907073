/*
 * Turns a step into one update at full progress.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

// Frame time is ignored, so even dt = 0 applies progress 1.
void ActionInstant::step(float) { update(1); }

} // namespace engine
