/*
 * Runs the play, battle and profile verbs in-process and judges them by exit code, output and
 * error text. Each test gets a temporary folder holding a small level file; the fixture's helpers
 * write the script there, add the options that point at it and hand back what the verb printed.
 * Dumps come back as JSON lines, which the tests search by a node's field. Where a play run needs
 * a prepared profile, its file is made first and its path passed in. One test skips the verbs and
 * gives its scripts straight to the parser.
 */
#include "tests/hosts/CommandRunner.h"

#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptRunner.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/PlayCommand.h"
#include "hosts/headless/ProfileCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosttest::CommandResult;

// The one script language as `morvek play` and `morvek battle` speak it: battle verbs in a play
// run, dumps inside a battle, strict failures, and dumps worth reading.
class ScriptLanguageTest : public ::testing::Test {
protected:
    // The tests lean on these times: day 1 is still being fought when a dump is taken at 7 s,
    // while day 2 ends by itself at 3 s, so a battle script needs no ending of its own.
    ScriptLanguageTest() {
        // Day 1 a footman at the wall; day 2 over at its third second.
        dir.write("levels.txt", "Tutorial#game_time@60#footman@3:1\n"
                                "Day 1#game_time@60#footman@3:1\n"
                                "Day 2#game_time@3#footman@3:2\n");
    }
    // A profile past its first run, with these values.
    std::string profile(const std::vector<std::pair<std::string, std::string>>& values) {
        // The file name is fixed, so a second call within one test would write to the same
        // profile, not to a new one.
        const std::string path = dir.path("profile.sqlite");
        // The first set carries --create and makes the file that the sets in the loop then open.
        // The checks are EXPECT, since a fatal ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(hosttest::runVerb(&ProfileCommand::run, "profile",
                                    {"set", "tipCounter", "0", "--create", "--profile", path})
                      .code,
                  0);
        for (const auto& [key, value] : values) {
            EXPECT_EQ(
                hosttest::runVerb(&ProfileCommand::run, "profile", {"set", key, value, "--profile", path})
                    .code,
                0);
        }
        return path;
    }
    // The arguments are taken by value, so the common options can be appended after the test's
    // own. The script always goes to script.txt, so a later call in the same test replaces the
    // earlier script.
    CommandResult play(const std::string& script, std::vector<std::string> args) {
        args.insert(args.end(), {"--assets", dir.root.string(), "--clock", "1000000", "--script",
                                 dir.write("script.txt", script)});
        return hosttest::runVerb(&PlayCommand::run, "play", args);
    }
    // Day 2, won by time at 3 s.
    CommandResult battle(const std::string& script, std::vector<std::string> args = {}) {
        args.insert(args.end(), {"--level", "2", "--assets", dir.root.string(), "--clock", "1000000",
                                 "--json", "--script", dir.write("script.txt", script)});
        // With --json the report is a JSON line on the output, after the lines of any dumps the
        // script asked for.
        return hosttest::runVerb(&BattleCommand::run, "battle", args);
    }
    // Returns the first node whose field equals the value, or null. The pointer leads into the
    // given dump, so callers keep the dump in a variable of their own for as long as they use the
    // node.
    static const engine::JsonValue* node(const engine::JsonValue& dump, const std::string& key,
                                         const std::string& value) {
        for (const engine::JsonValue& candidate : dump["nodes"].elements()) {
            // The type is tested before the text is read, so a node with something other than a
            // string under this key is passed over.
            if (candidate[key].isString() && candidate[key].asString() == value) {
                return &candidate;
            }
        }
        return nullptr;
    }

    hosttest::TempDir dir;
};

