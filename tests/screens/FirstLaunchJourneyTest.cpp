#include "tests/hosts/CommandRunner.h"

#include "engine/base/Json.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/battle/BattleTips.h"
#include "hosts/headless/PlayCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The journey of a fresh install from launch, played by `morvek play` with the script a player
// could follow (tests/screens/data/first_launch_journey/script.txt, on the level script beside it):
// splash, tutorial, home, the daily reward, map, preparation, day 1, results, map.
class FirstLaunchJourneyTest : public ::testing::Test {
protected:
    // The folder of the journey: its script and the level script it is played on.
    static std::string journeyDir() {
        return (std::filesystem::path(MORVEK_TEST_DATA_DIR).parent_path() / "screens" / "data" /
                "first_launch_journey")
            .string();
    }
    // Plays the script on the profile file from launch; its dump lines.
    std::vector<engine::JsonValue> play(const std::string& scriptPath, double clock) {
        hosttest::CommandResult result =
            hosttest::runVerb(&PlayCommand::run, "play",
                              {"--profile", profile, "--frame", "1136x640", "--clock", std::to_string(clock),
                               "--assets", journeyDir(), "--script", scriptPath});
        EXPECT_EQ(result.code, 0) << result.err;
        return hosttest::jsonLines(result.out);
    }
    // True when a shown node of the dump carries exactly this text.
    static bool shows(const engine::JsonValue& dump, const std::string& text) {
        for (const engine::JsonValue& node : dump["nodes"].elements()) {
            if (node["text"].asString() == text) {
                return true;
            }
        }
        return false;
    }

    hosttest::TempDir dir;
    std::string profile = dir.path("profile.sqlite");
};

TEST_F(FirstLaunchJourneyTest, AFreshInstallGoesThroughTheTutorialIntoTheCampaignAndLaterLaunchesGoHome) {
    std::vector<engine::JsonValue> dumps = play(journeyDir() + "/script.txt", 1000000);
    // Each dump line with the screen it must show and a text that tells where the player is.
    struct Expected {
        const char* screen;
        std::string text; // "" for none
    };
    const std::vector<Expected> expected = {
        {"SplashLayer", ""},
        {"GamePlayLayer", BattleTips::tutorialPrompt(0)},
        {"GamePlayLayer", BattleTips::tutorialPrompt(1)},
        {"GamePlayLayer", BattleTips::tutorialPrompt(3)},
        {"GamePlayLayer", BattleTips::tutorialPrompt(4)},
        {"GamePlayLayer", BattleTips::tutorialPrompt(5)},
        {"GamePlayLayer", BattleTips::tutorialPrompt(6)},
        {"GamePlayLayer", BattleTips::tutorialPrompt(7)},
        {"HomeLayer", ""},
        {"HomeLayer", "Collected"},
        {"MapLayer", "Daily Task"},
        {"PrepareForWarLayer", "Continue"},
        {"GamePlayLayer", "START"},
        {"GameWinLoseLayer", "(By kill)"},
        {"MapLayer", "2"},
    };
    ASSERT_EQ(dumps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        EXPECT_EQ(dumps[i]["scene"].asString(), expected[i].screen);
        if (!expected[i].text.empty()) {
            EXPECT_TRUE(shows(dumps[i], expected[i].text)) << expected[i].text;
        }
    }
    // The farewell and the greeting carry START; the lessons' prompts do not.
    EXPECT_TRUE(shows(dumps[7], "START"));
    for (size_t i = 2; i <= 6; ++i) {
        EXPECT_FALSE(shows(dumps[i], "START")) << "dump " << i;
    }
    {
        auto store = engine::SqliteKeyValueStore::open(profile);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->getBoolForKey("is_tutorial_show", false));
        EXPECT_EQ(store->getIntegerForKey("level_unlock_number"), 2);
        // Day 1's reward: three Fireheads, after the tutorial took its ten back.
        EXPECT_EQ(store->getIntegerForKey("attack_count_2"), 3);
    }

    // A second launch on the same profile: the splash leads home.
    std::string again = dir.path("again.txt");
    std::ofstream(again) << "18 dump\n";
    std::vector<engine::JsonValue> later = play(again, 1000200);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]["scene"].asString(), "HomeLayer");
}

} // namespace
