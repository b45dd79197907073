/*
 * Shares TempDir with the service tests and supplies LogCapture, which swaps the engine's log sink
 * for one that stores the lines and puts the old sink back when destroyed. Captures may be nested,
 * provided they end in reverse order.
 */
#pragma once

#include "engine/base/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace servicestest {

using testsupport::TempDir;

// Captures the engine log while alive.
class LogCapture {
public:
    LogCapture() {
        previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous); }
    // The installed sink holds this object's address, so a copy would not receive lines and would
    // restore the sink a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> lines; // every line logged while capturing

private:
    engine::LogSink previous; // the sink to restore
};

} // namespace servicestest
