#pragma once

#include "engine/base/Log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// The engine's log lines, from any thread, while alive; the sink before it comes back after.
class LogLines {
public:
    LogLines() {
        previous = engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
    ~LogLines() { engine::setLogSink(previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> all() const {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    size_t count(const std::string& exact) const {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), exact));
    }
    size_t countContaining(const std::string& part) const {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        lines.clear();
    }

private:
    mutable std::mutex mutex;        // the sink may be called from another thread
    std::vector<std::string> lines;  // in the order logged
    engine::LogSink previous;        // restored at the end
};

} // namespace testsupport
