#pragma once

class ArcherShots;
class BattleDefences;
class BattleEnd;
class BattleEvents;
class BattleHeroes;
class BattleHud;
class BattleTutorial;
class EnemyAttacks;
class EnemyDeaths;
class EnemySpawner;
class GamePlayLayer;
class HitEffects;
class LoadingPanel;
struct BattleState;
struct GameSession;

// What every part of a battle is handed: the battle layer (the node the battle is drawn on, which
// keeps every callback of the battle alive), the session, the shared state, the events, and the
// other parts for the calls one makes on another. The battle layer owns all of it and makes every
// part before any of them runs; the context lives as long as the battle layer.
//
// Who calls whom: the combat parts (spawner, enemy attacks, the archer's shots, hit effects,
// deaths, heroes, defences) call each other and the battle's end; they reach the heads-up display
// and the tutorial only through the events. The tutorial, which scripts a lesson, calls the parts
// it drives.
struct BattleContext {
    GamePlayLayer& layer;
    GameSession& session;
    BattleState& state;
    BattleEvents& events;

    LoadingPanel* loading = nullptr;
    BattleHud* hud = nullptr;
    HitEffects* effects = nullptr;
    EnemySpawner* spawner = nullptr;
    EnemyAttacks* attacks = nullptr;
    ArcherShots* shots = nullptr;
    EnemyDeaths* deaths = nullptr;
    BattleHeroes* heroes = nullptr;
    BattleDefences* defences = nullptr;
    BattleTutorial* tutorial = nullptr;
    BattleEnd* end = nullptr;
};
