#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine log: free-form printf lines. Hosts route it (stderr, a file, a test's capture) with
// `setLogSink`; without a sink lines go to stderr. Safe to call from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink and returns the previous one (empty = stderr).
LogSink setLogSink(LogSink sink);

} // namespace engine
