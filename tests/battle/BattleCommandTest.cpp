/*
 * Runs the headless battle verb inside the test process and judges it by its exit code, its JSON
 * report and its messages. The fixture writes a small levels.txt, battle() adds the assets folder
 * and a fixed clock to the arguments of the test, and report() parses what was printed. Effects on
 * the player's profile are read from profileChanges in the report or, when a profile file is
 * given, from the SQLite store left behind. A table of bad command lines and scripts at the end
 * checks that each is refused with no report printed.
 */
#include "hosts/headless/BattleCommand.h"
#include "engine/base/Json.h"
#include "tests/hosts/CommandRunner.h"
#include "tests/shell/ShellFixture.h"

#include "engine/services/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so a profile or log file is shared only by the
// battles of one test.
class BattleCommandTest : public ::testing::Test {
protected:
    BattleCommandTest() {
        // Level N plays line N, counted from 0. In an entry such as 3:50 the number after the
        // colon is the second at which the unit is due. Tests below rely on these numbers, so
        // changing a day changes their expected counts.
        assets.write("levels.txt", "Tutorial#game_time@60#footman@3:1\n"
                                   "Day 1#game_time@3#footman@3:2\n"
                                   "Day 2#game_time@100#knight@1:1,2:1,3:1,4:1,5:1,1:2,2:2,3:2,4:2,5:2\n"
                                   "Day 3#game_time@100#key_number@1#footman@3:1,2:50#dragon@1:1\n");
    }

    hosttest::CommandResult battle(std::vector<std::string> args) {
        // The fixed clock keeps anything that depends on the date the same from run to run.
        args.insert(args.end(), {"--assets", assets.root.string(), "--clock", "1000000"});
        return hosttest::runVerb(&BattleCommand::run, "battle", args);
    }
    // The one JSON object printed, parsed.
    engine::JsonValue report(const hosttest::CommandResult& result) {
        engine::JsonValue out;
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
        // parse the caller's own checks run on whatever out holds.
        EXPECT_TRUE(engine::JsonValue::parse(result.out, out)) << result.out << result.err;
        return out;
    }
    std::string writeScript(const std::string& text) { return assets.write("script.txt", text); }

    shelltest::TempDir assets;
};

TEST_F(BattleCommandTest, AShortLineIsWonByTimeAndReportedInOrder) {
    const hosttest::CommandResult run = battle({"--level", "1", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const engine::JsonValue out = report(run);
    std::vector<std::string> keys;
    // Comparing the whole list fixes both which keys are printed and their order, so a new key in
    // the report has to be added here too.
    for (const auto& member : out.members()) {
        keys.push_back(member.first);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "result", "endedBy", "elapsedSeconds", "gameTime",
                                              "spawnEntries", "spawned", "killed", "battleGold", "battleGems",
                                              "wallHealth", "archerHealth", "profileChanges"}));
    EXPECT_EQ(out["level"].asNumber(), 1);
    EXPECT_EQ(out["result"].asString(), "win");
    EXPECT_EQ(out["endedBy"].asString(), "time");
    // The battle lasts its full game_time of 3 seconds. The footman is due at second 2, too late
    // to hurt the wall, which keeps its 1000.
    EXPECT_EQ(out["elapsedSeconds"].asNumber(), 3);
    EXPECT_EQ(out["gameTime"].asNumber(), 3);
    EXPECT_EQ(out["spawnEntries"].asNumber(), 1);
    EXPECT_EQ(out["spawned"].asNumber(), 1);
    EXPECT_EQ(out["killed"].asNumber(), 0);
    EXPECT_EQ(out["battleGold"].asNumber(), 0);
    EXPECT_EQ(out["wallHealth"].asNumber(), 1000);
    EXPECT_EQ(out["archerHealth"].asNumber(), 150);

    // The first win of day 1 on a fresh profile: the day played, its unlocks and the tip counter.
    const engine::JsonValue& changes = out["profileChanges"];
    EXPECT_EQ(changes["LEVEL_PLAYED_1"].asNumber(), 1);
    EXPECT_EQ(changes["level_unlock_number"].asNumber(), 2);
    EXPECT_EQ(changes["NO_OF_ARROW_UNLOCKED"].asNumber(), 1);
    EXPECT_EQ(changes["UNLOCK_LEVEL_COUNT_DAILY"].asNumber(), 1);
    EXPECT_EQ(changes["tipCounter"].asNumber(), 1);
    EXPECT_FALSE(changes.contains("total_gold")) << "nothing was earned";
}

