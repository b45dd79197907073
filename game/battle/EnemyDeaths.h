#pragma once

class EnemyLayer;
class GamePlayLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// Deaths and loot: the one order every kill follows, whatever brought the unit to 0 (a spear, a
// blast, a mine, a hero): the unit stops and leaves the enemy list, its gold and gems go into the
// battle's counters, the kill is announced (BattleEvents: the tutorial's lesson, the heroes let it
// go), counted, and the death show plays where it fell (seven coins, a grave that stays, a rising
// ghost). The key carrier's death also gives the level's life saver, once per level ever. Kills
// outside the tutorial count for the daily tasks.
class EnemyDeaths {
public:
    explicit EnemyDeaths(BattleContext& battle);
    EnemyDeaths(const EnemyDeaths&) = delete;
    EnemyDeaths& operator=(const EnemyDeaths&) = delete;

    // The whole order of a kill.
    void killEnemy(EnemyLayer* unit);
    // Adds the unit's gold and gems to the battle's counters (the HUD counts them up).
    void updateScore(EnemyLayer* unit);

private:
    // Announces and counts the kill, takes the unit off the battlefield and starts its death show.
    void removeEnemyAfterDie(EnemyLayer* unit);
    // Seven coins flip and fly from the unit's last place; the key carrier also drops the key.
    void coinFlipAnimationForEnemy(EnemyLayer* unit);
    // Counts the kill for the daily tasks (not in the tutorial) and leaves a grave behind the units.
    void addGrave(EnemyLayer* unit);
    // A ghost rises and fades.
    void addGhost(EnemyLayer* unit);
    // The level's key, once per level ever: a life saver for the player.
    void addGameChanceKey(EnemyLayer* unit);

    BattleContext& battle; // the events
    GamePlayLayer& layer;  // who runs the death show
    GameSession& session;  // the tutorial flag, the day, the random numbers, the sounds
    BattleState& state;    // the units, the counters, the profile
};
