#pragma once

class GamePlayLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// Spawning: the level's line of the level script read into the battle's spawn table, and at each
// second of the battle the units whose second it is, each at the right edge of its lane walking
// to its kind's stop point. It keeps nothing of its own: the spawn table and the live units are
// BattleState's.
class EnemySpawner {
public:
    explicit EnemySpawner(BattleContext& battle);
    EnemySpawner(const EnemySpawner&) = delete;
    EnemySpawner& operator=(const EnemySpawner&) = delete;

    // Reads the session's day from "levels.txt" into the spawn table, the key carrier, the game
    // time and the score; false (and a log line) when the file has no such line.
    bool readLevel();
    // The units of every spawn entry of this battle second.
    void spawnAt(int second);
    // The unit of spawn entry `index`; nothing for a kind name no kind has, an entry that does
    // not exist or before the battlefield is there.
    void createEnemy(int index);

private:
    GamePlayLayer& layer;  // who the units hand themselves to when they arrive
    GameSession& session;  // the day
    BattleState& state;    // the spawn table, the units, the counters
    BattleContext& battle; // the enemies' attacks, which take arriving units
};
