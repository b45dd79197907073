/*
 * Runs the battle verb of the headless host on a small level file and checks its exit code, error
 * text and JSON result. The battle helper serves runs that must succeed and returns the parsed
 * output; runs meant to fail call runVerb directly, so that their code and message can be
 * examined. Stock is checked through profileChanges, where a key that was not spent does not
 * appear.
 */
#include "engine/base/Json.h"
#include "hosts/headless/BattleCommand.h"
#include "tests/hosts/CommandRunner.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `morvek battle` played by its combat verbs and by autofire.
class CombatCommandTest : public ::testing::Test {
protected:
    CombatCommandTest() {
        // Day 1 brings four footmen and a knight, five kills in all. Day 2 sends its giant at
        // second 30, so a run cut off at 5 seconds meets no enemy and its shots do nothing but
        // spend stock.
        assets.write("levels.txt", "Tutorial#game_time@60#footman@3:1\n"
                                   "Day 1#game_time@60#key_number@2#footman@3:2,1:4,5:6,2:8#knight@4:9\n"
                                   "Day 2#game_time@40#giant@3:30\n");
    }

    engine::JsonValue battle(std::vector<std::string> args) {
        // The fixed clock keeps the time-based profile values the same from run to run, and --json
        // makes the output parseable.
        args.insert(args.end(), {"--assets", assets.root.string(), "--clock", "1000000", "--json"});
        const hosttest::CommandResult run = hosttest::runVerb(&BattleCommand::run, "battle", args);
        EXPECT_EQ(run.code, 0) << run.err;
        engine::JsonValue out;
        EXPECT_TRUE(engine::JsonValue::parse(run.out, out)) << run.out << run.err;
        return out;
    }
    // Returns what the write gives back, for use as the --script argument. The file name is the
    // same on each call, so a script has to be run before the next one is written.
    std::string script(const std::string& text) { return assets.write("script.txt", text); }

    shelltest::TempDir assets;
};

TEST_F(CombatCommandTest, AutofireWinsAShortLevelByKills) {
    const engine::JsonValue out = battle({"--level", "1", "--autofire"});
    EXPECT_EQ(out["result"].asString(), "win");
    EXPECT_EQ(out["endedBy"].asString(), "kills");
    EXPECT_EQ(out["killed"].asNumber(), 5);
    // Four footmen at 150 each and the knight at 150 make 750, which is also the change in total
    // gold.
    EXPECT_EQ(out["battleGold"].asNumber(), 4 * 150 + 150);
    EXPECT_EQ(out["wallHealth"].asNumber(), 1000);
    const engine::JsonValue& changes = out["profileChanges"];
    EXPECT_EQ(changes["ENEMY_KILL_COUNT_IN_A_DAY"].asNumber(), 5);
    EXPECT_EQ(changes["life_saver_count"].asNumber(), 1) << "the key carrier's life saver (none before)";
    EXPECT_TRUE(changes["life_saver_taken_1"].asBool());
    EXPECT_EQ(changes["total_gold"].asNumber(), 750);
}

TEST_F(CombatCommandTest, ArrowAndLockSpendStockLikeAPlayer) {
    // Unlocked: one Firehead shot, then normal arrows again.
    engine::JsonValue out = battle({"--level", "2", "--max-seconds", "5", "--set", "NO_OF_ARROW_UNLOCKED=4",
                                    "--set", "attack_count_2=5", "--script",
                                    script("1.5 arrow 2\n2 tap 0.6 0.5\n2.5 tap 0.6 0.5\n3 tap 0.6 0.5\n")});
    // Three taps throw three times, but only the first uses a Firehead: 5 - 1 = 4.
    EXPECT_EQ(out["profileChanges"]["attack_count_2"].asNumber(), 4);

    // Locked: every shot is a Firehead.
    out = battle({"--level", "2", "--max-seconds", "5", "--set", "NO_OF_ARROW_UNLOCKED=4", "--set",
                  "attack_count_2=5", "--script",
                  script("1.5 arrow 2\n1.6 lock\n2 tap 0.6 0.5\n2.5 tap 0.6 0.5\n3 tap 0.6 0.5\n")});
    // With the lock on, the three throws take three Fireheads: 5 - 3 = 2.
    EXPECT_EQ(out["profileChanges"]["attack_count_2"].asNumber(), 2);

    // An icon that is not in the footer cannot be tapped: the line fails the run, or with --lenient
    // warns, and nothing is spent either way.
    const std::string locked = script("1.5 arrow 2\n1.6 lock\n2 tap 0.6 0.5\n");
    // Called directly because the battle helper expects exit code 0. One unlocked kind leaves kind
    // 2 without an icon, although five are in stock.
    const hosttest::CommandResult strict = hosttest::runVerb(
        &BattleCommand::run, "battle",
        {"--level", "2", "--max-seconds", "5", "--set", "NO_OF_ARROW_UNLOCKED=1", "--set", "attack_count_2=5",
         "--script", locked, "--assets", assets.root.string(), "--clock", "1000000", "--json"});
    EXPECT_EQ(strict.code, 3);
    EXPECT_NE(strict.err.find("script line 1 (1.5 arrow 2): no icon of spear kind 2 in the footer"),
              std::string::npos)
        << strict.err;
    out = battle({"--level", "2", "--max-seconds", "5", "--set", "NO_OF_ARROW_UNLOCKED=1", "--set",
                  "attack_count_2=5", "--script", locked, "--lenient"});
    // The key was given with --set, yet it is absent here because the battle itself did not change
    // it.
    EXPECT_FALSE(out["profileChanges"].contains("attack_count_2"));
}

TEST_F(CombatCommandTest, AnArrowVerbNeedsAKindWithAnIcon) {
    // In turn: kind 5, the normal arrow, which has no icon; a missing kind; a kind that is not a
    // number; and an argument that lock does not take. These lines are refused with code 2, unlike
    // a well-formed line that fails during play, which gives 3.
    for (const char* line : {"1 arrow 5\n", "1 arrow\n", "1 arrow fire\n", "1 lock 2\n"}) {
        std::vector<std::string> args = {
            "--level", "1", "--script", script(line), "--assets", assets.root.string(), "--json"};
        const hosttest::CommandResult run = hosttest::runVerb(&BattleCommand::run, "battle", args);
        EXPECT_EQ(run.code, 2) << line;
        EXPECT_NE(run.err.find("line 1:"), std::string::npos) << line << run.err;
    }
}

} // namespace