// A play script that reaches a battle presses START and uses the battle's verbs, as a battle
// script does; its dumps show the units with their health.
TEST_F(ScriptLanguageTest, APlayScriptSpeaksTheBattleVerbs) {
    const std::string path = profile({{"NO_OF_ARROW_UNLOCKED", "4"}, {"attack_count_2", "5"}});
    const CommandResult run = play("0 start\n4 spear 2\n4.2 lock\n5 tap 0.6 0.5\n6 tap 0.6 0.5\n7 dump\n",
                                   {"--profile", path, "--start", "battle", "--level", "1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<engine::JsonValue> dumps = hosttest::jsonLines(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["scene"].asString(), "GamePlayLayer");
    const engine::JsonValue* footman = node(dumps[0], "kind", "footman");
    ASSERT_NE(footman, nullptr) << run.out;
    EXPECT_GT((*footman)["maxHealth"].asNumber(), 0);
    EXPECT_LE((*footman)["health"].asNumber(), (*footman)["maxHealth"].asNumber());
    const engine::JsonValue* wall = node(dumps[0], "class", "Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ((*wall)["health"].asNumber(), 1000);
    // The count is read from the profile file after the run has returned, so this also proves that
    // the shots were saved: 5 at the start, less one for each tap at 5 s and 6 s, leaves 3.
    EXPECT_EQ(engine::SqliteKeyValueStore::open(path)->getIntegerForKey("attack_count_2"), 3)
        << "two locked Firehead shots";
}

// These scripts are well formed; what fails is a line the battle at hand gives nothing to act on.
TEST_F(ScriptLanguageTest, ABattleScriptDumpsAndFailsWhereALineCannotAct) {
    const CommandResult dumped = battle("2 dump\n");
    ASSERT_EQ(dumped.code, 0) << dumped.err;
    const std::vector<engine::JsonValue> lines = hosttest::jsonLines(dumped.out);
    ASSERT_EQ(lines.size(), 2u) << "the dump, then the report";
    EXPECT_EQ(lines[0]["scene"].asString(), "GamePlayLayer");
    EXPECT_EQ(lines[1]["result"].asString(), "win");

    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"0 start\n", "script line 1 (0 start): START has been pressed already"},
        {"1 hero 1 2\n", "script line 1 (1 hero 1 2): no icon of hero 1 in the footer"},
        {"1 hero\n", "script line 1 (1 hero): no hero icon in the footer"},
        {"1 pick 2\n", "script line 1 (1 pick 2): no icon of spear kind 2 in the footer"},
        {"1 potion\n", "script line 1 (1 potion): no health potion icon in the footer"},
        {"# the wall does not fall\n1 saveme use\n",
         "script line 2 (1 saveme use): the life saver offer's use never took a tap: the battle ended"},
    };
    for (const Case& c : cases) {
        // The same script runs twice. The strict run ends with code 3 and prints no report; with
        // --lenient the same message becomes a warning and the run still ends with 0.
        const CommandResult failed = battle(c.script);
        EXPECT_EQ(failed.code, 3) << c.script;
        EXPECT_NE(failed.err.find(c.failure), std::string::npos) << failed.err;
        EXPECT_EQ(failed.out, "");
        const CommandResult lenient = battle(c.script, {"--lenient"});
        EXPECT_EQ(lenient.code, 0) << c.script;
        EXPECT_NE(lenient.err.find(std::string("warning: ") + c.failure), std::string::npos) << lenient.err;
    }
}

// `pick` takes the four kinds with icons and 5, the normal spear (which has none: picking it with
// nothing picked acts, doing nothing); `hero` a hero and a lane, both optional.
TEST_F(ScriptLanguageTest, PickAndHeroTakeWhatThereIs) {
    const CommandResult normal = battle("1 pick 5\n");
    EXPECT_EQ(normal.code, 0) << normal.err;
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"1 pick 6\n", "\"6\" is not a spear kind (1 to 4, 5 the normal spear)"},
        {"1 pick 0\n", "\"0\" is not a spear kind"},
        {"1 pick\n", "\"pick\" takes 1 argument(s), not 0"},
        {"1 hero 3\n", "\"3\" is not a hero"},
        {"1 hero 1 5\n", "\"5\" is not a lane"},
        {"1 hero 1 2 3\n", "\"hero\" takes 0 to 2 argument(s), not 3"},
    };
    // No battle is needed here: a wrong count or value is refused while parsing against the verb
    // table. The script and error are new for each case, so a message left from the case before
    // cannot satisfy the check.
    for (const Case& c : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(Script::parse(c.script, ScriptRunner::verbTable(), script, error)) << c.script;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << error;
    }
}

