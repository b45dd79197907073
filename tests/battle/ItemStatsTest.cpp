/*
 * Checks the tables that turn an upgrade level into damage, health, seconds and rates, and the
 * records that describe each spear. Most of the work is done by lists of expected values that one
 * loop runs through a common lookup. Levels 1 to 4 read their own column and any other number
 * reads the level 5 column, while an unknown arrow or hero number gives 0 for damage and health.
 * The calls depend on no earlier call, so the tests need no set-up.
 */
#include "game/battle/ItemStats.h"
#include "game/battle/SpearKinds.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Levels a strange profile may hold; every one of them reads the level-5 column.
constexpr int strangeLevels[] = {0, 6, -3, 99, INT_MIN, INT_MAX};

// One table and its expected values. The lookup is a plain function pointer, which a lambda
// without captures converts to, so functions that also take a kind fit the same form as those that
// take a level alone. Level 3 has no field here; some of its values are checked in a separate
// test.
struct LevelRowCase {
    const char* name;
    int (*lookup)(int level);
    int level1, level2, level4, level5;
};

// The normal arrow is listed twice because it can be asked for in two ways, which must agree. The
// ice arrow deals 0 at each level listed, and its level shows in the freeze seconds instead.
const LevelRowCase rows[] = {
    {"trident damage", [](int l) { return ItemStats::arrowDamage(ItemStats::TRIDENT_ARROW, l); },
     10, 15, 25, 30},
    {"fire arrow damage", [](int l) { return ItemStats::arrowDamage(ItemStats::FIRE_ARROW, l); },
     25, 30, 50, 60},
    {"ice arrow damage", [](int l) { return ItemStats::arrowDamage(ItemStats::ICE_ARROW, l); },
     0, 0, 0, 0},
    {"bomb arrow damage", [](int l) { return ItemStats::arrowDamage(ItemStats::BOMB_ARROW, l); },
     10, 10, 15, 20},
    {"normal arrow damage by armour",
     [](int l) { return ItemStats::arrowDamage(ItemStats::NORMAL_ARROW, l); }, 20, 25, 40, 50},
    {"normal arrow damage", ItemStats::normalArrowDamage, 20, 25, 40, 50},
    {"ice freeze seconds", ItemStats::iceFreezeSeconds, 3, 4, 6, 7},
    {"bomb stun seconds", ItemStats::bombStunSeconds, 1, 2, 4, 5},
    {"archer health", ItemStats::archerHealth, 150, 160, 180, 190},
    {"wall health", ItemStats::wallHealth, 1000, 1200, 1600, 1800},
    {"mine damage", ItemStats::mineDamage, 50, 55, 65, 70},
    {"potion heal", ItemStats::potionHeal, 50, 60, 80, 90},
    {"Hercules health", [](int l) { return ItemStats::heroHealth(ItemStats::HERCULES, l); },
     250, 260, 280, 290},
    {"Hercules damage", [](int l) { return ItemStats::heroDamage(ItemStats::HERCULES, l); },
     30, 40, 60, 70},
    {"Elena health", [](int l) { return ItemStats::heroHealth(ItemStats::ELENA, l); },
     100, 110, 130, 140},
    {"Elena damage", [](int l) { return ItemStats::heroDamage(ItemStats::ELENA, l); },
     25, 30, 45, 55},
};

TEST(ItemStatsTest, LevelColumnKeepsOneToFourAndSendsEverythingElseToFive) {
    for (int level = 1; level <= 4; ++level) {
        EXPECT_EQ(ItemStats::levelColumn(level), level);
    }
    EXPECT_EQ(ItemStats::levelColumn(5), 5);
    // The two integer limits are in the list because a lookup that did arithmetic on the level
    // before checking its range could overflow or read outside its table.
    for (int level : strangeLevels) {
        EXPECT_EQ(ItemStats::levelColumn(level), 5) << "level " << level;
    }
}

TEST(ItemStatsTest, EveryTableReadsItsEdgeColumnsAndMapsStrangeLevelsToLevelFive) {
    for (const LevelRowCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.lookup(1), row.level1);
        EXPECT_EQ(row.lookup(2), row.level2);
        EXPECT_EQ(row.lookup(4), row.level4);
        EXPECT_EQ(row.lookup(5), row.level5);
        // A level of -3, for instance, must give the wall 1800 health, the same as level 5.
        for (int level : strangeLevels) {
            EXPECT_EQ(row.lookup(level), row.level5) << "level " << level;
        }
    }
}

