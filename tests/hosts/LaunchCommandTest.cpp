/*
 * Runs the launch command through runVerb and judges it by its exit code and by what lands on
 * standard output and standard error. Accepted arguments give code 0 and either a JSON layout or
 * plain text; refused ones give code 2 and a message on the error stream alone. Tests that need a
 * profile keep it in a temporary directory of their own, so they share no state.
 */
#include "tests/hosts/CommandRunner.h"

#include "engine/base/Json.h"
#include "hosts/headless/LaunchCommand.h"

#include <fstream>

using hosttest::runVerb;

namespace {

// A parse failure is recorded without stopping the caller, which goes on with whatever the value
// then holds.
engine::JsonValue parsed(const std::string& text) {
    engine::JsonValue value;
    engine::JsonError error;
    EXPECT_TRUE(engine::JsonValue::parse(text, value, &error)) << error.describe() << " in " << text;
    return value;
}

TEST(LaunchCommand, JsonHasExactlyTheLayoutKeys) {
    struct Case {
        const char* frame;
        double designWidth, designHeight, visibleWidth, visibleHeight, originX, originY;
    };
    // The expected numbers follow from scaling the design by the larger of the two frame ratios,
    // which crops the other axis evenly. For 1120x800 on 960x640 the ratios are 1.167 and 1.25:
    // 1120 / 1.25 = 896 stays visible, and (960 - 896) / 2 = 32 is the origin.
    const Case cases[] = {
        {"1280x720", 1136, 640, 1136, 639, 0, 0.5},
        {"1024x768", 1024, 768, 1024, 768, 0, 0},
        {"1120x800", 960, 640, 896, 640, 32, 0},
    };
    for (const Case& c : cases) {
        auto result =
            runVerb(&LaunchCommand::run, "launch", {"--frame", c.frame, "--clock", "5000", "--json"});
        ASSERT_EQ(result.code, 0) << result.err;
        engine::JsonValue json = parsed(result.out);
        std::vector<std::string> keys;
        for (const auto& member : json.members())
            keys.push_back(member.first);
        // Vector equality checks order and count as well, so an added, missing, renamed or moved
        // key fails.
        EXPECT_EQ(keys, (std::vector<std::string>{"designWidth", "designHeight", "visibleWidth",
                                                  "visibleHeight", "originX", "originY"}));
        EXPECT_DOUBLE_EQ(json["designWidth"].asNumber(), c.designWidth) << c.frame;
        EXPECT_DOUBLE_EQ(json["designHeight"].asNumber(), c.designHeight) << c.frame;
        EXPECT_NEAR(json["visibleWidth"].asNumber(), c.visibleWidth, 1e-3) << c.frame;
        EXPECT_NEAR(json["visibleHeight"].asNumber(), c.visibleHeight, 1e-3) << c.frame;
        EXPECT_NEAR(json["originX"].asNumber(), c.originX, 1e-3) << c.frame;
        EXPECT_NEAR(json["originY"].asNumber(), c.originY, 1e-3) << c.frame;
        // One JSON object and nothing else on standard output.
        EXPECT_EQ(result.out.find('\n'), result.out.size() - 1);
    }
}

TEST(LaunchCommand, LaunchesOnTheGivenProfileAndSaysWhetherItWasTheFirstRun) {
    hosttest::TempDir dir;
    const std::string profile = dir.path("player.db");
    auto first = runVerb(&LaunchCommand::run, "launch", {"--frame", "960x640", "--profile", profile});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("first run"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("960 x 640"), std::string::npos) << first.out;
    // Only the shared profile path makes this a second run, so the order of the two launches
    // matters.
    auto second = runVerb(&LaunchCommand::run, "launch", {"--frame", "960x640", "--profile", profile});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_NE(second.out.find("existing profile"), std::string::npos) << second.out;
}

TEST(LaunchCommand, ACorruptProfileIsReportedAndKeptAside) {
    hosttest::TempDir dir;
    const std::string profile = dir.path("broken.db");
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the launch opens the file.
    std::ofstream(profile) << "this is not a profile at all, just some text that is long enough";
    auto result =
        runVerb(&LaunchCommand::run, "launch", {"--frame", "1136x640", "--profile", profile, "--json"});
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.err.find("kept aside"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::exists(profile + ".corrupt-1"));
}

TEST(LaunchCommand, BadArgumentsAreRefusedWithExitCodeTwo) {
    const std::vector<std::vector<std::string>> bad = {
        {"--json"},                    // no frame
        {"--frame", "wide", "--json"}, // not WxH
        {"--frame", "0x640"},          // empty frame
        {"--frame", "1136x640", "--clock", "soon"},
        {"--frame", "1136x640", "--clock", "-5"},
        {"--frame", "1136x640", "--colour", "red"},
        {"--frame", "1136x640", "extra"},
    };
    for (const auto& args : bad) {
        auto result = runVerb(&LaunchCommand::run, "launch", args);
        EXPECT_EQ(result.code, 2) << args.back();
        EXPECT_TRUE(result.out.empty()) << args.back();
        EXPECT_NE(result.err.find("morvek launch:"), std::string::npos) << args.back();
    }
}

} // namespace
