/*
 * Walks the entries a store holds, looks up each key's type, converts a value stored under another
 * type, asks saneValue for a replacement and writes back what differs. Conversion has to come
 * first, because saneValue picks its rules by the type the value carries: a number stored as text
 * would otherwise miss the integer rules. The helpers keep no state, so the store is all that
 * changes.
 */
#include "game/shell/ProfileRules.h"

#include "engine/base/Log.h"
#include "game/shell/ProfileKeys.h"
#include "game/shell/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>

using engine::KeyValueStore;
using Value = KeyValueStore::Value;
using Type = KeyValueStore::ValueType;

namespace {

constexpr int kDays = 15;
constexpr int kTipCount = 31;
constexpr int kRewardCycle = 7;
// Has to stay a single digit: canonicalTaskList accepts one-character pieces and compares them
// with '0' + kTaskCount.
constexpr int kTaskCount = 5;
// Seconds beyond which a clock value is damage, not a time: about 31,700 years.
constexpr double kClockLimit = 1e12;

// The underscore is part of the match, so "attack_count_3" belongs to "attack_count" but
// "attack_counter" does not. A key shorter than the prefix simply compares unequal.
bool hasPrefix(const std::string& key, const char* prefix) {
    const std::string start = std::string(prefix) + "_";
    return key.compare(0, start.size(), start) == 0;
}

// The integer range a key's value must lie in, or nullopt for an integer key without one.
std::optional<std::pair<int, int>> integerRange(const std::string& key) {
    static const char* const owned[] = {"total_gold", "total_gems", "life_saver_count",
                                        "ENEMY_KILL_COUNT_IN_A_DAY", "UNLOCK_LEVEL_COUNT_DAILY",
                                        "PERFORM_ANY_UPGRADE_DAILY", "UPGRADE_ANY_HERO_DAILY",
                                        "KILL_ENEMY_GENERAL_DAILY"};
    for (const char* name : owned) {
        if (key == name) {
            return std::make_pair(0, INT_MAX);
        }
    }
    for (const char* prefix : {"attack_count", "defence_count", "hero_time_count"}) {
        if (hasPrefix(key, prefix)) {
            return std::make_pair(0, INT_MAX);
        }
    }
    for (const char* prefix : {"hero_upgrade_level", "defence_upgrade_level", "attack_upgrade_level"}) {
        if (hasPrefix(key, prefix)) {
            return std::make_pair(1, 5);
        }
    }
    if (key == "level_unlock_number") {
        return std::make_pair(1, kDays);
    }
    if (key == "NO_OF_HERO_UNLOCKED") {
        return std::make_pair(1, 2);
    }
    if (key == "NO_OF_DEFENCE_UNLOCKED") {
        return std::make_pair(2, 4);
    }
    if (key == "NO_OF_ARROW_UNLOCKED") {
        return std::make_pair(0, 4);
    }
    return std::nullopt;
}

bool isClockKey(const std::string& key) {
    return key == "DAILY_TASK_TIME" || key == "ENEMY_KILL_TIME" || key == "ENEMY_GENERAL_KILL_TIME" ||
           key == "last_reward_time" || key == "lastRewardTimeClock";
}

// ",N" for each task number 1..5 the text names, in order, once each.
std::string canonicalTaskList(const std::string& text) {
    // Slot 0 stays unused so that a digit indexes its own slot. Marking slots first and writing
    // them out afterwards is what sorts the list and removes duplicates: ",3,1,3,9" marks 3 and 1
    // and gives ",1,3".
    bool named[kTaskCount + 1] = {};
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma find returns npos, which min turns into the text's end; start
        // then becomes size + 1 and the loop stops. Empty pieces, such as the one before a leading
        // comma, fail the length test below.
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, end - start);
        if (piece.size() == 1 && piece[0] >= '1' && piece[0] <= '0' + kTaskCount) {
            named[piece[0] - '0'] = true;
        }
        start = end + 1;
    }
    std::string list;
    for (int task = 1; task <= kTaskCount; ++task) {
        if (named[task]) {
            list += "," + std::to_string(task);
        }
    }
    return list;
}

