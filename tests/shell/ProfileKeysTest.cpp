/*
 * Checks which profile keys are known and of what type, and that type names convert back to the
 * types they came from.
 */
#include "game/shell/ProfileKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Type = ProfileKeys::Type;

TEST(ProfileKeys, KnowsEveryKeyWithItsTypeAndTheItemRanges) {
    struct Case {
        const char* key;
        // Empty when the key must be refused as unknown.
        std::optional<Type> type;
    };
    // A numbered key needs a number within its family's range, written plainly: "attack_count_4"
    // passes, while 0, "03" and a missing number fail. 99999999999 fails because it does not fit a
    // 32-bit int. Matching is case sensitive, so "TOTAL_GOLD" is not "total_gold".
    const Case cases[] = {
        {"total_gold", Type::Integer},
        {"is_tutorial_show", Type::Bool},
        {"DAILY_TASK_TIME", Type::Double},
        {"DAILY_TASK_COLLECTED_NUMBERS", Type::String},
        {"lastRewardTimeClock", Type::Double},
        {"RN_IS_MESSAGE", Type::String},
        {"hero_upgrade_level_2", Type::Integer},
        {"hero_upgrade_level_3", std::nullopt},
        {"attack_count_4", Type::Integer},
        {"attack_count_0", std::nullopt},
        {"attack_count_03", std::nullopt},
        {"attack_count_", std::nullopt},
        {"attack_count", std::nullopt},
        {"life_saver_taken_0", Type::Bool},
        {"life_saver_taken_15", Type::Bool},
        {"life_saver_taken_16", std::nullopt},
        {"DAILY_TASK_COMPLETE_STATUS_5", Type::Integer},
        {"DAILY_TASK_COMPLETE_STATUS_6", std::nullopt},
        {"LEVEL_PLAYED_0", Type::Integer},
        {"LEVEL_PLAYED_123", Type::Integer},
        {"LEVEL_PLAYED_-1", std::nullopt},
        {"LEVEL_PLAYED_99999999999", std::nullopt},
        {"TOTAL_GOLD", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileKeys::typeOf(c.key), c.type) << c.key;
    }
    EXPECT_EQ(ProfileKeys::itemKey("attack_count", 3), "attack_count_3");
    // A round trip through the name must return the same type; an unknown name gives an empty
    // result instead of a default.
    for (Type type : {Type::Integer, Type::Bool, Type::Double, Type::String}) {
        EXPECT_EQ(ProfileKeys::typeFromName(ProfileKeys::typeName(type)), type);
    }
    EXPECT_EQ(ProfileKeys::typeFromName("float"), std::nullopt);
}

} // namespace
