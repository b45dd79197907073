#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The entry point every fuzz target defines. libFuzzer calls it with each input it tries; the
// corpus replay program (FuzzReplayMain.cpp) calls it with each file of a folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Targets that take several texts split one input at this byte (the ASCII unit separator), so a
// seed is readable text and the fuzzer can move the boundaries. Missing fields are empty; anything
// after the last wanted field stays in it.
constexpr char kFieldSeparator = '\x1f';
std::vector<std::string> splitFields(const uint8_t* data, size_t size, size_t count);

// Stops the process with a message naming the broken promise: the fuzzer records the input as a
// finding, the replay test fails.
[[noreturn]] void fail(const char* target, const std::string& why);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), checked here rather
// than with the engine's own converters so the check does not share their faults.
bool isStrictUtf8(std::string_view text);
// What JNI accepts as modified UTF-8: no raw NUL (it is C0 80), no 4-byte forms, no other overlong
// forms, and every surrogate half as three bytes, a high half always followed by a low one.
bool isStrictModifiedUtf8(std::string_view text);

// Sends engine log lines to `sink` instead of stderr, so fuzzing is not slowed by printing; an
// empty sink drops them.
void routeLog(void (*sink)(const std::string& line));

} // namespace fuzz

#define FUZZ_CHECK(target, condition, why)                                                                   \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::fuzz::fail(target, why);                                                                       \
        }                                                                                                    \
    } while (false)
