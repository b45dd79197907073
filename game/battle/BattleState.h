#pragma once

#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/battle/BattleOutcome.h"
#include "game/battle/ItemStats.h"

#include <string>
#include <vector>

namespace engine {
class KeyValueStore;
class LayerColor;
} // namespace engine

class TavrokLayer;
class Wall;
struct ProjectileKind;

// One enemy projectile in flight: its node (a child of the battle layer) and its kind.
struct Projectile {
    engine::RefPtr<engine::Node> node;
    const ProjectileKind* kind = nullptr;
};

// The plain state of one battle that its parts share: the level's numbers and spawn table, the
// counters, how it ended, the field's nodes and the live lists. The battle layer owns it for the
// battle's whole life; every part of the battle reads and writes it, and none of it is persisted.
// The nodes are children of the battle layer (the units of the battlefield), kept alive by the
// node tree and, for the lists, by the lists themselves.
struct BattleState {
    // --- the level ---
    int level = 0;                       // the day played (0 the tutorial)
    int gameTime = 0;                    // battle length in seconds
    int scoreValue = 0;                  // the level's "score" number; nothing reads it
    int keyCarrierIndex = 0;             // spawn entry whose enemy carries the key
    int reviveStunSeconds = 0;           // the stun of the units at the wall when a life saver repairs it
    std::vector<std::string> spawnNames; // the spawn table, in parallel lists: kind of each entry,
    std::vector<int> spawnSeconds;       // its battle second,
    std::vector<int> spawnRows;          // and its lane row

    // --- counters ---
    int elapsedSeconds = 0; // seconds counted by the timer since the battle started
    int spawnedCount = 0;   // enemy units created
    int killedCount = 0;    // enemies killed
    int battleGold = 0;     // gold earned in this battle
    int battleGems = 0;     // gems earned in this battle

    // --- the end ---
    bool battleEnded = false;                    // the win or the loss has been decided
    BattleOutcome outcome = BattleOutcome::None; // how it ended, set where it ends

    // --- the field (children of the battle layer) ---
    Wall* wall = nullptr;
    TavrokLayer* archer = nullptr;             // the player's archer
    engine::LayerColor* battlefield = nullptr; // holds every enemy unit; null until START's content comes

    // --- what lives on the field ---
    engine::RefPtr<engine::Array> enemies; // live enemy units (EnemyLayer) in creation order
    engine::RefPtr<engine::Array> arrows;  // the archer's arrows in flight (Arrow)
    std::vector<Projectile> projectiles;   // every enemy projectile in flight, in the order they left

    // --- the archer's aim ---
    int selectedArrowType = ItemStats::NORMAL_ARROW; // spear kind a tap fires; normal with no icon selected
    bool canFire = true;       // cleared by a shot until the archer is ready again

    engine::KeyValueStore* profile = nullptr; // the player profile, taken when the battle is built

    // The wall or the archer fell, or the battle is over: the rest of the frame waits.
    bool halted() const;
};
