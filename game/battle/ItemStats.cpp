#include "game/battle/ItemStats.h"

namespace {

// One number per level column 1..5.
using LevelRow = int[ItemStats::MAX_LEVEL];

constexpr LevelRow tridentDamage = {10, 15, 20, 25, 30};
constexpr LevelRow fireArrowDamage = {25, 30, 35, 50, 60};
constexpr LevelRow bombArrowDamage = {10, 10, 15, 15, 20};
// The normal arrow's damage follows the armour level.
constexpr LevelRow normalDamageByArmour = {20, 25, 30, 40, 50};
constexpr LevelRow iceFreeze = {3, 4, 5, 6, 7};
constexpr LevelRow bombStun = {1, 2, 3, 4, 5};

constexpr LevelRow archerHealthByArmour = {150, 160, 170, 180, 190};
constexpr LevelRow wallHealthByRepair = {1000, 1200, 1400, 1600, 1800};
constexpr LevelRow landMineDamage = {50, 55, 60, 65, 70};
constexpr LevelRow healthPotionHeal = {50, 60, 70, 80, 90};

constexpr LevelRow herculesHealth = {250, 260, 270, 280, 290};
constexpr LevelRow herculesDamage = {30, 40, 50, 60, 70};
constexpr LevelRow elenaHealth = {100, 110, 120, 130, 140};
constexpr LevelRow elenaDamage = {25, 30, 35, 45, 55};

constexpr float herculesAttackRate = 1.0f;
constexpr float elenaAttackRate = 0.5f;
// The attack rate every hero starts from before its own class sets one.
constexpr float plainHeroAttackRate = 1.0f;

int at(const LevelRow& row, int level) {
    return row[ItemStats::levelColumn(level) - 1];
}

} // namespace

int ItemStats::levelColumn(int level) {
    return (level >= MIN_LEVEL && level < MAX_LEVEL) ? level : MAX_LEVEL;
}

int ItemStats::arrowDamage(int kind, int level) {
    switch (kind) {
    case TRIDENT_ARROW: return at(tridentDamage, level);
    case FIRE_ARROW: return at(fireArrowDamage, level);
    case ICE_ARROW: return 0;
    case BOMB_ARROW: return at(bombArrowDamage, level);
    case NORMAL_ARROW: return normalArrowDamage(level);
    default: return 0;
    }
}

int ItemStats::normalArrowDamage(int armourLevel) {
    return at(normalDamageByArmour, armourLevel);
}

int ItemStats::iceFreezeSeconds(int level) {
    return at(iceFreeze, level);
}

int ItemStats::bombStunSeconds(int level) {
    return at(bombStun, level);
}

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