// Level 3 is worth its own check, since it cannot be worked out from its neighbours: fire damage
// goes 30, 35, 50 from level 2 to 4, while the bomb's 15 is the same at levels 3 and 4.
TEST(ItemStatsTest, MiddleLevelsOfTheBattleExamples) {
    EXPECT_EQ(ItemStats::iceFreezeSeconds(4), 6);   // a level-4 ice arrow freezes for 6 s
    EXPECT_EQ(ItemStats::wallHealth(3), 1400);
    EXPECT_EQ(ItemStats::heroDamage(ItemStats::HERCULES, 3), 50);
    EXPECT_EQ(ItemStats::arrowDamage(ItemStats::BOMB_ARROW, 3), 15);
    EXPECT_EQ(ItemStats::bombStunSeconds(3), 3);
    EXPECT_EQ(ItemStats::arrowDamage(ItemStats::FIRE_ARROW, 3), 35);
}

TEST(ItemStatsTest, UnknownArrowKindsDealNoDamage) {
    for (int kind : {0, 6, -1, 300}) {
        // Level 0 reads the level 5 column for a known arrow, so it is tried here to show that an
        // unknown kind still gives 0.
        for (int level : {1, 5, 0}) {
            EXPECT_EQ(ItemStats::arrowDamage(kind, level), 0) << "kind " << kind;
        }
    }
}

// The stocked spears keep their stock and level under their own number; the normal spear has no
// stock and fights at the armour's level, with the one picture of level 1.
TEST(SpearKindsTest, ProfileKeysAndPicturesOfEverySpear) {
    // The expected keys are written out in full because they name values stored in the player's
    // profile: with a changed key, the stock or level saved under the old one would no longer be
    // found.
    struct Case {
        int number;
        const char* stock;
        const char* level;
        const char* pictureAt3;
        const char* pictureAtStrangeLevel;
    };
    const Case cases[] = {
        {ItemStats::TRIDENT_ARROW, "attack_count_1", "attack_upgrade_level_1", "Trident_arrow_3.png",
         "Trident_arrow_5.png"},
        {ItemStats::FIRE_ARROW, "attack_count_2", "attack_upgrade_level_2", "Fire_arrow_3.png", "Fire_arrow_5.png"},
        {ItemStats::ICE_ARROW, "attack_count_3", "attack_upgrade_level_3", "Ice_arrow_3.png", "Ice_arrow_5.png"},
        {ItemStats::BOMB_ARROW, "attack_count_4", "attack_upgrade_level_4", "Bomb_arrow_3.png", "Bomb_arrow_5.png"},
        {ItemStats::NORMAL_ARROW, "", "defence_upgrade_level_1", "Normal_arrow_1.png", "Normal_arrow_1.png"},
    };
    for (const Case& c : cases) {
        const SpearKind* spear = SpearKinds::find(c.number);
        // A null result has to end the test here, as the lines below dereference it.
        ASSERT_NE(spear, nullptr) << c.number;
        EXPECT_EQ(spear->number, c.number);
        EXPECT_EQ(SpearKinds::stockKey(*spear), c.stock);
        EXPECT_EQ(SpearKinds::levelKey(*spear), c.level);
        EXPECT_EQ(SpearKinds::pictureName(*spear, 3), c.pictureAt3);
        // The strange level -7 picks picture 5 for the stocked spears, and the normal spear keeps
        // its picture 1.
        EXPECT_EQ(SpearKinds::pictureName(*spear, -7), c.pictureAtStrangeLevel);
    }
    EXPECT_EQ(SpearKinds::find(0), nullptr);
    EXPECT_EQ(SpearKinds::find(6), nullptr);
    EXPECT_EQ(SpearKinds::find(ItemStats::TRIDENT_ARROW)->shots, 3);
}

TEST(ItemStatsTest, HeroRatesAndUnknownHeroes) {
    EXPECT_FLOAT_EQ(ItemStats::heroAttackRate(ItemStats::HERCULES), 1.0f);
    EXPECT_FLOAT_EQ(ItemStats::heroAttackRate(ItemStats::ELENA), 0.5f);
    for (int hero : {0, 3, -1}) {
        EXPECT_EQ(ItemStats::heroHealth(hero, 1), 0) << "hero " << hero;
        EXPECT_EQ(ItemStats::heroDamage(hero, 5), 0) << "hero " << hero;
        // The rate counts attacks per second and the wait between them is its inverse, 2 s for a
        // rate of 0.5. An unknown hero therefore still needs a rate above 0, as 0 would give no
        // finite wait.
        EXPECT_GT(ItemStats::heroAttackRate(hero), 0.0f) << "hero " << hero;
    }
}

} // namespace
