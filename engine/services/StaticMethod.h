#pragma once

#include "engine/services/JavaValue.h"

#include <vector>

namespace engine {

// A static Java method found by the bridge. Destroying it releases what the lookup holds (on JNI,
// the local reference to the class), so callers keep it only for the call.
class StaticMethod {
public:
    virtual ~StaticMethod();
    // Calls the method; the arguments must match its signature and strings must be modified UTF-8.
    // Returns void for a void method.
    virtual JavaValue call(const std::vector<JavaValue>& args) = 0;
};

} // namespace engine
