#pragma once

#include "engine/services/KeyValueStore.h"

#include <optional>
#include <string>
#include <vector>

// The values each profile key may hold, and what a value outside them becomes. A profile a player
// edited, an old version wrote or a damaged file left behind is brought within these rules once,
// at launch, before any screen reads it: every key of the profile's key table is read with its own
// type (a value stored with another type is converted as the game would read it) and a value the
// rules refuse is replaced and logged. Screens still keep their own table lookups safe for any
// value, so a value written later by a support tool cannot read outside a table either.
//
// The rules:
// - owned amounts (gold, gems, life savers, item stocks, hero seconds) and the daily counters are
//   never negative: a negative value becomes 0;
// - upgrade levels run 1 to 5: a level outside becomes the nearest one (0 or less 1, 6 or more 5);
// - "level_unlock_number" runs 1 to 15 and the unlock counters from their first-run value to their
//   group's item count (heroes 1..2, defences 2..4, arrows 0..4): outside, the nearest bound;
// - "selected_hero" is 0, 1 or 2; any other number becomes 0 (no hero hired);
// - "tipCounter" runs 0 to 30; outside it becomes 30, the tip such a counter shows, after which the
//   tips start again at 0; "claim_Reward_Id" becomes its place in the seven-day cycle (mod 7);
// - "soundkey" is 0 (off) or 1 (on); any other value becomes 1, its first-run value;
// - a task's "DAILY_TASK_COMPLETE_STATUS" is 0 or 1; any other value becomes 0, so the next daily
//   check decides it again from the task's counter;
// - "DAILY_TASK_COLLECTED_NUMBERS" lists task numbers 1 to 5 as ",N" in order, each once; what is
//   not a task number is dropped;
// - clock values ("DAILY_TASK_TIME", the kill windows, "last_reward_time", "lastRewardTimeClock")
//   are finite seconds within +-1e12; NaN, infinities and larger magnitudes become 0 ("long ago",
//   so the day, window or reward wait they mark is over). A time ahead of the clock is kept: each
//   reader treats a clock gone back as a new day.
class ProfileRules {
public:
    ProfileRules() = delete;

    // One repaired key, for the log and for tests.
    struct Repair {
        std::string key;
        std::string was;  // the stored value as text, with its type
        std::string now;  // the value written instead
    };

    // Brings every key the profile holds within the rules, logs one line per repaired key and
    // flushes when anything changed. Keys the profile does not hold stay absent.
    static std::vector<Repair> repair(engine::KeyValueStore& store);
    // The value a key should hold instead of `value` (already of the key's type), or nullopt
    // when the rules accept it or the key has no rule.
    static std::optional<engine::KeyValueStore::Value> saneValue(const std::string& key,
                                                                 const engine::KeyValueStore::Value& value);
};
