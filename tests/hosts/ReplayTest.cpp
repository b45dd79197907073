#include "tests/hosts/CommandRunner.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/headless/BattleSession.h"
#include "hosts/headless/BattleStateHash.h"
#include "hosts/headless/ReplayCommand.h"

#include <fstream>
#include <string>
#include <vector>

using hosttest::runVerb;

namespace {

class QuietLog {
public:
    QuietLog() : previous(engine::setLogSink([](const std::string&) {})) {}
    ~QuietLog() { engine::setLogSink(previous); }

private:
    engine::LogSink previous;
};

struct Played {
    engine::JsonValue report;
    uint64_t hash = 0;
    BattleRecording recording;
};

Played play(BattleOptions options, const std::string& script = "") {
    engine::AutoreleasePool pool;
    Played out;
    BattleSession session(options);
    std::string error;
    if (!script.empty()) {
        EXPECT_TRUE(session.setScript(script, error)) << error;
    }
    const BattleSession::StartResult started = options.replay ? session.open(error) : session.start(error);
    EXPECT_EQ(started, BattleSession::StartResult::Started) << error;
    session.run();
    out.report = session.report();
    out.hash = session.stateHash();
    if (session.recording()) {
        out.recording = *session.recording();
    }
    return out;
}

// The determinism guard: a recorded battle, saved and loaded back, plays again to the very same
// state (the same fingerprint of every counter, unit, spear and node) and the same report. The
// cases play through what a replay has to carry: the autopilot's taps on the battlefield and the
// icons with Croctus's projectiles in the air, a script's taps, icon taps, the back key opening and
// closing the quit popup and a surrender, and a battle opened with START already pressed (as the
// desktop host opens one), whose start is an input of its own.
TEST(Replay, RecordedBattlesReplayToTheSameStateHash) {
    QuietLog quiet;
    hosttest::TempDir dir;
    struct Case {
        const char* name;
        int level;
        bool autopilot;
        std::string script;
        std::vector<std::string> profile;
    };
    const std::vector<Case> cases = {
        {"autopilot on Croctus's day",
         5,
         true,
         "",
         {"NO_OF_ARROW_UNLOCKED=3", "attack_count_2=6", "attack_count_1=3"}},
        {"script taps, icons, back key and a surrender",
         2,
         false,
         "1 tap 0.7 0.5\n2 arrow 1\n2.1 tap 0.8 0.45\n3 back\n3.5 back\n6 tap 0.9 0.3\n8 quit ok\n",
         {"NO_OF_ARROW_UNLOCKED=1", "attack_count_1=5"}},
    };
    for (const Case& c : cases) {
        BattleOptions options;
        options.level = c.level;
        options.clockSeconds = 250000;
        options.autopilot = c.autopilot;
        options.autopilotSeed = 3;
        options.profileSets = c.profile;
        options.record = true;
        const Played first = play(options, c.script);
        ASSERT_FALSE(first.recording.inputs.empty()) << c.name;
        EXPECT_NE(first.report["result"].asString(), "running") << c.name;

        std::string error;
        const std::string file = dir.path("battle.json");
        ASSERT_TRUE(first.recording.save(file, error)) << error;
        BattleRecording loaded;
        ASSERT_TRUE(BattleRecording::load(file, loaded, error)) << error;
        EXPECT_EQ(loaded.inputs, first.recording.inputs) << c.name;
        EXPECT_EQ(loaded.profile, first.recording.profile) << c.name;

        BattleOptions replay;
        replay.replay = &loaded;
        const Played again = play(replay);
        EXPECT_EQ(BattleStateHash::hex(again.hash), BattleStateHash::hex(first.hash)) << c.name;
        EXPECT_EQ(again.report, first.report) << c.name << "\n"
                                              << again.report.dump() << "\n"
                                              << first.report.dump();
        EXPECT_EQ(again.report, loaded.report) << c.name;

        // The fingerprint sees a difference as small as every tap after the first two seconds of
        // the battle coming one frame late (the first tap is START).
        BattleRecording late = loaded;
        const uint64_t started = late.inputs.front().frame;
        for (BattleRecording::Input& input : late.inputs) {
            input.frame += input.frame > started + 120 ? 1 : 0;
        }
        replay.replay = &late;
        EXPECT_NE(BattleStateHash::hex(play(replay).hash), BattleStateHash::hex(first.hash)) << c.name;
    }

    // A battle opened with START pressed before its first frame, and a tap 2 s into it.
    BattleRecording direct;
    direct.level = 1;
    direct.clockSeconds = 90000;
    direct.levelLine = "Day 1#game_time@20#footman@3:1,2:2";
    direct.inputs = {{0, BattleRecording::Input::Kind::Start, 0, {}},
                     {180, BattleRecording::Input::Kind::Began, 7, {600, 320}},
                     {180, BattleRecording::Input::Kind::Ended, 7, {600, 320}}};
    BattleOptions replay;
    replay.replay = &direct;
    const Played one = play(replay);
    const Played two = play(replay);
    EXPECT_EQ(one.report["result"].asString(), "win");
    EXPECT_EQ(BattleStateHash::hex(one.hash), BattleStateHash::hex(two.hash));
    EXPECT_EQ(one.report, two.report);
}

// `morvek replay FILE` prints what `morvek battle` printed; --check compares with the report the
// recording kept. A file that is not a recording is refused with the reason.
TEST(Replay, CommandPrintsTheRecordedReportAndRefusesWhatIsNoRecording) {
    QuietLog quiet;
    hosttest::TempDir dir;
    BattleOptions options;
    options.level = 1;
    options.clockSeconds = 250000;
    options.autopilot = true;
    options.record = true;
    const Played first = play(options);
    std::string error;
    ASSERT_TRUE(first.recording.save(dir.path("day1.json"), error)) << error;

    auto replayed = runVerb(&ReplayCommand::run, "replay", {dir.path("day1.json"), "--json", "--check"});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, first.report.dump() + "\n");

