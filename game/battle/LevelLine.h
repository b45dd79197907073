#pragma once

#include <string>
#include <vector>

// One battle of the level script "levels.txt", read from its line: the battle length, the spawn
// table (which enemy kind appears in which lane row at which battle second) and the entry whose
// enemy carries the life saver key.
//
// A line is a list of '#'-separated fields; the first is a free label. Every further field is
// NAME@VALUE: "key_number", "score", "game_time" and "revive_stun" take a number, any other NAME is
// an enemy kind
// whose VALUE lists LANE:SECOND pairs separated by ','. Numbers are read as C's atoi reads them.
// Lanes count from the top (lane 1 = row 4, lane 5 = row 0).
//
// Bad pieces never stop the reading: a field without '@', an empty field, an empty kind name or a
// pair without ':' is skipped with a log line and the rest of the line still counts; a lane outside
// 1 to 5 is logged and clamped to the nearest lane, so every entry keeps its index.
//
// A game_time beyond a day of game time (kMaxGameTime) is no battle anyone plays: it is logged and
// taken as a day, so a damaged script cannot keep a battle running for ever. A revive_stun below 0
// or beyond kMaxReviveStun is logged and taken as the nearest bound: a stun longer than that no
// longer holds the crowd for a moment but hands the battle over.
struct LevelLine {
    static constexpr int kLaneCount = 5;
    static constexpr int kMaxGameTime = 86400;
    static constexpr int kMaxReviveStun = 30;

    // The parallel spawn lists, in the order the line gives them.
    std::vector<std::string> spawnNames;
    std::vector<int> spawnSeconds;
    std::vector<int> spawnRows;
    // Entry whose enemy carries the key; 0 when the line does not say.
    int keyCarrierIndex = 0;
    // Battle length in seconds; 0 when the line does not say.
    int gameTime = 0;
    // The level's "score" number.
    int scoreValue = 0;
    // Seconds the units at their stop points are stunned when a life saver repairs the wall; 0
    // (no stun) when the line does not say, as lines written before the stun play.
    int reviveStunSeconds = 0;

    // Reads one line; `level` only names the line in log lines.
    static LevelLine parse(const std::string& line, int level);
};
