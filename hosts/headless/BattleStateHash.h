#pragma once

#include <cstdint>
#include <string>

class GamePlayLayer;

// A fingerprint of a battle's state: its counters (time, kills, loot, spawns, the outcome), the
// wall's and the archer's health and every node under the battle layer (class, tag, z-order,
// position, rotation, scale, opacity, visibility, label text, sprite picture). Two battles with the
// same fingerprint are in the same state, to the bit. The coins of the death show are left out:
// they are the one thing the game scatters with its unseeded random numbers, and they change
// nothing else.
class BattleStateHash {
public:
    BattleStateHash() = delete;

    static uint64_t of(const GamePlayLayer& battle);
    // Sixteen hex digits.
    static std::string hex(uint64_t hash);
};
