/*
 * Checks that a stored profile is brought within the rules of its keys. A table runs one key at a
 * time through a fresh in-memory store and compares value, type and number of reported repairs. A
 * second test writes a damaged profile to disk and launches the game on it twice, so that the
 * first launch has to repair, log and save, and the second finds nothing left to do.
 */
#include "game/shell/ProfileRules.h"

#include "engine/services/SqliteKeyValueStore.h"
#include "tests/shell/ShellFixture.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

using Value = engine::KeyValueStore::Value;

// These helpers pick the variant's alternative by position, so no conversion can turn a bool into
// an int or a literal into a bool. They depend on the order int, bool, double, string.
Value integer(int n) { return Value(std::in_place_index<0>, n); }
Value boolean(bool b) { return Value(std::in_place_index<1>, b); }
Value number(double d) { return Value(std::in_place_index<2>, d); }
Value text(const std::string& s) { return Value(std::in_place_index<3>, s); }

// Writes with the setter of the value's own type, not the type the key should have; that is how
// the table gets a text into an integer key.
void store(engine::KeyValueStore& kv, const std::string& key, const Value& value) {
    switch (engine::KeyValueStore::typeOfValue(value)) {
    case engine::KeyValueStore::ValueType::Integer:
        kv.setIntegerForKey(key, std::get<int>(value));
        break;
    case engine::KeyValueStore::ValueType::Bool:
        kv.setBoolForKey(key, std::get<bool>(value));
        break;
    case engine::KeyValueStore::ValueType::Double:
        kv.setDoubleForKey(key, std::get<double>(value));
        break;
    case engine::KeyValueStore::ValueType::String:
        kv.setStringForKey(key, std::get<std::string>(value));
        break;
    }
}

struct RuleCase {
    const char* key;
    // May be of another type than the key's rule asks for.
    Value stored;
    Value expected; // the value (and type) after the repair
};

TEST(ProfileRules, EachKeyIsBroughtWithinItsRuleAndWellFormedValuesStay) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Out of range does not mean the same for all keys. Levels go to the nearest bound, so 6
    // becomes 5. "claim_Reward_Id" wraps around seven values: 9 becomes 2 and -1 becomes 6.
    // "tipCounter" goes to 30 from either side, and "selected_hero" falls back to 0. In the
    // collected list, entries that are out of range, not numbers, empty or repeated are dropped,
    // so ",9,-1,abc,,2,2,5" leaves ",2,5".
    const RuleCase cases[] = {
        // owned amounts and daily counters: never negative
        {"total_gold", integer(-1000), integer(0)},
        {"total_gems", integer(INT_MIN), integer(0)},
        {"total_gold", integer(INT_MAX), integer(INT_MAX)},
        {"life_saver_count", integer(-1), integer(0)},
        {"attack_count_3", integer(-5), integer(0)},
        {"defence_count_4", integer(7), integer(7)},
        {"hero_time_count_2", integer(-30), integer(0)},
        {"KILL_ENEMY_GENERAL_DAILY", integer(-2), integer(0)},
        // levels: the nearest of 1..5
        {"attack_upgrade_level_1", integer(0), integer(1)},
        {"hero_upgrade_level_2", integer(-3), integer(1)},
        {"defence_upgrade_level_2", integer(6), integer(5)},
        {"defence_upgrade_level_4", integer(4), integer(4)},
        // progress and unlock counters: the nearest bound
        {"level_unlock_number", integer(0), integer(1)},
        {"level_unlock_number", integer(99), integer(15)},
        {"level_unlock_number", integer(9), integer(9)},
        {"NO_OF_HERO_UNLOCKED", integer(0), integer(1)},
        {"NO_OF_DEFENCE_UNLOCKED", integer(1), integer(2)},
        {"NO_OF_ARROW_UNLOCKED", integer(12), integer(4)},
        {"selected_hero", integer(3), integer(0)},
        {"selected_hero", integer(2), integer(2)},
        // counters into tables
        {"tipCounter", integer(31), integer(30)},
        {"tipCounter", integer(-1), integer(30)},
        {"tipCounter", integer(17), integer(17)},
        {"claim_Reward_Id", integer(9), integer(2)},
        {"claim_Reward_Id", integer(-1), integer(6)},
        {"soundkey", integer(5), integer(1)},
        {"soundkey", integer(0), integer(0)},
        {"DAILY_TASK_COMPLETE_STATUS_3", integer(7), integer(0)},
        {"DAILY_TASK_COLLECTED_NUMBERS", text(",9,-1,abc,,2,2,5"), text(",2,5")},
        {"DAILY_TASK_COLLECTED_NUMBERS", text(",1,3"), text(",1,3")},
        // clocks: finite, else long ago; a time ahead of the clock stays
        {"DAILY_TASK_TIME", number(nan), number(0)},
        {"last_reward_time", number(HUGE_VAL), number(0)},
        {"ENEMY_KILL_TIME", number(-1e300), number(0)},
        {"ENEMY_GENERAL_KILL_TIME", number(4e9), number(4e9)},
        // another type: read as the game reads it, then within the rule
        {"total_gold", text("250 coins"), integer(250)},
        {"total_gems", text("-50"), integer(0)},
        {"attack_upgrade_level_2", number(2.7), integer(2)},
        {"level_unlock_number", number(nan), integer(1)},
        {"is_tutorial_show", text("true"), boolean(true)},
        {"is_rate_us_show", integer(0), boolean(false)},
        {"DAILY_TASK_TIME", text("soon"), number(0)},
        {"DAILY_TASK_COLLECTED_NUMBERS", integer(4), text(",4")},
        // keys the game does not read are left alone
        {"no_such_key", integer(-7), integer(-7)},
        {"attack_count_9", integer(-7), integer(-7)},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + engine::KeyValueStore::toText(c.stored));
        // A new in-memory database for each row, so the single entry checked below can only come
        // from this row.
        auto kv = engine::SqliteKeyValueStore::open(":memory:");
        store(*kv, c.key, c.stored);
        const auto repairs = ProfileRules::repair(*kv);
        const std::vector<engine::KeyValueStore::Entry> entries = kv->entries();
        // The repair must neither delete the key nor add others.
        ASSERT_EQ(entries.size(), 1u);
        // The type is checked apart from the text, since a repair may change little else:
        // "is_rate_us_show" goes from integer 0 to bool false.
        EXPECT_EQ(entries[0].type, engine::KeyValueStore::typeOfValue(c.expected));
        EXPECT_EQ(engine::KeyValueStore::toText(entries[0].value), engine::KeyValueStore::toText(c.expected));
        // Derived from the row itself, so rows with equal stored and expected values also prove
        // that a good value is not reported. A change of type alone counts as a repair.
        const bool changed = engine::KeyValueStore::typeOfValue(c.stored) != engine::KeyValueStore::typeOfValue(c.expected) ||
                             engine::KeyValueStore::toText(c.stored) != engine::KeyValueStore::toText(c.expected);
        EXPECT_EQ(repairs.size(), changed ? 1u : 0u);
    }
}

