/*
 * Follows log lines while a LogRouter is alive: to stderr from a chosen level up, and to a file
 * whatever their level. A router takes over the log sink when built and gives it back when
 * destroyed, so each test keeps it in an inner block and looks at the outcome afterwards.
 */
#include "hosts/driver/LogRouter.h"

#include "engine/base/Log.h"
#include "hosts/driver/HeadlessHost.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Logs one line for each level, lowest first; a plain log() counts as debug.
void logOneOfEach() {
    engine::log("a game line");
    engine::logAt(engine::LogLevel::Info, "a host line");
    engine::logWarning("a missing picture");
    engine::logError("a profile that cannot be saved");
}

// Stderr shows the levels asked for, the file keeps everything, and every line says when it came.
TEST(LogRouterTest, LevelsGoWhereTheyAreAskedAndEveryLineIsStamped) {
    testsupport::TempDir dir;
    HeadlessHost host;
    // At 60 frames a second, 30 frames make the 0.50 s expected in each stamp.
    host.stepFrames(30);
    struct Case {
        engine::LogLevel shown;
        const char* expected;
    };
    // The Debug row must stay second: its text holds all four lines and is also what the file is
    // compared with in both cases.
    const Case cases[] = {
        {engine::LogLevel::Warning, "[frame 30, 0.50 s] warning: a missing picture\n"
                                    "[frame 30, 0.50 s] error: a profile that cannot be saved\n"},
        {engine::LogLevel::Debug, "[frame 30, 0.50 s] debug: a game line\n"
                                  "[frame 30, 0.50 s] info: a host line\n"
                                  "[frame 30, 0.50 s] warning: a missing picture\n"
                                  "[frame 30, 0.50 s] error: a profile that cannot be saved\n"},
    };
    for (const Case& c : cases) {
        const std::string file = dir.path("run.log");
        ::testing::internal::CaptureStderr();
        {
            // The block ends the router before its output is read. Both cases use the same path,
            // so the second router has to start the file anew; appending would leave eight lines
            // instead of four.
            LogRouter router({c.shown, file});
            ASSERT_TRUE(router.ok()) << router.error();
            logOneOfEach();
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
        EXPECT_EQ(readFile(file), cases[1].expected) << "the file keeps every line";
    }
}

TEST(LogRouterTest, ThePreviousSinkComesBackAndAnUnwritableFileIsSaid) {
    // Built before the router, so this is the sink that the router replaces and later restores.
    testsupport::LogLines captured;
    {
        ::testing::internal::CaptureStderr();
        LogRouter router({engine::LogLevel::Error, "/no/such/folder/run.log"});
        EXPECT_FALSE(router.ok());
        EXPECT_NE(router.error().find("/no/such/folder/run.log"), std::string::npos) << router.error();
        // Even with its file unopened the router holds the sink, so this line must not reach
        // `captured`.
        engine::log("while routed");
        ::testing::internal::GetCapturedStderr();
    }
    engine::log("after");
    EXPECT_EQ(captured.all(), std::vector<std::string>{"after"});
}

} // namespace
