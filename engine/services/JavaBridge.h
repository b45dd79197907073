#pragma once

#include "engine/services/JavaValue.h"
#include "engine/services/StaticMethod.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Finds static methods of the app's Java classes, by class path ("com/example/Activity"), method
// name and JNI signature ("(I)V"). Nothing is cached: each call site looks its method up again.
class JavaBridge {
public:
    virtual ~JavaBridge();

    // The method, or nullptr when the class or method does not exist.
    virtual std::unique_ptr<StaticMethod> findStaticMethod(const std::string& classPath,
                                                           const std::string& methodName,
                                                           const std::string& signature) = 0;

    // Looks the method up and calls it at once, releasing the lookup afterwards. nullopt when the
    // method cannot be found, so the caller can treat the call as a no-op.
    std::optional<JavaValue> callStaticMethod(const std::string& classPath, const std::string& methodName,
                                              const std::string& signature,
                                              const std::vector<JavaValue>& args = {});
};

} // namespace engine
