/*
 * Runs the map screen end to end through the play command. Each test writes a profile with a
 * chosen unlocked level, then a script of timed taps and dumps, and checks the JSON lines the run
 * prints. The command runs inside the test process, so the session it leaves can be read
 * afterwards as well.
 */
#include "tests/hosts/CommandRunner.h"

#include "engine/base/Json.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/main/AppEntry.h"
#include "game/shell/GameSession.h"
#include "hosts/headless/PlayCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

// The map played from the command line, as a tester's script would: `morvek play --start map`.
class MapPlayScriptTest : public ::testing::Test {
protected:
    // A profile that has been through its first run, with the unlocked level given.
    std::string profileWithUnlockedLevel(int level) {
        std::string path = dir.path("profile.sqlite");
        auto store = engine::SqliteKeyValueStore::open(path);
        store->setIntegerForKey("is_userdefaults_set", 1);
        store->setIntegerForKey("soundkey", 1);
        store->setIntegerForKey("level_unlock_number", level);
        // The command is given only the path, so the values have to be in the file before it is
        // handed over.
        store->flush();
        return path;
    }
    // Runs the script and returns its dumps.
    std::vector<engine::JsonValue> play(const std::string& profile, const std::string& script) {
        std::string path = dir.path("script.txt");
        // The unnamed stream is destroyed at the end of this statement, which closes the script
        // before the command reads it.
        std::ofstream(path) << script;
        hosttest::CommandResult result = hosttest::runVerb(
            &PlayCommand::run, "play",
            {"--profile", profile, "--start", "map", "--clock", "500000", "--script", path});
        // ASSERT cannot be used in a function that returns a value, so a failed run still returns
        // its dumps; callers assert their number before indexing.
        EXPECT_EQ(result.code, 0) << result.err;
        return hosttest::jsonLines(result.out);
    }
    // How many shown pictures of each day kind, and which theme's title is up.
    static std::map<std::string, int> pictureCounts(const engine::JsonValue& dump) {
        std::map<std::string, int> counts;
        for (const engine::JsonValue& node : dump["nodes"].elements()) {
            // A name not seen yet starts at 0, so the tests can also look up an absent picture and
            // get 0.
            counts[node["picture"].asString()] += 1;
        }
        return counts;
    }

    hosttest::TempDir dir;
};

TEST_F(MapPlayScriptTest, PagingBackPreselectsTheLastDayAndContinueOpensThePreparation) {
    // With five days to a theme, level 7 is day 2 of theme 2: one open day, one selected, three
    // locked. The dump at 2.5 comes 1.5 s after the tap, past the 1 s page change.
    std::vector<engine::JsonValue> dumps = play(profileWithUnlockedLevel(7),
                                                "0.1 dump\n"
                                                "1 tap 0.12 0.5\n" // the previous arrow
                                                "2.5 dump\n"
                                                "3 tap 0.87 0.08\n" // Continue
                                                "3.5 dump\n");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["scene"].asString(), "MapLayer");
    auto first = pictureCounts(dumps[0]);
    EXPECT_EQ(first["map_title2_bg.png"], 1);
    EXPECT_EQ(first["day_selected.png"], 1);
    EXPECT_EQ(first["day.png"], 1);
    EXPECT_EQ(first["day_locked.png"], 3);

    auto paged = pictureCounts(dumps[1]);
    EXPECT_EQ(paged["map_title1_bg.png"], 1);
    EXPECT_EQ(paged["map_title2_bg.png"], 0);
    EXPECT_EQ(paged["day_selected.png"], 1);
    EXPECT_EQ(paged["day.png"], 4);
    EXPECT_EQ(paged["day_locked.png"], 0);
    EXPECT_EQ(paged["map_previous_gray.png"], 1);

    EXPECT_EQ(dumps[2]["scene"].asString(), "PrepareForWarLayer");
    ASSERT_NE(AppEntry::session(), nullptr);
    EXPECT_EQ(AppEntry::session()->currentLevel, 5) << "the day chosen is the one the launch played";
}

TEST_F(MapPlayScriptTest, ContinueDoesNothingOnALockedTheme) {
    // Theme 3 holds levels 11 to 15, all above 7, so its five days are locked and none is
    // selected.
    std::vector<engine::JsonValue> dumps = play(profileWithUnlockedLevel(7),
                                                "1 tap 0.9 0.5\n" // the next arrow
                                                "2.5 dump\n"
                                                "3 tap 0.87 0.08\n"
                                                "3.5 dump\n");
    ASSERT_EQ(dumps.size(), 2u);
    auto paged = pictureCounts(dumps[0]);
    EXPECT_EQ(paged["map_title3_bg.png"], 1);
    EXPECT_EQ(paged["day_locked.png"], 5);
    EXPECT_EQ(paged["day_selected.png"], 0);
    EXPECT_EQ(paged["map_next_gray.png"], 1);
    EXPECT_EQ(dumps[1]["scene"].asString(), "MapLayer");
}

} // namespace
