#pragma once

#include "game/battle/ItemStats.h"

#include <string>

// What a spear does to the unit it hits.
enum class SpearEffect {
    Plain,  // its damage; it glances off a raised ice shield
    Fire,   // its damage, which also wears an ice shield down
    Freeze, // no damage: the unit stands frozen for the level's seconds (generals shrug it off)
    Blast   // its damage to every unit the blast reaches, each stunned for the level's seconds
};

// One kind of the archer's spears (the game calls them arrows).
struct SpearKind {
    int number;              // the attack item number (ItemStats); 5 is the normal spear
    const char* name;
    const char* pictureBase; // its icon and its picture in flight: "<base>_<level>.png"
    bool stocked;            // bought and counted in the profile; the normal spear is unlimited
    int unlockDay;           // the battle day whose first win unlocks it; 0 for none
    SpearEffect effect;
    int shots;               // spears one tap throws, in a fan
    float fanDegrees;        // between the spears of a fan
    const int* damage;       // by level column 1..5
    const int* effectSeconds; // freeze or stun seconds by level column; null for none
    const char* fireSound;
    const char* hitSound;    // "" for none
    const char* levelKeyPrefix; // its level is the profile's "<prefix>_<levelKeyNumber>"
    int levelKeyNumber;
};

// The table of spear kinds, in number order, and the profile keys of a spear. A stocked spear's
// stock is "attack_count_<number>" and its level "attack_upgrade_level_<number>"; the normal spear
// has no stock, and the archer's armour level decides its damage (its pictures have level 1 only).
//
// Level rule (ItemStats::levelColumn): levels 1 to 4 read their own column, every other value the
// level-5 column.
class SpearKinds {
public:
    static constexpr const char* kStockKeyPrefix = "attack_count";
    static constexpr const char* kLevelKeyPrefix = "attack_upgrade_level";

    SpearKinds() = delete;

    // The rows, in number order: tridents, fire, ice, bomb, then the normal spear.
    static constexpr const SpearKind* begin() { return kinds; }
    static constexpr const SpearKind* end() { return kinds + kCount; }
    // The kind of a number, or null. Numbers count the rows from 1.
    static constexpr const SpearKind* find(int number) {
        return number >= 1 && number <= kCount ? &kinds[number - 1] : nullptr;
    }

    // The damage and the effect's seconds of a spear of the kind at a level (0 with none).
    static int damageAt(const SpearKind& kind, int level);
    static int effectSecondsAt(const SpearKind& kind, int level);
    // "attack_count_<n>" for a stocked kind, "" for the normal spear.
    static std::string stockKey(const SpearKind& kind);
    // The profile key of the level it fights at.
    static std::string levelKey(const SpearKind& kind);
    // Its picture at a level: "<base>_<column>.png", level 1 always for the normal spear.
    static std::string pictureName(const SpearKind& kind, int level);

private:
    static constexpr int kCount = 5;
    // Numbers by level column 1..5.
    static constexpr int tridentDamage[ItemStats::MAX_LEVEL] = {10, 15, 20, 25, 30};
    static constexpr int fireDamage[ItemStats::MAX_LEVEL] = {25, 30, 35, 50, 60};
    static constexpr int iceDamage[ItemStats::MAX_LEVEL] = {0, 0, 0, 0, 0};
    static constexpr int iceFreezeSeconds[ItemStats::MAX_LEVEL] = {3, 4, 5, 6, 7};
    static constexpr int bombDamage[ItemStats::MAX_LEVEL] = {10, 10, 15, 15, 20};
    static constexpr int bombStunSeconds[ItemStats::MAX_LEVEL] = {1, 2, 3, 4, 5};
    // The normal spear's damage follows the armour level.
    static constexpr int normalDamageByArmour[ItemStats::MAX_LEVEL] = {20, 25, 30, 40, 50};

    // Each row's values in SpearKind's order.
    // clang-format off
    static constexpr SpearKind kinds[kCount] = {
        {ItemStats::TRIDENT_ARROW, "trident", "Trident_arrow", true, 1, SpearEffect::Plain, 3, 8.0f, tridentDamage,
         nullptr, "tridant_firing_sound.mp3", "", kLevelKeyPrefix, ItemStats::TRIDENT_ARROW},
        {ItemStats::FIRE_ARROW, "fire", "Fire_arrow", true, 4, SpearEffect::Fire, 1, 0.0f, fireDamage, nullptr,
         "fire_arrow_hit_sound.mp3", "", kLevelKeyPrefix, ItemStats::FIRE_ARROW},
        {ItemStats::ICE_ARROW, "ice", "Ice_arrow", true, 5, SpearEffect::Freeze, 1, 0.0f, iceDamage, iceFreezeSeconds,
         "arrow.mp3", "ice_arrow_hit_sound.mp3", kLevelKeyPrefix, ItemStats::ICE_ARROW},
        {ItemStats::BOMB_ARROW, "bomb", "Bomb_arrow", true, 6, SpearEffect::Blast, 1, 0.0f, bombDamage,
         bombStunSeconds, "bomb.mp3", "Cannon.mp3", kLevelKeyPrefix, ItemStats::BOMB_ARROW},
        {ItemStats::NORMAL_ARROW, "normal", "Normal_arrow", false, 0, SpearEffect::Plain, 1, 0.0f,
         normalDamageByArmour, nullptr, "arrow.mp3", "", "defence_upgrade_level", ItemStats::ARMOR},
    };
    // clang-format on
};

// find() counts on every row's number being its place in the table, from 1.
static_assert(
    [] {
        int place = 1;
        for (const SpearKind* kind = SpearKinds::begin(); kind != SpearKinds::end(); ++kind, ++place) {
            if (kind->number != place) {
                return false;
            }
        }
        return true;
    }(),
    "spear numbers count the rows from 1");
