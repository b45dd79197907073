#include "engine/base/Json.h"
#include "hosts/headless/BattleCommand.h"
#include "tests/hosts/CommandRunner.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// `morvek battle --json` played to its end: wins and their unlocks, losses, the life saver offer,
// heroes, defences and the quit popup, through the script verbs a player's taps stand for.
class BattleEndCommandTest : public ::testing::Test {
protected:
    // Line 0 the tutorial, then the days given.
    void levels(const std::vector<std::string>& days) {
        std::string text = "Tutorial#game_time@60#footman@3:1\n";
        for (const std::string& day : days) {
            text += day + "\n";
        }
        assets.write("levels.txt", text);
    }
    engine::JsonValue battle(std::vector<std::string> args) {
        args.insert(args.end(), {"--assets", assets.root.string(), "--clock", "1000000", "--json"});
        const hosttest::CommandResult run = hosttest::runVerb(&BattleCommand::run, "battle", args);
        EXPECT_EQ(run.code, 0) << run.err;
        engine::JsonValue out;
        EXPECT_TRUE(engine::JsonValue::parse(run.out, out)) << run.out << run.err;
        return out;
    }
    std::string script(const std::string& text) { return assets.write("script.txt", text); }
    static double changed(const engine::JsonValue& out, const std::string& key) {
        return out["profileChanges"][key].asNumber();
    }
    static bool hasChanged(const engine::JsonValue& out, const std::string& key) {
        return out["profileChanges"].contains(key);
    }

    shelltest::TempDir assets;
};

// Ten footmen at the wall bring it down within seconds of their arrival.
const char* const kSiege = "Day 1#game_time@120#footman@1:1,2:1,3:1,4:1,5:1,1:1,2:1,3:1,4:1,5:1";
// The same siege on a day whose life savers stun the units at the wall for three seconds.
const char* const kSiegeWithStun =
    "Day 2#game_time@120#revive_stun@3#footman@1:1,2:1,3:1,4:1,5:1,1:1,2:1,3:1,4:1,5:1";

TEST_F(BattleEndCommandTest, TheFirstWinOfEachDayRaisesItsUnlockCounterAndAReplayRaisesNothing) {
    // Days that end at their first tick.
    std::vector<std::string> days;
    for (int day = 1; day <= 15; ++day) {
        days.push_back("Day " + std::to_string(day) + "#game_time@1");
    }
    levels(days);
    // The counter each first win raises (first-run values: arrows 0, defences 2, heroes 1).
    const std::map<int, std::pair<std::string, int>> raised = {
        {1, {"NO_OF_ARROW_UNLOCKED", 1}},   {2, {"NO_OF_DEFENCE_UNLOCKED", 3}},
        {3, {"NO_OF_HERO_UNLOCKED", 2}},    {4, {"NO_OF_ARROW_UNLOCKED", 1}},
        {5, {"NO_OF_ARROW_UNLOCKED", 1}},   {6, {"NO_OF_ARROW_UNLOCKED", 1}},
        {7, {"NO_OF_DEFENCE_UNLOCKED", 3}},
    };
    const char* const counters[] = {"NO_OF_ARROW_UNLOCKED", "NO_OF_DEFENCE_UNLOCKED", "NO_OF_HERO_UNLOCKED"};
    for (int day = 1; day <= 15; ++day) {
        SCOPED_TRACE(day);
        const std::string d = std::to_string(day);
        engine::JsonValue first = battle({"--level", d, "--set", "level_unlock_number=" + d});
        EXPECT_EQ(first["result"].asString(), "win");
        for (const char* counter : counters) {
            const auto it = raised.find(day);
            if (it != raised.end() && it->second.first == counter) {
                EXPECT_EQ(changed(first, counter), it->second.second) << counter;
            } else {
                EXPECT_FALSE(hasChanged(first, counter)) << counter;
            }
        }
        if (day < 15) {
            EXPECT_EQ(changed(first, "level_unlock_number"), day + 1);
            EXPECT_EQ(changed(first, "UNLOCK_LEVEL_COUNT_DAILY"), 1) << "daily task 2";
        } else {
            EXPECT_FALSE(hasChanged(first, "level_unlock_number")) << "the last day opens nothing";
            EXPECT_FALSE(hasChanged(first, "UNLOCK_LEVEL_COUNT_DAILY"));
        }

        engine::JsonValue replay =
            battle({"--level", d, "--set", "level_unlock_number=" + std::to_string(day + 1)});
        EXPECT_EQ(replay["result"].asString(), "win");
        for (const char* counter : counters) {
            EXPECT_FALSE(hasChanged(replay, counter)) << counter;
        }
        EXPECT_FALSE(hasChanged(replay, "level_unlock_number"));
    }
}

