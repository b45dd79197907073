#pragma once

#include <string>
#include <variant>

namespace engine {

// A value crossing the Java bridge: nothing (a void result), a Java int, a Java boolean or a Java
// string. Strings hold modified UTF-8 (see ModifiedUtf8.h), as JNI expects them.
struct JavaValue {
    using Storage = std::variant<std::monostate, int, bool, std::string>;

    JavaValue() = default;
    JavaValue(int number) : value(number) {}
    JavaValue(bool flag) : value(flag) {}
    JavaValue(std::string text) : value(std::move(text)) {}
    // Without this a string literal would become a bool.
    JavaValue(const char* text) : value(std::string(text)) {}

    bool isVoid() const { return std::holds_alternative<std::monostate>(value); }
    bool isInt() const { return std::holds_alternative<int>(value); }
    bool isBool() const { return std::holds_alternative<bool>(value); }
    bool isString() const { return std::holds_alternative<std::string>(value); }

    // The value when it has that type, else the fallback.
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;
    std::string asString(const std::string& fallback = "") const;

    // Readable text for logs and call records: void, 42, true, "text" (quotes and control bytes
    // escaped).
    std::string toString() const;

    bool operator==(const JavaValue& other) const { return value == other.value; }
    bool operator!=(const JavaValue& other) const { return !(*this == other); }

    Storage value; // the Java value, monostate for void
};

} // namespace engine
