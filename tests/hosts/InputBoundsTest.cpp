// What a command is given from outside is bounded: times and frames beyond a day of game time are
// refused with the line and the reason, so no script or recording runs for ever; only regular files
// are read as scripts or recordings; a replay leaves nothing on disk however it ends; touch ids at
// the end of the int range wrap instead of overflowing.
#include "engine/base/Log.h"
#include "tests/hosts/CommandRunner.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/PlayCommand.h"
#include "hosts/headless/ReplayCommand.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using hosttest::CommandResult;
using hosttest::runVerb;

CommandResult play(const std::string& script) {
    return runVerb(&PlayCommand::run, "play", {"--clock", "500000", "--script", script});
}

CommandResult battle(const std::string& script) {
    return runVerb(&BattleCommand::run, "battle", {"--level", "1", "--clock", "500000", "--script", script});
}

TEST(InputBoundsTest, ScriptTimesBeyondADayAreRefusedWithTheLineAndTheReason) {
    hosttest::TempDir dir;
    for (const char* time : {"86400.5", "1e6", "1e9", "1e308"}) {
        SCOPED_TRACE(time);
        const std::string script = dir.write("script.txt", "0.5 back\n" + std::string(time) + " back\n");
        for (const CommandResult& result : {play(script), battle(script)}) {
            EXPECT_EQ(result.code, 2);
            EXPECT_NE(result.err.find("line 2: \"" + std::string(time) + "\" seconds is more than a day"),
                      std::string::npos)
                << result.err;
        }
    }
}

TEST(InputBoundsTest, ScriptsAndRecordingsAreReadOnlyFromRegularFiles) {
    hosttest::TempDir dir;
    fs::create_directories(dir.path("a-folder"));
    const std::string fifo = dir.path("a-fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir.path("a-folder"), "is a folder, not a file"},
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"}, // opened without waiting for a writer
        {dir.path("missing.txt"), "cannot be read: No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const CommandResult& result : {play(c.path), battle(c.path)}) {
            EXPECT_EQ(result.code, 2);
            EXPECT_NE(result.err.find("cannot read the script: " + c.path + " " + c.why), std::string::npos)
                << result.err;
        }
        const CommandResult replay = runVerb(&ReplayCommand::run, "replay", {c.path});
        EXPECT_EQ(replay.code, 1);
        EXPECT_NE(replay.err.find(c.path + " " + c.why), std::string::npos) << replay.err;
    }
}

std::string recording(const std::string& endFrame, const std::string& inputFrame) {
    return R"({"format":"morvek-battle-recording","version":1,"level":1,"levelLine":"Day 1#game_time@60",)"
           R"("frame":[1136,640],"clock":0,"profile":{},"inputs":[[)" +
           inputFrame + R"(,"back"]],"endFrame":)" + endFrame + "}";
}

TEST(InputBoundsTest, RecordingsBeyondADayOfFramesAreRefused) {
    hosttest::TempDir dir;
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"endFrame 1e15", recording("1e15", "1"), "\"endFrame\" 1e+15 is more than a day of game time (5184000 frames)"},
        {"endFrame a day and one", recording("5184001", "1"), "\"endFrame\" 5184001 is more than a day"},
        {"an input at 1e15", recording("10", "1e15"), "input 1 comes at frame 1e+15, more than a day of game time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult result = runVerb(&ReplayCommand::run, "replay", {dir.write("r.json", c.text)});
        EXPECT_EQ(result.code, 1);
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
    }
}

std::set<std::string> replayFolders() {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        if (entry.path().filename().string().rfind("morvek-replay-", 0) == 0) {
            found.insert(entry.path().string());
        }
    }
    return found;
}

// A replay of a recorded level line gives the game that line from a file in memory: stopped by a
// signal or killed halfway, it leaves nothing behind.
TEST(InputBoundsTest, AReplayEndedBySignalOrKillLeavesNothingOnDisk) {
    hosttest::TempDir dir;
    // A day-long battle with no enemy, so the replay is still running when the signal comes.
    const std::string path = dir.write("long.json", recording("5184000", "1"));
    const std::set<std::string> before = replayFolders();
    for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::setLogSink([](const std::string&) {});
            std::string args[] = {"morvek", "replay", path};
            char* argv[] = {args[0].data(), args[1].data(), args[2].data(), nullptr};
            _exit(ReplayCommand::run(3, argv));
        }
        usleep(300000);
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the replay ended before the signal came";
        EXPECT_EQ(replayFolders(), before) << "a replay left a folder behind";
    }
}

TEST(InputBoundsTest, TouchIdsAtTheEndOfTheIntRangeWrapInsteadOfOverflowing) {
    HeadlessOptions options;
    options.clockSeconds = 500000;
    HeadlessHost host(options);
    host.launchGame();
    std::vector<int> ids;
    host.setInputObserver([&](HeadlessHost::Input, int id, const engine::Vec2&) { ids.push_back(id); });
    // A recording's finger with the largest id, then fingers the host makes itself.
    host.give(HeadlessHost::Input::Began, INT_MAX, host.visiblePoint(0.5f, 0.5f));
    host.give(HeadlessHost::Input::Ended, INT_MAX, host.visiblePoint(0.5f, 0.5f));
    host.tap(0.5f, 0.5f);
    host.dragAt(host.visiblePoint(0.2f, 0.2f), host.visiblePoint(0.3f, 0.3f), 2);
    ASSERT_GE(ids.size(), 6u);
    EXPECT_EQ(ids[2], 1) << "the next fresh finger after the largest id";
    EXPECT_EQ(ids[4], 2);
}

} // namespace
