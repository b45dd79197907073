/*
 * Formats printf-style text into std::string values and boxes text in autoreleased String objects.
 * Both variadic entry points go through vformat, which measures first and then writes.
 */
#include "engine/base/String.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {
std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // Covers a formatting error as well as an empty result; both give an empty string.
    if (needed <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    return std::string(buffer.data(), static_cast<size_t>(needed));
}
} // namespace

String* String::create(const std::string& text) {
    auto* s = new String(text);
    // The pool takes over the creator's reference, so a caller that keeps the String must retain
    // it.
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return create(text);
}

int String::intValue() const { return std::atoi(text.c_str()); }

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return text;
}

} // namespace engine