TEST_F(BattleCommandTest, FrameStatsAddTheRealTimeOfFramesAndChangeNothingPlayed) {
    const hosttest::CommandResult plain = battle({"--level", "2", "--autofire", "--json"});
    const hosttest::CommandResult timed = battle({"--level", "2", "--autofire", "--json", "--frame-stats"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    ASSERT_EQ(timed.code, 0) << timed.err;
    const engine::JsonValue withStats = report(timed);
    const engine::JsonValue* frames = withStats.find("frameMicros");
    ASSERT_NE(frames, nullptr) << timed.out;
    EXPECT_EQ(withStats.members().back().first, "frameMicros"); // after the keys it adds to
    // The fallback of -1 makes a missing number fail: without p50 the first check breaks, and
    // without p99 or max one of the comparisons after it does.
    const double p50 = (*frames)["p50"].asNumber(-1), p99 = (*frames)["p99"].asNumber(-1),
                 max = (*frames)["max"].asNumber(-1);
    EXPECT_GT(p50, 0);
    EXPECT_LE(p50, p99);
    EXPECT_LE(p99, max);
    // Every other key as without it.
    engine::JsonValue rest = engine::JsonValue::makeObject();
    // Rebuilds the report without the added key, so that all the rest can be compared with the
    // plain run in one go.
    for (const auto& member : withStats.members()) {
        if (member.first != "frameMicros") {
            rest.set(member.first, member.second);
        }
    }
    EXPECT_EQ(rest, report(plain));
}

TEST_F(BattleCommandTest, KnightsAtTheWallLoseTheBattle) {
    const hosttest::CommandResult run = battle({"--level", "2", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const engine::JsonValue out = report(run);
    EXPECT_EQ(out["result"].asString(), "loss");
    EXPECT_EQ(out["endedBy"].asString(), "wall");
    EXPECT_EQ(out["wallHealth"].asNumber(), 0);
    // Five knights are due at second 1 and five at second 2, and all of them have come before the
    // wall falls.
    EXPECT_EQ(out["spawned"].asNumber(), 10);
    // Ending before the day's 100 seconds shows that the wall decided the battle and not the
    // clock.
    EXPECT_LT(out["elapsedSeconds"].asNumber(), 100);
}

TEST_F(BattleCommandTest, ATimeLimitLeavesTheBattleRunningAndUnknownKindsSpawnNothing) {
    const hosttest::CommandResult run = battle({"--level", "3", "--max-seconds", "4.5", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const engine::JsonValue out = report(run);
    EXPECT_EQ(out["result"].asString(), "running");
    // The key is still present for an unfinished battle, with an empty value.
    EXPECT_EQ(out["endedBy"].asString(), "");
    EXPECT_EQ(out["elapsedSeconds"].asNumber(), 3);
    EXPECT_EQ(out["spawnEntries"].asNumber(), 3);
    // Of the three entries only the footman due at second 1 appears: the other is due at second
    // 50, past the limit, and the dragon is not a kind the game knows.
    EXPECT_EQ(out["spawned"].asNumber(), 1);
}

TEST_F(BattleCommandTest, SettingsAreTypedByTheProfileAndTheSnapshotComesAfterThem) {
    const hosttest::CommandResult run = battle({"--level", "1", "--set", "tipCounter=12", "--set",
                                                "is_rate_us_show=false", "--set", "DAILY_TASK_TIME=5.5", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const engine::JsonValue changes = report(run)["profileChanges"];
    // The win adds one to the 12 that was set. The two keys below were set as well but not touched
    // by the battle, so they do not count as changes.
    EXPECT_EQ(changes["tipCounter"].asNumber(), 13);
    EXPECT_FALSE(changes.contains("is_rate_us_show"));
    EXPECT_FALSE(changes.contains("DAILY_TASK_TIME"));
}

TEST_F(BattleCommandTest, AProfileFileCarriesOverFromBattleToBattle) {
    const std::string profile = assets.path("profile.sqlite");
    // The first battle leaves its results in the profile file, and the second one starts from
    // them.
    ASSERT_EQ(battle({"--level", "1", "--profile", profile, "--json"}).code, 0);
    const hosttest::CommandResult again = battle({"--level", "1", "--profile", profile, "--json"});
    ASSERT_EQ(again.code, 0) << again.err;
    const engine::JsonValue changes = report(again)["profileChanges"];
    EXPECT_FALSE(changes.contains("LEVEL_PLAYED_1")) << "played before";
    EXPECT_FALSE(changes.contains("level_unlock_number")) << "a replay unlocks nothing";
    // The tip counter rises on a replay too: 1 after the first battle, 2 after this one.
    EXPECT_EQ(changes["tipCounter"].asNumber(), 2);
}

// The game's own log lines are debug lines: a battle prints none of them unless asked, and each
// carries its frame and game time.
TEST_F(BattleCommandTest, TheGamesLinesShowOnlyWhenAskedAndSayWhenTheyCame) {
    const hosttest::CommandResult quiet = battle({"--level", "1", "--json"});
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");

    const std::string file = assets.path("battle.log");
    const hosttest::CommandResult verbose = battle({"--level", "1", "--json", "-v", "--log", file});
    ASSERT_EQ(verbose.code, 0) << verbose.err;
    // Extra log lines must stay out of standard output, or the report could no longer be parsed.
    EXPECT_EQ(verbose.out, quiet.out) << "the same battle";
    std::istringstream shown(verbose.err);
    // Counted because the loop would pass without checking anything if no line had been printed.
    size_t lines = 0;
    for (std::string line; std::getline(shown, line); ++lines) {
        // The whole line has to match, for example "[frame 12, 0.20 s] debug: text", with exactly
        // two decimals in the time.
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\[frame \d+, \d+\.\d\d s\] (debug|info): .*)")))
            << line;
    }
    EXPECT_GT(lines, 10u);
    EXPECT_NE(verbose.err.find("debug: Create Enemy::"), std::string::npos) << verbose.err;
    std::ifstream kept(file);
    std::stringstream everything;
    everything << kept.rdbuf();
    EXPECT_EQ(everything.str(), verbose.err) << "--log keeps every line";
}

// A --set value meets the rules a stored value meets at launch, and says so when they change it.
TEST_F(BattleCommandTest, SetValuesMeetTheLaunchRules) {
    const std::string profile = assets.path("profile.sqlite");
    const hosttest::CommandResult run = battle({"--level", "1", "--json", "--profile", profile, "--set",
                                                "attack_upgrade_level_1=9", "--set", "total_gold=-40"});
    // A value out of range is corrected with a message and the battle still runs: level 9 becomes
    // 5 and gold -40 becomes 0. Only an unknown key or a value of the wrong type is refused, as in
    // the table below.
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(
        run.err.find("--set attack_upgrade_level_1=9 is outside what the game keeps there; the battle is "
                     "played with attack_upgrade_level_1=5"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("played with total_gold=0"), std::string::npos) << run.err;
    // Opened after the run, to show that the corrected values were saved and not the ones typed.
    auto store = engine::SqliteKeyValueStore::open(profile);
    EXPECT_EQ(store->getIntegerForKey("attack_upgrade_level_1"), 5);
    EXPECT_EQ(store->getIntegerForKey("total_gold"), 0);
}

// One refused run. In the table, code 1 stands for a level that the file does not have and code 2
// for a wrong command line or script; message is a part of the error text, not all of it.
struct RefusalCase {
    const char* what;
    std::vector<std::string> args;
    const char* script; // written and passed with --script when not null
    int code;
    const char* message;
};

// GoogleTest finds this by its name and the argument type, and prints a failing case by its
// description instead of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

// Takes the temporary folder and battle() from the fixture and the current case from the parameter
// interface.
class BattleRefusalTest : public BattleCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BattleRefusalTest, RefusesBeforeAnyBattleWithAClearMessage) {
    const RefusalCase& c = GetParam();
    std::vector<std::string> args = c.args;
    if (c.script) {
        args.insert(args.end(), {"--script", writeScript(c.script)});
    }
    // With a report asked for, the empty output checked below means that none was printed.
    args.push_back("--json");
    const hosttest::CommandResult run = battle(args);
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ":\n" << run.err;
    EXPECT_EQ(run.out, "") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BattleRefusalTest,
    ::testing::Values(
        RefusalCase{"a level beyond the file", {"--level", "4"}, nullptr, 1,
                    "levels.txt has no line for level 4; the battle does not start (levels.txt has levels 0 to 3)"},
        RefusalCase{"a tap outside the screen", {"--level", "1"}, "0 tap 0.5 0.5\n2 tap 1.5 0.5\n", 2,
                    "line 2: \"tap\": \"1.5\" is not a fraction between 0 and 1"},
        RefusalCase{"an unknown verb", {"--level", "1"}, "# warm up\n\n1 back\n3 fire\n", 2, "line 4:"},
        RefusalCase{"a tap with one number", {"--level", "1"}, "1 tap 0.5\n", 2, "line 1:"},
        RefusalCase{"a time that is no number", {"--level", "1"}, "soon back\n", 2, "line 1:"},
        RefusalCase{"no level", {}, nullptr, 2, "--level N is required"},
        RefusalCase{"a negative level", {"--level", "-1"}, nullptr, 2, "--level needs 0 or more"},
        RefusalCase{"a key the profile does not have", {"--level", "1", "--set", "gold=5"}, nullptr, 2,
                    "gold is not a key of the profile"},
        RefusalCase{"a value of the wrong type", {"--level", "1", "--set", "total_gold=lots"}, nullptr, 2,
                    "\"lots\" is not a value of the int key total_gold"},
        RefusalCase{"a setting without '='", {"--level", "1", "--set", "total_gold"}, nullptr, 2,
                    "--set takes KEY=VALUE"}));

} // namespace
