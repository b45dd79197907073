#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// How much a log line matters. The game's own diagnostic lines are Debug; Info marks what a host
// reports of its own work; Warning a problem the run goes on past (a missing asset, a value
// refused and replaced); Error something that did not happen that should have.
enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning" or "error".
const char* logLevelName(LogLevel level);

// The engine log: free-form printf lines, each with a level. Hosts route it (stderr, a file, a
// test's capture) with `setLogSink` and decide which levels go where; without a sink every line
// goes to stderr. Safe to call from any thread.
//
// Every line is made printable (PrintableText: control characters, C1 and bidi overrides escaped)
// and cut at kMaxLineBytes, the rest counted ("... (N more bytes)"), so text from outside can
// neither forge a line nor flood the log.
//
// `log` is the plain line, at Debug: what the game writes as it plays.
constexpr size_t kMaxLineBytes = 2000;
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where log lines go: a callable taking the level and the line, or one taking the line alone
// (which then hears every line whatever its level). Empty: stderr.
class LogSink {
public:
    using Writer = std::function<void(LogLevel level, const std::string& line)>;

    LogSink() = default;
    LogSink(std::nullptr_t) {}
    template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, LogSink> &&
                                            std::is_invocable_v<F&, LogLevel, const std::string&>,
                                        int> = 0>
    LogSink(F writer) : write(std::move(writer)) {}
    template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, LogSink> &&
                                            !std::is_invocable_v<F&, LogLevel, const std::string&> &&
                                            std::is_invocable_v<F&, const std::string&>,
                                        int> = 0>
    LogSink(F writer)
        : write([writer = std::move(writer)](LogLevel, const std::string& line) mutable { writer(line); }) {}

    explicit operator bool() const { return static_cast<bool>(write); }
    void operator()(LogLevel level, const std::string& line) const { write(level, line); }

private:
    Writer write; // empty for stderr
};

// Replaces the sink and returns the previous one (empty = stderr).
LogSink setLogSink(LogSink sink);

} // namespace engine
