#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace engine {

// A boxed, reference-counted text, with printf-style formatting. Analytics values travel as these.
class String : public Ref {
public:
    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return text; }
    const char* getCString() const { return text.c_str(); }
    size_t length() const { return text.size(); }
    // The leading decimal integer, as C's atoi reads it (0 when there is none).
    int intValue() const;

private:
    explicit String(std::string value) : text(std::move(value)) {}
    std::string text; // the boxed text
};

// printf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
