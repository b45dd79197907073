/*
 * Makes one-shot calls of Java static methods: the derived bridge does the lookup, and the method
 * object it returns lives just until the call has given its result.
 */
#include "engine/services/JavaBridge.h"

namespace engine {

JavaBridge::~JavaBridge() = default;

std::optional<JavaValue> JavaBridge::callStaticMethod(const std::string& classPath, const std::string& methodName,
                                                      const std::string& signature,
                                                      const std::vector<JavaValue>& args) {
    std::unique_ptr<StaticMethod> method = findStaticMethod(classPath, methodName, signature);
    if (!method) {
        return std::nullopt;
    }
    return method->call(args);
}

} // namespace engine
