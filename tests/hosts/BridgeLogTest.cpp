/*
 * Runs the play and battle commands, or a headless host directly, with a bridge log switched on,
 * then reads the log back to check which Java methods were called, with what signature, arguments
 * and result. The log is read only after the run has ended. The helpers turn its lines into JSON
 * values and pick out the calls of one method, and a temporary folder holds each test's files.
 */
#include "tests/hosts/CommandRunner.h"

#include "engine/services/StandInJavaBridge.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/PlayCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The calls of a bridge log, one JSON object a line; every line must parse.
std::vector<engine::JsonValue> calls(const std::string& path) {
    std::ifstream in(path);
    std::vector<engine::JsonValue> out;
    for (std::string line; std::getline(in, line);) {
        engine::JsonValue call;
        // An expectation, so a bad line is reported and reading goes on. The entry is added either
        // way, which keeps the count equal to the number of lines.
        EXPECT_TRUE(engine::JsonValue::parse(line, call)) << line;
        out.push_back(call);
    }
    return out;
}

// Keeps the order of the log, so the first element is the earliest call of that method.
std::vector<engine::JsonValue> callsOf(const std::vector<engine::JsonValue>& all, const std::string& method) {
    std::vector<engine::JsonValue> found;
    for (const engine::JsonValue& call : all) {
        if (call["method"].asString() == method) {
            found.push_back(call);
        }
    }
    return found;
}

// The journey's script up to its dump after the daily reward (74 s): launch, tutorial, home,
// the calendar's day 1 claimed.
std::string journeyUntilTheReward(const std::string& journey, const std::string& into) {
    std::ifstream in(journey + "/script.txt");
    std::ofstream out(into);
    for (std::string line; std::getline(in, line);) {
        // Copied before the test below, so the dump at 74 seconds is the last line of the
        // shortened script.
        out << line << "\n";
        if (line == "74 dump") {
            break;
        }
    }
    // Handing the path back lets the call stand directly in the argument list.
    return into;
}

TEST(BridgeLogTest, TheDailyRewardSchedulesItsNotificationForTheDayAfter) {
    hosttest::TempDir dir;
    const std::string journey = (std::filesystem::path(MORVEK_TEST_DATA_DIR).parent_path() / "screens" /
                                 "data" / "first_launch_journey")
                                    .string();
    const std::string log = dir.path("bridge.jsonl");
    const hosttest::CommandResult run = hosttest::runVerb(
        &PlayCommand::run, "play",
        {"--profile", dir.path("profile.sqlite"), "--clock", "1000000", "--assets", journey, "--script",
         journeyUntilTheReward(journey, dir.path("script.txt")), "--bridge-log", log});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<engine::JsonValue> all = calls(log);
    const std::vector<engine::JsonValue> scheduled = callsOf(all, "setNotification");
    // Exactly one: a second scheduling would fail here, and the element read below is known to
    // exist.
    ASSERT_EQ(scheduled.size(), 1u);
    const engine::JsonValue& call = scheduled[0];
    EXPECT_EQ(call["class"].asString(), "com/quendral/root/root");
    EXPECT_EQ(call["signature"].asString(), "(I)V");
    EXPECT_EQ(call["args"].dump(), "[2]") << "claimed day 1: the reminder is for day 2";
    EXPECT_TRUE(call["result"].isNull());
    EXPECT_TRUE(call["found"].asBool());
    // The claim's tap came at 68 s of the script (seconds since launch); its button answers after
    // its press animation.
    EXPECT_GE(call["frame"].asNumber(), 68 * 60);
    // At 60 frames a second the window is frames 4080 to 4139, the one second after the tap.
    EXPECT_LT(call["frame"].asNumber(), 69 * 60);
    // Time is the frame number over 60, so frame 4092 must be logged as 68.2 seconds.
    EXPECT_NEAR(call["time"].asNumber(), call["frame"].asNumber() / 60, 0.001);
    // The clock reads keep their Java type too: an int of whole seconds.
    const std::vector<engine::JsonValue> clock = callsOf(all, "getElapsedTime");
    ASSERT_FALSE(clock.empty());
    // The value given with --clock: the first read still falls within the starting second.
    EXPECT_EQ(clock[0]["result"].asNumber(), 1000000);
}

TEST(BridgeLogTest, ALifeSaverBoughtFromTheOfferStartsItsPurchase) {
    hosttest::TempDir dir;
    dir.write("levels.txt", "Tutorial#game_time@60#footman@3:1\n"
                            "Day 1#game_time@120#footman@1:1,2:1,3:1,4:1,5:1,1:1,2:1,3:1,4:1,5:1\n");
    dir.write("script.txt", "0 saveme buy\n");
    const std::string log = dir.path("bridge.jsonl");
    const hosttest::CommandResult run =
        hosttest::runVerb(&BattleCommand::run, "battle",
                          {"--level", "1", "--assets", dir.root.string(), "--clock", "1000000", "--script",
                           dir.path("script.txt"), "--bridge-log", log, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<engine::JsonValue> started = callsOf(calls(log), "startInAppPurchaseWithSku");
    // The script holds a single purchase, so one call is expected.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["args"].dump(), "[9]") << "the life saver pack";
    EXPECT_EQ(started[0]["signature"].asString(), "(I)V");
}

// A method the app does not have is a call that did nothing: logged with found false.
TEST(BridgeLogTest, AMethodTheAppLacksIsLoggedAsNotFound) {
    hosttest::TempDir dir;
    HeadlessOptions options;
    options.bridgeLogPath = dir.path("bridge.jsonl");
    {
        // The inner block ends the host's life before the log is read.
        HeadlessHost host(options);
        // Must come before the call. The second method is left in place, so the two entries show
        // both outcomes in call order.
        host.javaSide().removeMethod("openFacebookLink");
        host.bridge().callStaticMethod("com/quendral/root/root", "openFacebookLink", "()V");
        host.bridge().callStaticMethod("com/quendral/root/root", "showVistrelAds", "()Z");
    }
    const std::vector<engine::JsonValue> all = calls(options.bridgeLogPath);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["method"].asString(), "openFacebookLink");
    EXPECT_FALSE(all[0]["found"].asBool());
    EXPECT_TRUE(all[0]["result"].isNull());
    // The signature ends in Z, a boolean, so the result is logged as true and not as a number.
    EXPECT_EQ(all[1]["result"].dump(), "true");
    EXPECT_TRUE(all[1]["found"].asBool());
}

} // namespace
