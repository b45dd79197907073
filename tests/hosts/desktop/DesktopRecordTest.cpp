#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "hosts/desktop/DesktopBattleRecorder.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/GameScreenOpener.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptRunner.h"
#include "hosts/headless/BattleSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class DesktopRecordTest : public ::testing::Test {
protected:
    DesktopRecordTest() : previous(engine::setLogSink([](const std::string&) {})) {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-record-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        dir = pattern;
    }
    ~DesktopRecordTest() override {
        engine::setLogSink(previous);
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    engine::LogSink previous;
    std::filesystem::path dir;
};

// A battle played on the desktop with --record (opened directly, so with START already pressed,
// then a script's taps on the battlefield and the back key through the desktop's own input path)
// replays headless to the very report the desktop made of it.
TEST_F(DesktopRecordTest, ADesktopBattleReplaysHeadlessToTheSameReport) {
    const std::string file = (dir / "battle.json").string();
    {
        engine::AutoreleasePool pool;
        // A day of its own: footmen down the middle lane, where the script taps.
        std::ofstream((dir / "levels.txt").string()) << "Tutorial#game_time@60#footman@3:1\n"
                                                      << "Day 1#game_time@45#footman@3:1,3:4,3:8,3:12\n";
        DesktopOptions options;
        options.offscreen = true;
        options.recordPath = file;
        options.extraAssetDirs = {dir.string()};
        DesktopHost host(options);
        ASSERT_TRUE(host.ok()) << host.error();
        Script script;
        std::string text;
        for (int i = 0; i < 60; ++i) {
            // Taps along the middle lane while its footmen come, the quit popup opened and closed.
            text +=
                std::to_string(6 + i * 0.5) + " tap " + std::to_string(0.55 + 0.006 * (i % 50)) + " 0.52\n";
        }
        text += "12 back\n13 back\n";
        std::string why;
        ASSERT_TRUE(Script::parse(text, ScriptRunner::verbTable(), script, why)) << why;
        ScriptRunner runner(host, script, {});
        host.setScript(&runner);
        host.launch();
        GameScreenOpener opener;
        ASSERT_TRUE(host.openStart(opener, "battle", 1, why)) << why;
        for (int frame = 0; frame < 80 * 60 && host.battleRecorder()->savedCount() == 0; ++frame) {
            host.stepFrame();
        }
        ASSERT_EQ(host.battleRecorder()->savedCount(), 1);
    }

    BattleRecording recording;
    std::string error;
    ASSERT_TRUE(BattleRecording::load(file, recording, error)) << error;
    ASSERT_FALSE(recording.inputs.empty());
    EXPECT_EQ(recording.inputs.front().kind, BattleRecording::Input::Kind::Start);
    EXPECT_EQ(recording.inputs.front().frame, 0u);
    EXPECT_NE(recording.report["result"].asString(), "running") << recording.report.dump();
    EXPECT_GT(recording.report["killed"].asNumber(), 0) << recording.report.dump();

    engine::AutoreleasePool pool;
    BattleOptions options;
    options.replay = &recording;
    BattleSession replay(options);
    ASSERT_EQ(replay.open(error), BattleSession::StartResult::Started) << error;
    replay.run();
    EXPECT_EQ(replay.report(), recording.report) << replay.report().dump() << "\n" << recording.report.dump();
}

} // namespace
