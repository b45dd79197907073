/*
 * Checks how one line of the level script becomes a spawn table, a key carrier index, a game time
 * and a revive stun. The table-driven test feeds a line to LevelLine::parse and compares the
 * parallel spawn vectors entry by entry, so their order counts as much as their content. The other
 * tests read the log beside the result, where pieces that were dropped or clamped leave messages
 * saying which piece it was.
 */
#include "game/battle/LevelLine.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    // Rows run against the lanes of the script, as 5 - lane: lane 1 is row 4, lane 3 is row 2 and
    // lane 5 is row 0.
    int row;
    int second;
};

struct LineCase {
    const char* what;
    std::string line;
    std::vector<Entry> entries;
    // The index as the line gives it, not checked against the number of entries: key_number@3
    // yields 3 even when the line spawns nobody. It is 0 when the keyword is absent or has nothing
    // after '@'.
    int keyCarrierIndex;
    int gameTime;
};

// Numbers are read as atoi does, so " 2x: -3 y" is lane 2 (row 3) at second -3. A lane without
// digits counts as 0 and is clamped to lane 1, which is why ":4" lands in row 4, whereas a missing
// second drops the whole pair.
const LineCase lineCases[] = {
    {"the tutorial line", "Tutorial#game_time@60#footman@3:1", {{"footman", 2, 1}}, 0, 60},
    {"a campaign line with every keyword",
     "Day 3#game_time@120#key_number@4#score@500#footman@1:3,2:3,3:5,4:5,5:8#knight@2:20,4:24#giant@3:40",
     {{"footman", 4, 3},
      {"footman", 3, 3},
      {"footman", 2, 5},
      {"footman", 1, 5},
      {"footman", 0, 8},
      {"knight", 3, 20},
      {"knight", 1, 24},
      {"giant", 2, 40}},
     4,
     120},
    {"a carriage return behind the last number", "Day#giant@3:40\r", {{"giant", 2, 40}}, 0, 0},
    {"a carriage return behind a keyword", "Day#game_time@90\r", {}, 0, 90},
    {"two fields of one kind keep reading order", "Day#footman@1:3#knight@2:4#footman@5:9#key_number@2",
     {{"footman", 4, 3}, {"knight", 3, 4}, {"footman", 0, 9}},
     2,
     0},
    {"a game time without digits", "Day#game_time@abc#footman@1:1", {{"footman", 4, 1}}, 0, 0},
    {"no game time at all", "Day#footman@1:1", {{"footman", 4, 1}}, 0, 0},
    {"field 0 is never read", "footman@1:5#game_time@10", {}, 0, 10},
    {"a repeated keyword keeps its last value", "Day#game_time@10#key_number@1#game_time@20#key_number@3", {}, 3,
     20},
    {"numbers as atoi reads them", "Day#game_time@ +45s#footman@ 2x: -3 y", {{"footman", 3, -3}}, 0, 45},
    {"an unknown kind is kept like any other", "Day#dragon@2:7", {{"dragon", 3, 7}}, 0, 0},
    // Malformed pieces: skipped, and the rest of the line still counts.
    {"a field without '@'", "Day#junk#footman@1:2#game_time@30", {{"footman", 4, 2}}, 0, 30},
    {"an empty field", "Day##footman@1:2", {{"footman", 4, 2}}, 0, 0},
    {"a keyword with nothing after '@'", "Day#key_number@#game_time@", {}, 0, 0},
    {"a field with no name", "Day#@3:4#footman@5:6", {{"footman", 0, 6}}, 0, 0},
    {"a pair without ':'", "Day#footman@1:2,7,3:4", {{"footman", 4, 2}, {"footman", 2, 4}}, 0, 0},
    {"a pair without a second", "Day#footman@1:,2:5", {{"footman", 3, 5}}, 0, 0},
    {"empty pairs", "Day#footman@,1:2,,", {{"footman", 4, 2}}, 0, 0},
    {"a second '@' is ignored", "Day#footman@1:2@5:9", {{"footman", 4, 2}}, 0, 0},
    // Lanes outside 1 to 5 go to the nearest lane; entry indices stay as written.
    {"lanes outside the field are clamped", "Day#key_number@2#footman@0:1,9:2,-3:3,:4",
     {{"footman", 4, 1}, {"footman", 0, 2}, {"footman", 4, 3}, {"footman", 4, 4}},
     2,
     0},
    {"huge numbers saturate; a battle longer than a day is a day", "Day#game_time@99999999999#footman@99999999999:-99999999999",
     {{"footman", 0, INT_MIN}},
     0,
     LevelLine::kMaxGameTime},
    {"a day of game time is kept", "Day#game_time@86400", {}, 0, 86400},
    {"two billion seconds is a day", "Day#game_time@2000000000", {}, 0, LevelLine::kMaxGameTime},
    {"an empty line", "", {}, 0, 0},
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside LineCase;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class LevelLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LevelLineTest, ReadsTheSpawnTableAndKeywords) {
    const LineCase& c = GetParam();
    const LevelLine line = LevelLine::parse(c.line, 3);
    // A wrong size must end the test here, because the loop below indexes all three vectors by the
    // number of expected entries.
    ASSERT_EQ(line.spawnNames.size(), c.entries.size()) << c.what;
    ASSERT_EQ(line.spawnRows.size(), c.entries.size());
    ASSERT_EQ(line.spawnSeconds.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_EQ(line.spawnNames[i], c.entries[i].name) << c.what << ", entry " << i;
        EXPECT_EQ(line.spawnRows[i], c.entries[i].row) << c.what << ", entry " << i;
        EXPECT_EQ(line.spawnSeconds[i], c.entries[i].second) << c.what << ", entry " << i;
    }
    EXPECT_EQ(line.keyCarrierIndex, c.keyCarrierIndex) << c.what;
    EXPECT_EQ(line.gameTime, c.gameTime) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Lines, LevelLineTest, ::testing::ValuesIn(lineCases));

