/*
 * Formats printf-style messages and delivers them one at a time to the installed sink, or to
 * stderr when there is none. The logging functions build their text with format and pass it to
 * emit, which escapes and bounds it before taking the lock. The sink and its mutex are
 * process-wide state, and setLogSink swaps the sink under that same mutex.
 */
#include "engine/base/Log.h"

#include "engine/base/PrintableText.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
// Built on first use, so logging also works from the initializers of other static objects.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

std::string format(const char* fmt, va_list args) {
    char stackBuffer[512];
    // vsnprintf consumes the list it reads, so the measuring pass gets a copy and args stays fresh
    // for the second pass.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, fmt, copy);
    va_end(copy);
    if (needed < 0) {
        return fmt;
    }
    // The count leaves out the terminator: 511 characters fit the 512 bytes, 512 take the heap
    // buffer.
    if (static_cast<size_t>(needed) < sizeof stackBuffer) {
        return std::string(stackBuffer, static_cast<size_t>(needed));
    }
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), static_cast<size_t>(needed));
}

void emit(LogLevel level, std::string line) {
    // Whatever the arguments held, the line stays one printable line of bounded length.
    line = PrintableText::escapeBounded(line, kMaxLineBytes);
    // The sink runs with this lock held, so its calls never overlap; it must not log or call
    // setLogSink itself, because the mutex is not recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(level, line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
} // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "debug";
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit(LogLevel::Debug, line);
}

void logAt(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit(level, line);
}

void logWarning(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit(LogLevel::Warning, line);
}

void logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit(LogLevel::Error, line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace engine
