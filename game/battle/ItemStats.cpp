/*
 * Looks up item and hero numbers in constant tables that hold one value per upgrade level. The
 * armour, wall, mine, potion and hero lookups go through at(), which turns the level into a table
 * column first, while arrow damage and the freeze and stun times pass the level on unchanged to
 * SpearKinds. Nothing here keeps state, so the calls may come in any order.
 */
#include "game/battle/ItemStats.h"

#include "game/battle/SpearKinds.h"

namespace {

// One number per level column 1..5.
using LevelRow = int[ItemStats::MAX_LEVEL];

constexpr LevelRow archerHealthByArmour = {150, 160, 170, 180, 190};
constexpr LevelRow wallHealthByRepair = {1000, 1200, 1400, 1600, 1800};
constexpr LevelRow landMineDamage = {50, 55, 60, 65, 70};
constexpr LevelRow healthPotionHeal = {50, 60, 70, 80, 90};

constexpr LevelRow herculesHealth = {250, 260, 270, 280, 290};
constexpr LevelRow herculesDamage = {30, 40, 50, 60, 70};
constexpr LevelRow elenaHealth = {100, 110, 120, 130, 140};
constexpr LevelRow elenaDamage = {25, 30, 35, 45, 55};

constexpr float herculesAttackRate = 1.0f;
// Counted in attacks per second, so 0.5 is one shot every 2 seconds.
constexpr float elenaAttackRate = 0.5f;
// The attack rate every hero starts from before its own class sets one.
constexpr float plainHeroAttackRate = 1.0f;

// Columns count from 1 and the array from 0, hence the minus 1: mine level 3 reads index 2 (60),
// and level 0 becomes column 5, index 4 (70).
int at(const LevelRow& row, int level) {
    return row[ItemStats::levelColumn(level) - 1];
}

} // namespace

int ItemStats::levelColumn(int level) {
    // Level 5 fails the second test and gets its 5 from the fallback, so the result is within 1..5
    // for any int.
    return (level >= MIN_LEVEL && level < MAX_LEVEL) ? level : MAX_LEVEL;
}

// The spears' numbers live in their own table.
int ItemStats::arrowDamage(int kind, int level) {
    const SpearKind* spear = SpearKinds::find(kind);
    return spear ? SpearKinds::damageAt(*spear, level) : 0;
}

int ItemStats::normalArrowDamage(int armourLevel) { return arrowDamage(NORMAL_ARROW, armourLevel); }

// ICE_ARROW must keep its entry in the spear table, since the result of find() is used directly;
// the same holds for BOMB_ARROW below.
int ItemStats::iceFreezeSeconds(int level) { return SpearKinds::effectSecondsAt(*SpearKinds::find(ICE_ARROW), level); }

int ItemStats::bombStunSeconds(int level) { return SpearKinds::effectSecondsAt(*SpearKinds::find(BOMB_ARROW), level); }

int ItemStats::archerHealth(int armourLevel) {
    return at(archerHealthByArmour, armourLevel);
}

int ItemStats::wallHealth(int wallRepairLevel) {
    return at(wallHealthByRepair, wallRepairLevel);
}

int ItemStats::mineDamage(int level) {
    return at(landMineDamage, level);
}

int ItemStats::potionHeal(int level) {
    return at(healthPotionHeal, level);
}

int ItemStats::heroHealth(int hero, int level) {
    switch (hero) {
    case HERCULES: return at(herculesHealth, level);
    case ELENA: return at(elenaHealth, level);
    default: return 0;
    }
}

int ItemStats::heroDamage(int hero, int level) {
    switch (hero) {
    case HERCULES: return at(herculesDamage, level);
    case ELENA: return at(elenaDamage, level);
    default: return 0;
    }
}

float ItemStats::heroAttackRate(int hero) {
    switch (hero) {
    case HERCULES: return herculesAttackRate;
    case ELENA: return elenaAttackRate;
    default: return plainHeroAttackRate;
    }
}