TEST_F(BattleEndCommandTest, TheDailyUnlockTaskCountsWithinItsDayAndRestartsAfterIt) {
    levels({"Day 1#game_time@1"});
    struct Case {
        int minutesAgo;
        int countAfter;
    };
    for (const Case c : {Case{10, 4}, Case{1439, 4}, Case{1440, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.minutesAgo);
        const engine::JsonValue out =
            battle({"--level", "1", "--set", "UNLOCK_LEVEL_COUNT_DAILY=3", "--set",
                    "DAILY_TASK_TIME=" + std::to_string(1000000 - 60 * c.minutesAgo)});
        EXPECT_EQ(changed(out, "UNLOCK_LEVEL_COUNT_DAILY"), c.countAfter);
    }
}

TEST_F(BattleEndCommandTest, TheLifeSaverOfferWithAndWithoutLifeSavers) {
    levels({kSiege});
    struct Case {
        const char* name;
        int owned;
        const char* lines;
        int ownedAfter;
    };
    const Case cases[] = {
        // No life saver: the tap does nothing and the countdown loses the battle.
        {"use without", 0, "0 saveme use\n", 0},
        // One used: the battle goes on until the wall falls again with nothing left.
        {"use with two", 2, "0 saveme use\n", 1},
        {"use twice", 2, "0 saveme use\n0 saveme use\n", 0},
        // Buying more and the cross lose at once; the pack is for later battles.
        {"buy", 1, "0 saveme buy\n", 1},
        {"close", 1, "0 saveme close\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::JsonValue out =
            battle({"--level", "1", "--set", "life_saver_count=" + std::to_string(c.owned), "--script",
                    script(c.lines)});
        EXPECT_EQ(out["result"].asString(), "loss");
        EXPECT_EQ(out["endedBy"].asString(), "wall");
        if (c.ownedAfter == c.owned) {
            EXPECT_FALSE(hasChanged(out, "life_saver_count"));
        } else {
            EXPECT_EQ(changed(out, "life_saver_count"), c.ownedAfter);
        }
    }
}

// The repaired wall is not brought down again at once by the crowd that broke it: on a day with
// revive_stun the units at the wall are stunned for its seconds, then need their blows again (ten
// footmen break it in about two seconds); a day without the field repairs the wall with no stun,
// as every line written before the stun played.
TEST_F(BattleEndCommandTest, ALifeSaverStunsTheUnitsAtTheWallForTheDaysReviveStun) {
    levels({kSiege, kSiegeWithStun});
    std::map<int, double> revived; // level -> seconds the life saver bought
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        const std::string day = std::to_string(level);
        const engine::JsonValue fell = battle({"--level", day, "--set", "life_saver_count=0"});
        const engine::JsonValue saved =
            battle({"--level", day, "--set", "life_saver_count=1", "--script", script("0 saveme use\n")});
        EXPECT_EQ(changed(saved, "life_saver_count"), 0);
        EXPECT_EQ(saved["endedBy"].asString(), "wall");
        EXPECT_EQ(saved["spawned"].asNumber(), fell["spawned"].asNumber());
        revived[level] = saved["elapsedSeconds"].asNumber() - fell["elapsedSeconds"].asNumber();
    }
    EXPECT_LT(revived[1], 3) << "no stun: the crowd breaks the repaired wall at once";
    EXPECT_GE(revived[2], 4.5) << "three seconds of stun, then the blows again";
}

TEST_F(BattleEndCommandTest, AHeroIsPlacedByItsVerbAndItsHireIsSpent) {
    levels({"Day 1#game_time@20#footman@3:1"});
    engine::JsonValue out = battle({"--level", "1", "--set", "selected_hero=2", "--set",
                                    "hero_time_count_2=10", "--script", script("2 hero 2 2\n")});
    EXPECT_EQ(changed(out, "selected_hero"), 0);
    EXPECT_EQ(changed(out, "hero_time_count_2"), 0);
    // The wrong hero's icon is not there to tap: the line cannot act and the run stops there.
    const std::vector<std::string> wrongHero = {"--level",  "1",
                                                "--set",    "selected_hero=2",
                                                "--set",    "hero_time_count_2=10",
                                                "--script", script("2 hero 1 2\n"),
                                                "--assets", assets.root.string(),
                                                "--clock",  "1000000",
                                                "--json"};
    const hosttest::CommandResult strict = hosttest::runVerb(&BattleCommand::run, "battle", wrongHero);
    EXPECT_EQ(strict.code, 3);
    EXPECT_NE(strict.err.find("script line 1 (2 hero 1 2): no icon of hero 1 in the footer"),
              std::string::npos)
        << strict.err;
    EXPECT_EQ(strict.out, "") << "no report of a run that did not play as written";
    // Lenient, it is a warning and nothing is spent.
    out = battle({"--level", "1", "--set", "selected_hero=2", "--set", "hero_time_count_2=10", "--script",
                  script("2 hero 1 2\n"), "--lenient"});
    EXPECT_FALSE(hasChanged(out, "selected_hero"));
}

TEST_F(BattleEndCommandTest, MinesUseTheirStockAndBlastWhatWalksOverThem) {
    levels({"Day 1#game_time@60#mace@3:1"});
    engine::JsonValue out =
        battle({"--level", "1", "--set", "NO_OF_DEFENCE_UNLOCKED=3", "--set", "defence_count_3=2"});
    EXPECT_EQ(changed(out, "defence_count_3"), 1);
    EXPECT_EQ(out["killed"].asNumber(), 1) << "the mace (50) falls to a level-1 mine";
    EXPECT_EQ(out["battleGold"].asNumber(), 100);

    out = battle({"--level", "1", "--set", "NO_OF_DEFENCE_UNLOCKED=2", "--set", "defence_count_3=2",
                  "--max-seconds", "40"});
    EXPECT_FALSE(hasChanged(out, "defence_count_3"));
    EXPECT_EQ(out["killed"].asNumber(), 0);
}

TEST_F(BattleEndCommandTest, APotionAtFullHealthIsKept) {
    levels({"Day 1#game_time@5#footman@3:1"});
    const engine::JsonValue out =
        battle({"--level", "1", "--set", "defence_count_4=2", "--script", script("2 potion\n3 potion\n")});
    EXPECT_FALSE(hasChanged(out, "defence_count_4"));
    EXPECT_EQ(out["archerHealth"].asNumber(), 150);
}

TEST_F(BattleEndCommandTest, QuittingThroughThePopupKeepsNothingAndCancellingPlaysOn) {
    // The first footman falls to autofire; the second comes after the quit.
    levels({"Day 1#game_time@40#footman@3:1,3:30"});
    engine::JsonValue out =
        battle({"--level", "1", "--set", "total_gold=100", "--autofire", "--script", script("20 quit ok\n")});
    EXPECT_EQ(out["result"].asString(), "quit");
    EXPECT_EQ(out["killed"].asNumber(), 1);
    EXPECT_EQ(out["battleGold"].asNumber(), 150);
    EXPECT_FALSE(hasChanged(out, "total_gold"));
    EXPECT_FALSE(hasChanged(out, "total_gems"));

    // Cancel, and the back key twice: the battle plays on to its end.
    out = battle({"--level", "1", "--autofire", "--script", script("20 quit cancel\n22 back\n23 back\n")});
    EXPECT_EQ(out["result"].asString(), "win");
    EXPECT_TRUE(hasChanged(out, "total_gold"));
}

} // namespace
