#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// The engine log: free-form printf lines. Hosts route it (stderr, a file, a test's capture) with
// `setLogSink`; without a sink lines go to stderr. Safe to call from any thread.
//
// Every line is made printable (PrintableText: control characters, C1 and bidi overrides escaped)
// and cut at kMaxLineBytes, the rest counted ("... (N more bytes)"), so text from outside can
// neither forge a line nor flood the log.
constexpr size_t kMaxLineBytes = 2000;
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink and returns the previous one (empty = stderr).
LogSink setLogSink(LogSink sink);

} // namespace engine