// The stun of a life saver's revive: absent is none, as lines written before it play; a value
// outside 0 to kMaxReviveStun is logged and taken as the nearest bound.
TEST(LevelLineReviveStunTest, ReadsTheSecondsWithinTheirBounds) {
    struct StunCase {
        const char* line;
        int seconds;
        bool logged;
    };
    // 30 is the last value taken silently; 31 gives the same seconds but is logged. Text without
    // digits reads as 0, which lies within the bounds, so it brings no message.
    const StunCase cases[] = {
        {"Day#game_time@90#revive_stun@3#footman@1:1", 3, false},
        {"Day#game_time@90#footman@1:1", 0, false},
        {"Day#revive_stun@0", 0, false},
        {"Day#revive_stun@abc", 0, false},
        {"Day#revive_stun@30", LevelLine::kMaxReviveStun, false},
        {"Day#revive_stun@31", LevelLine::kMaxReviveStun, true},
        {"Day#revive_stun@99999999999", LevelLine::kMaxReviveStun, true},
        {"Day#revive_stun@-2", 0, true},
    };
    for (const StunCase& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh log for each case, made before the parse, keeps the count below to this line's
        // own messages.
        shelltest::LogLines log;
        const LevelLine line = LevelLine::parse(c.line, 4);
        EXPECT_EQ(line.reviveStunSeconds, c.seconds);
        EXPECT_EQ(log.countContaining("levels.txt: level 4, field 1: revive_stun"), c.logged ? 1u : 0u);
        // A keyword mistaken for an enemy kind would stand first in the table, ahead of the
        // footman; lines that spawn nobody pass as well.
        EXPECT_TRUE(line.spawnNames.empty() || line.spawnNames[0] == "footman") << "not read as a kind";
    }
}

TEST(LevelLineLogTest, EverySkippedPieceIsLoggedWithItsLevel) {
    shelltest::LogLines log;
    // Field 3 holds three pairs, counted from 0: "1:2" is kept, "7" is dropped and "9:3" is kept
    // in lane 5, which makes the two entries. Field 4 has a pair but no name and adds nothing.
    const LevelLine line = LevelLine::parse("Day##junk#footman@1:2,7,9:3#@1:1", 7);
    EXPECT_EQ(line.spawnNames.size(), 2u);
    EXPECT_EQ(log.countContaining("levels.txt: level 7, field 1 is empty"), 1u);
    EXPECT_EQ(log.countContaining("levels.txt: level 7, field 2 \"junk\" is not NAME@VALUE"), 1u);
    EXPECT_EQ(log.countContaining("pair 1 \"7\" has no LANE:SECOND"), 1u);
    EXPECT_EQ(log.countContaining("lane 9 is not one of 1 to 5, taken as lane 5"), 1u);
    EXPECT_EQ(log.countContaining("field 4 has no enemy name"), 1u);
}

TEST(LevelLineLogTest, AHostileFieldCannotForgeLogLines) {
    shelltest::LogLines log;
    LevelLine::parse("Day#junk\nGame Win", 1);
    // count matches whole log lines and countContaining matches parts of them. The line break
    // inside the field is written as \x0a, so the text behind it never becomes a line of its own.
    EXPECT_EQ(log.count("Game Win"), 0u);
    EXPECT_EQ(log.countContaining("\\x0a"), 1u);
}

} // namespace