// At launch, before the first screen: each repair is logged once and made durable, the values the
// player left in range are not touched and keys the profile lacks stay absent.
TEST(ProfileRules, TheLaunchRepairsTheStoredProfileOnceAndKeepsTheRest) {
    shelltest::TempDir dir;
    const std::string path = dir.path("profile.db");
    {
        auto kv = engine::SqliteKeyValueStore::open(path);
        kv->setIntegerForKey("is_userdefaults_set", 1);
        kv->setIntegerForKey("soundkey", 1);
        kv->setIntegerForKey("total_gold", -40);
        kv->setIntegerForKey("attack_count_1", 12);
        kv->setIntegerForKey("tipCounter", 1000);
        // Written out before the block ends and the store closes, so the host below opens a
        // complete file.
        kv->flush();
    }
    shelltest::TempDir assets;
    // Declared outside the loop, so it gathers the lines of both launches.
    shelltest::LogLines log;
    // The host is destroyed at the end of each pass, so the second launch can see only what the
    // first one saved to the file.
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        HeadlessOptions options = shelltest::hostOptions(assets);
        options.profilePath = path;
        HeadlessHost host(options);
        host.launchGame();
        EXPECT_EQ(host.profile().getIntegerForKey("total_gold"), 0);
        EXPECT_EQ(host.profile().getIntegerForKey("attack_count_1"), 12);
        EXPECT_EQ(host.profile().getIntegerForKey("tipCounter"), 30);
        // This key has a lower bound of 1, but a repair works on stored keys and does not fill in
        // missing ones.
        EXPECT_FALSE(host.profile().hasKey("level_unlock_number"));
        EXPECT_EQ(host.profile().pendingWriteCount(), 0u) << "the repairs are flushed at once";
    }
    // The line names the old value and its type. A count of one over two launches shows that the
    // repaired value was read back the second time.
    EXPECT_EQ(log.countContaining("Profile: \"total_gold\" held -40 (int)"), 1u);
    EXPECT_EQ(log.countContaining("Profile: \"tipCounter\" held 1000 (int)"), 1u);
    EXPECT_EQ(log.countContaining("Profile: "), 2u) << "nothing is repaired on the second launch";
}

} // namespace
