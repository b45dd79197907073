/*
 * Gives the abstract method handle its virtual destructor, defined out of line.
 */
#include "engine/services/StaticMethod.h"

namespace engine {

StaticMethod::~StaticMethod() = default;

} // namespace engine
