#pragma once

// The battle effects of the player's items by upgrade level: arrow damage, freeze and stun times
// (read from the spear table, SpearKinds), the archer's and the wall's health, the heroes' numbers,
// mine damage and potion healing. The battle and the item catalogue's value lines both read them
// here, so the two never disagree.
//
// Level rule: levels 1 to 4 read their own column; every other value (5, and 0, negatives or
// anything above 5 from a strange profile) reads the level-5 column. No level can read outside
// a table.
struct ItemStats {
    // Attack item numbers, which are also the battle's arrow kinds; the normal arrow is never sold.
    static constexpr int TRIDENT_ARROW = 1;
    static constexpr int FIRE_ARROW = 2;
    static constexpr int ICE_ARROW = 3;
    static constexpr int BOMB_ARROW = 4;
    static constexpr int NORMAL_ARROW = 5;
    // Defence item numbers.
    static constexpr int ARMOR = 1;
    static constexpr int WALL_REPAIR = 2;
    static constexpr int LAND_MINE = 3;
    static constexpr int HEALTH_POTION = 4;
    // Hero numbers.
    static constexpr int HERCULES = 1;
    static constexpr int ELENA = 2;

    static constexpr int MIN_LEVEL = 1;
    static constexpr int MAX_LEVEL = 5;

    // The table column (1..5) a stored level reads, by the level rule above.
    static int levelColumn(int level);

    // Damage of one arrow. Special kinds 1 to 4 take their own upgrade level; the normal arrow
    // (kind 5) takes the armour level, since the armour decides its damage. The ice arrow deals
    // no damage; an unknown kind deals 0.
    static int arrowDamage(int kind, int level);
    // Damage of a normal arrow for the archer's armour level.
    static int normalArrowDamage(int armourLevel);
    // Seconds an ice arrow of this level keeps a unit frozen.
    static int iceFreezeSeconds(int level);
    // Seconds a bomb arrow's blast of this level keeps units stunned.
    static int bombStunSeconds(int level);

    // The archer's maximum health for his armour level.
    static int archerHealth(int armourLevel);
    // The wall's maximum health for the wall repair level.
    static int wallHealth(int wallRepairLevel);
    // Damage every unit in a land mine's blast takes, by the mine level.
    static int mineDamage(int level);
    // Health one potion restores, by the potion level.
    static int potionHeal(int level);

    // A hero's maximum health and damage per blow (Hercules) or per arrow (Elena); 0 for a hero
    // number that does not exist.
    static int heroHealth(int hero, int level);
    static int heroDamage(int hero, int level);
    // A hero's attacks per second (the same at every level); an unknown hero gets the plain hero's
    // 1 attack per second so that no caller divides by zero.
    static float heroAttackRate(int hero);
};
