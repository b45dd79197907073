/*
 * Recognises profile keys and tells which value type each one holds. typeOf walks the fixed table
 * from entries: a plain name must match whole, while a numbered one goes through indexOf, which
 * reads the number for typeOf to test against the row's range. itemKey builds the same
 * "prefix_number" form that indexOf reads, so the two must change together. typeName and
 * typeFromName turn a type into text and back.
 */
#include "game/shell/ProfileKeys.h"

#include <climits>
#include <cstdio>

using Type = ProfileKeys::Type;

namespace {

constexpr Type kInt = Type::Integer;
constexpr Type kBool = Type::Bool;
constexpr Type kDouble = Type::Double;
constexpr Type kString = Type::String;

// The number after "prefix_" when it is written as %d writes a non-negative number.
std::optional<int> indexOf(const std::string& key, const std::string& prefix) {
    // The size test comes first: it demands at least one character after the underscore and keeps
    // key[prefix.size()] within the text.
    if (key.size() <= prefix.size() + 1 || key.compare(0, prefix.size(), prefix) != 0 ||
        key[prefix.size()] != '_') {
        return std::nullopt;
    }
    const std::string digits = key.substr(prefix.size() + 1);
    // Ten digits are enough for INT_MAX (2147483647) and cannot overflow the long long below.
    // Refusing leading zeros leaves one spelling per number: "0" passes, "02" does not.
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) {
        return std::nullopt;
    }
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

std::string ProfileKeys::itemKey(const std::string& prefix, int number) {
    char suffix[16];
    // The longest suffix of a 32-bit int, "_-2147483648", takes 12 characters and a NUL, so 16 are
    // enough. A negative number gives a key that indexOf refuses, since it accepts digits only.
    std::snprintf(suffix, sizeof suffix, "_%d", number);
    return prefix + suffix;
}

const std::vector<ProfileKeys::Entry>& ProfileKeys::entries() {
    // Each row holds the name, the type, whether the name takes a number, and the first and last
    // number allowed, both included; typeOf does not read the range of a plain name. The table is
    // built on the first call and lives until the process ends, so the returned reference stays
    // valid.
    static const std::vector<Entry> table = {
        // general
        {"is_userdefaults_set", kInt, false, 0, 0},
        {"PELLIX_VERSION_NUMBER", kInt, false, 0, 0},
        {"soundkey", kInt, false, 0, 0},
        {"is_tutorial_show", kBool, false, 0, 0},
        {"total_gold", kInt, false, 0, 0},
        {"total_gems", kInt, false, 0, 0},
        {"life_saver_count", kInt, false, 0, 0},
        {"selected_hero", kInt, false, 0, 0},
        {"tipCounter", kInt, false, 0, 0},
        {"is_rate_us_show", kBool, false, 0, 0},
        {"NO_OF_HERO_UNLOCKED", kInt, false, 0, 0},
        {"NO_OF_ARROW_UNLOCKED", kInt, false, 0, 0},
        {"NO_OF_DEFENCE_UNLOCKED", kInt, false, 0, 0},
        {"level_unlock_number", kInt, false, 0, 0},
        // items and levels; the tutorial's level 0 has a life saver key too (read, never seeded)
        {"hero_upgrade_level", kInt, true, 1, 2},
        {"hero_time_count", kInt, true, 1, 2},
        {"defence_upgrade_level", kInt, true, 1, 4},
        {"defence_count", kInt, true, 1, 4},
        {"attack_upgrade_level", kInt, true, 1, 4},
        {"attack_count", kInt, true, 1, 4},
        {"life_saver_taken", kBool, true, 0, 15},
        {"LEVEL_PLAYED", kInt, true, 0, INT_MAX},
        // daily tasks
        {"DAILY_TASK_TIME", kDouble, false, 0, 0},
        {"DAILY_TASK_COLLECTED_NUMBERS", kString, false, 0, 0},
        {"DAILY_TASK_COMPLETE_STATUS", kInt, true, 1, 5},
        {"ENEMY_KILL_COUNT_IN_A_DAY", kInt, false, 0, 0},
        {"UNLOCK_LEVEL_COUNT_DAILY", kInt, false, 0, 0},
        {"PERFORM_ANY_UPGRADE_DAILY", kInt, false, 0, 0},
        {"UPGRADE_ANY_HERO_DAILY", kInt, false, 0, 0},
        {"KILL_ENEMY_GENERAL_DAILY", kInt, false, 0, 0},
        {"ENEMY_KILL_TIME", kDouble, false, 0, 0},
        {"ENEMY_GENERAL_KILL_TIME", kDouble, false, 0, 0},
        // daily reward
        {"claim_Reward_Id", kInt, false, 0, 0},
        {"is_reward_claim", kBool, false, 0, 0},
        {"last_reward_time", kDouble, false, 0, 0},
        {"lastRewardTimeClock", kDouble, false, 0, 0},
        // the last remote notification
        {"RN_VALUE", kInt, false, 0, 0},
        {"RN_KEY", kString, false, 0, 0},
        {"RN_IS_ENABLE", kInt, false, 0, 0},
        {"RN_IS_TITLE", kString, false, 0, 0},
        {"RN_IS_MESSAGE", kString, false, 0, 0},
    };
    return table;
}

std::optional<Type> ProfileKeys::typeOf(const std::string& key) {
    for (const Entry& entry : entries()) {
        if (!entry.indexed) {
            if (key == entry.name) {
                return entry.type;
            }
            continue;
        }
        std::optional<int> number = indexOf(key, entry.name);
        // "attack_count_4" yields 4, which lies in 1 to 4, and gives Integer; "attack_count_5" and
        // a bare "attack_count" match no row and end as nullopt.
        if (number && *number >= entry.first && *number <= entry.last) {
            return entry.type;
        }
    }
    return std::nullopt;
}

const char* ProfileKeys::typeName(Type type) {
    switch (type) {
    case Type::Integer:
        return "int";
    case Type::Bool:
        return "bool";
    case Type::Double:
        return "double";
    case Type::String:
        return "string";
    }
    return "?";
}

std::optional<Type> ProfileKeys::typeFromName(const std::string& name) {
    // Compares with typeName's own words, so the two cannot disagree; a new Type must be added to
    // this list as well as to the switch.
    for (Type type : {Type::Integer, Type::Bool, Type::Double, Type::String}) {
        if (name == typeName(type)) {
            return type;
        }
    }
    return std::nullopt;
}
