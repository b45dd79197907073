#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace hosttest {

struct CommandResult {
    int code = -1;
    std::string out; // stdout
    std::string err; // stderr, engine log lines included
};

// Runs a `morvek` verb in this process as the command line would, capturing what it prints.
inline CommandResult runVerb(int (*verb)(int, char**), const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), {"morvek", name});
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    engine::AutoreleasePool pool;
    CommandResult result;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    result.code = verb(static_cast<int>(args.size()), argv.data());
    result.err = ::testing::internal::GetCapturedStderr();
    result.out = ::testing::internal::GetCapturedStdout();
    return result;
}

// The lines of a verb's output that are JSON values (`morvek play` dumps), in order.
inline std::vector<engine::JsonValue> jsonLines(const std::string& out) {
    std::vector<engine::JsonValue> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        engine::JsonValue value;
        if (engine::JsonValue::parse(line, value)) {
            values.push_back(std::move(value));
        }
    }
    return values;
}

using testsupport::TempDir;

} // namespace hosttest