// The popup's nodes hang under it, and a faded message shows how faded it is.
TEST_F(ScriptLanguageTest, DumpsOfAPopupAndOfAMessageFadingOut) {
    const CommandResult popup = battle("1 back\n1.5 dump\n2 quit cancel\n");
    ASSERT_EQ(popup.code, 0) << popup.err;
    // The first line is the dump taken at 1.5 s, between the back key that opens the popup and the
    // cancel at 2 s; the report follows it. The element is copied because the vector is a
    // temporary.
    const engine::JsonValue dump = hosttest::jsonLines(popup.out).at(0);
    const engine::JsonValue* okay = node(dump, "text", "Okay");
    ASSERT_NE(okay, nullptr);
    std::vector<std::string> ancestors;
    // A node's "parent" is an index into the same "nodes" array, and a negative one ends the
    // climb. The walk begins at the label's parent, so the list runs from the button around the
    // label up to the root.
    for (int at = static_cast<int>((*okay)["parent"].asNumber()); at >= 0;
         at = static_cast<int>(dump["nodes"][static_cast<size_t>(at)]["parent"].asNumber())) {
        ancestors.push_back(dump["nodes"][static_cast<size_t>(at)]["class"].asString());
    }
    EXPECT_EQ(ancestors.front(), "CustomMenuItemImage");
    EXPECT_EQ(ancestors.back(), "GamePlayLayer") << "the popup is added to the battle";
    EXPECT_NE(std::find(ancestors.begin(), ancestors.end(), "GenericPopUpLayer"), ancestors.end());

    // A locked item's message on the preparation screen: shown, half faded, then gone.
    const CommandResult message = play("0.5 tap 0.819 0.345\n0.8 dump\n3 dump\n4.5 dump\n",
                                       {"--profile", profile({}), "--start", "prepare"});
    ASSERT_EQ(message.code, 0) << message.err;
    const std::vector<engine::JsonValue> dumps = hosttest::jsonLines(message.out);
    // The tap is at 0.5 s, so the dumps see the message 0.3 s, 2.5 s and 4 s after it.
    ASSERT_EQ(dumps.size(), 3u);
    // The whole string is compared, so the spaces around the line break have to match as well.
    const std::string text = "Icehead unlocks after winning \n on day 5 of first battle";
    const engine::JsonValue* shown = node(dumps[0], "text", text);
    const engine::JsonValue* fading = node(dumps[1], "text", text);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ((*shown)["opacity"].asNumber(), 255);
    EXPECT_TRUE((*shown)["seen"].asBool());
    EXPECT_GT((*fading)["opacity"].asNumber(), 0);
    EXPECT_LT((*fading)["opacity"].asNumber(), 255);
    // Here the label has left the dump altogether, which is more than an opacity of 0.
    EXPECT_EQ(node(dumps[2], "text", text), nullptr);
}

// A dump's "tap" is a line ready to copy: it taps that node.
TEST_F(ScriptLanguageTest, ADumpsTapLandsOnItsNode) {
    // With this many levels unlocked the map opens on its second theme, so there is a previous
    // page to go to.
    const std::string path = profile({{"level_unlock_number", "7"}});
    CommandResult first = play("0.1 dump\n", {"--profile", path, "--start", "map"});
    ASSERT_EQ(first.code, 0) << first.err;
    const engine::JsonValue map = hosttest::jsonLines(first.out).at(0);
    const engine::JsonValue* previous = node(map, "picture", "map_previous.png");
    ASSERT_NE(previous, nullptr);
    const std::string tap = (*previous)["tap"].asString();
    ASSERT_FALSE(tap.empty());

    // The "tap" text holds the arguments of the verb and is pasted in unchanged. It fits because
    // this run opens the same screen from the same profile and taps at the moment the first run
    // dumped; the dump at 2 s leaves the page time to turn.
    const CommandResult paged = play("0.1 tap " + tap + "\n2 dump\n", {"--profile", path, "--start", "map"});
    ASSERT_EQ(paged.code, 0) << paged.err;
    const engine::JsonValue after = hosttest::jsonLines(paged.out).at(0);
    EXPECT_NE(node(after, "picture", "map_title1_bg.png"), nullptr) << "paged back to the first theme";
    // The second theme's title must be gone too, or a map showing both pages would pass.
    EXPECT_EQ(node(after, "picture", "map_title2_bg.png"), nullptr);
}

} // namespace
