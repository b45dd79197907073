/*
 * Defines the logger interface's virtual destructor once, outside the header.
 */
#include "engine/services/Analytics.h"

namespace engine {

Analytics::~Analytics() = default;

} // namespace engine