    // A script beside the recorded input looks at the battle at its seconds since START and
    // changes nothing: the check still holds.
    std::ofstream(dir.path("look.txt")) << "5 dump\n10 dump tree\n";
    auto looked = runVerb(&ReplayCommand::run, "replay",
                          {dir.path("day1.json"), "--json", "--check", "--script", dir.path("look.txt")});
    ASSERT_EQ(looked.code, 0) << looked.err;
    const std::vector<engine::JsonValue> lines = hosttest::jsonLines(looked.out);
    ASSERT_EQ(lines.size(), 2u) << "the dump, then the report";
    EXPECT_EQ(lines[0]["scene"].asString(), "GamePlayLayer");
    EXPECT_EQ(lines[1], first.report);
    EXPECT_NE(looked.out.find("\nscene GamePlayLayer\n#0 GamePlayLayer"), std::string::npos) << looked.out;

    const std::vector<std::pair<std::string, std::string>> bad = {
        {"not json", "{"},
        {"another format", R"({"format":"something else","version":1})"},
        {"a later version", R"({"format":"morvek-battle-recording","version":2})"},
        {"inputs out of order",
         R"({"format":"morvek-battle-recording","version":1,"level":1,"frame":[1136,640],"clock":0,"profile":{},)"
         R"("inputs":[[5,"began",1,2,3],[4,"ended",1,2,3]]})"},
        {"a touch without its point",
         R"({"format":"morvek-battle-recording","version":1,"level":1,"frame":[1136,640],"clock":0,"profile":{},)"
         R"("inputs":[[5,"began",1]]})"},
        {"an untyped profile value",
         R"({"format":"morvek-battle-recording","version":1,"level":1,"frame":[1136,640],"clock":0,)"
         R"("profile":{"total_gold":5},"inputs":[]})"},
    };
    for (const auto& [name, text] : bad) {
        std::ofstream(dir.path("bad.json")) << text;
        auto refused = runVerb(&ReplayCommand::run, "replay", {dir.path("bad.json")});
        EXPECT_EQ(refused.code, 1) << name;
        EXPECT_TRUE(refused.out.empty()) << name;
        EXPECT_NE(refused.err.find("bad.json"), std::string::npos) << name << ": " << refused.err;
    }
    EXPECT_EQ(runVerb(&ReplayCommand::run, "replay", {}).code, 2);
}

} // namespace
