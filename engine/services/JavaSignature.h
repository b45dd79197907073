#pragma once

#include "engine/services/JavaValue.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The Java types a static-method bridge carries between the game and the app's Java side.
enum class JavaType { Void, Int, Boolean, String };

// A JNI method signature made of those types, such as "(ILjava/lang/String;)V". The bridges check
// every call against it, so a call whose arguments do not match never reaches Java.
struct JavaSignature {
    std::vector<JavaType> parameters; // in order
    JavaType result = JavaType::Void;  // what the method returns

    // Reads a signature; nullopt for text that is not one or holds another type.
    static std::optional<JavaSignature> parse(const std::string& text);
    // Whether the value is of the type (Void: the empty value).
    static bool hasType(const JavaValue& value, JavaType type);
    // The value a call of a method with this result gives when it cannot be made.
    static JavaValue zeroOf(JavaType type);
};

} // namespace engine