// The alternative is chosen by its index, so these numbers must follow the order of the types in
// Value.
Value converted(const Value& value, Type type) {
    switch (type) {
    case Type::Integer:
        return Value(std::in_place_index<0>, KeyValueStore::toInteger(value));
    case Type::Bool:
        return Value(std::in_place_index<1>, KeyValueStore::toBool(value));
    case Type::Double:
        return Value(std::in_place_index<2>, KeyValueStore::toDouble(value));
    case Type::String:
        return Value(std::in_place_index<3>, KeyValueStore::toText(value));
    }
    return value;
}

// Naming the type keeps a repair readable when it changed the type alone and the text looks the
// same before and after.
std::string describe(const Value& value) {
    return TextHelpers::printableText(KeyValueStore::toText(value)) + " (" +
           ProfileKeys::typeName(KeyValueStore::typeOfValue(value)) + ")";
}

} // namespace

std::optional<Value> ProfileRules::saneValue(const std::string& key, const Value& value) {
    switch (KeyValueStore::typeOfValue(value)) {
    case Type::Integer: {
        const int number = std::get<int>(value);
        int sane = number;
        if (const auto range = integerRange(key)) {
            sane = std::clamp(number, range->first, range->second);
        } else if (key == "selected_hero") {
            // Not a clamp: 7 becomes 0, where the nearest bound would be 2.
            sane = number >= 0 && number <= 2 ? number : 0;
        } else if (key == "tipCounter") {
            sane = number >= 0 && number < kTipCount ? number : kTipCount - 1;
        } else if (key == "claim_Reward_Id") {
            // The remainder takes the sign of the dividend, hence the added cycle: -3 gives -3,
            // then 4, and stays 4; 9 gives 2, then 9, then 2 again.
            sane = (number % kRewardCycle + kRewardCycle) % kRewardCycle;
        } else if (key == "soundkey") {
            sane = number == 0 ? 0 : 1;
        } else if (hasPrefix(key, "DAILY_TASK_COMPLETE_STATUS")) {
            sane = number == 1 ? 1 : 0;
        }
        if (sane != number) {
            return Value(std::in_place_index<0>, sane);
        }
        return std::nullopt;
    }
    case Type::Double: {
        const double seconds = std::get<double>(value);
        // Written as a negated "<=" because every ordered comparison with NaN is false; a plain
        // ">" would let NaN through.
        if (isClockKey(key) && !(std::fabs(seconds) <= kClockLimit)) {
            return Value(std::in_place_index<2>, 0.0);
        }
        return std::nullopt;
    }
    case Type::String: {
        if (key != "DAILY_TASK_COLLECTED_NUMBERS") {
            return std::nullopt;
        }
        const std::string& text = std::get<std::string>(value);
        std::string list = canonicalTaskList(text);
        if (list != text) {
            return Value(std::in_place_index<3>, std::move(list));
        }
        return std::nullopt;
    }
    case Type::Bool:
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<ProfileRules::Repair> ProfileRules::repair(KeyValueStore& store) {
    std::vector<Repair> repairs;
    for (const KeyValueStore::Entry& entry : store.entries()) {
        const std::optional<Type> type = ProfileKeys::typeOf(entry.key);
        if (!type) {
            continue; // not a key the game reads
        }
        Value value = entry.type == *type ? entry.value : converted(entry.value, *type);
        if (std::optional<Value> sane = saneValue(entry.key, value)) {
            value = std::move(*sane);
        }
        // A value that was only converted counts as changed too, so it is written and reported
        // even when no rule refused it.
        if (KeyValueStore::typeOfValue(value) == entry.type && value == entry.value) {
            continue;
        }
        store.setValueForKey(entry.key, value);
        repairs.push_back({entry.key, describe(entry.value), describe(value)});
        engine::logWarning("Profile: \"%s\" held %s, outside what the game keeps there; it is now %s",
                           TextHelpers::printableText(entry.key).c_str(), repairs.back().was.c_str(),
                           repairs.back().now.c_str());
    }
    // One flush covers all the repairs, and a profile that needed none is not flushed.
    if (!repairs.empty()) {
        store.flush();
    }
    return repairs;
}
