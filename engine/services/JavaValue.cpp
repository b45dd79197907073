/*
 * Typed reads and log text for a bridge value. The readers do not convert: asInt() on a stored
 * true gives the fallback, not 1.
 */
#include "engine/services/JavaValue.h"

#include <cstdio>

namespace engine {

int JavaValue::asInt(int fallback) const {
    const int* number = std::get_if<int>(&value);
    return number ? *number : fallback;
}

bool JavaValue::asBool(bool fallback) const {
    const bool* flag = std::get_if<bool>(&value);
    return flag ? *flag : fallback;
}

std::string JavaValue::asString(const std::string& fallback) const {
    const std::string* text = std::get_if<std::string>(&value);
    return text ? *text : fallback;
}

std::string JavaValue::toString() const {
    if (isVoid()) {
        return "void";
    }
    if (isInt()) {
        return std::to_string(std::get<int>(value));
    }
    if (isBool()) {
        return std::get<bool>(value) ? "true" : "false";
    }
    // The other three types have returned above, so the value holds a string here.
    std::string text = "\"";
    for (char c : std::get<std::string>(value)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text.push_back('\\');
            text.push_back(c);
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for a backslash, an x, two hex digits and the terminator; a line feed becomes
            // \x0A. Bytes from 0x80 up are copied unchanged.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text.push_back(c);
        }
    }
    text.push_back('"');
    return text;
}

} // namespace engine
