#pragma once

#include "engine/base/Rect.h"
#include "engine/scene/LayerColor.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BattleSnapshot.h"
#include "game/battle/BattleState.h"

#include <memory>

namespace engine {
class Scene;
class Touch;
} // namespace engine

struct BattleContext;
struct GameSession;

// What a Croctus projectile is aimed at, carried as its tag.
inline constexpr int ARROW_FOR_TAVROK_TAG = 100;
inline constexpr int ARROW_FOR_WALL_TAG = 101;
// Tag of the pulse of the gold and gem icons while their labels count up.
inline constexpr int UPDATE_SCORE_ACTION_TAG = 1;

class ArcherShots;
class BattleDefences;
class BattleEnd;
class BattleHeroes;
class BattleHud;
class BattleTutorial;
class EnemyAttacks;
class EnemyDeaths;
class EnemySpawner;
class ErrorMessageLayer;
class HitEffects;
class LoadingPanel;

// The battle: the one layer of a battle scene, on which everything of a battle is drawn. It owns
// the battle's plain state (BattleState) and its parts, each with one job: the loading panel, the
// heads-up display, spawning, the enemies' attacks and projectiles, the player's shots, hit
// effects, deaths and loot, the heroes, the defences, the tutorial and the battle's end. It drives
// them with two scheduled callbacks, the frame (updateGame: the frame's passes in their fixed
// order) and the one-second timer (the clock, the win by time or by kills, the spawns), and routes
// touches and the back key to them. Hosts read the battle as a value (snapshot()).
//
// Lifecycle: loading (the panel with a tip or a tutorial prompt is up, nothing is scheduled, the
// archer is hidden) -> starting (START pressed: the frame loop runs; one second later the content
// is placed and the timer starts) -> running -> ended (the results screen or the map replaces the
// scene). Pausing (the quit popup, the life saver offer, the end of a battle) pauses the layer
// with every descendant, callbacks and actions alike. The parts live exactly as long as the layer.
//
// The level played is the session's currentLevel (0 = the tutorial, with its isTutorial set). A
// level the script has no line for is refused: create() gives null and createScene() gives the
// campaign map instead, so no battle starts.
class GamePlayLayer : public engine::LayerColor {
public:
    // One pass of the frame: its name and the part's step it runs.
    struct FramePass {
        const char* name;
        void (*run)(GamePlayLayer& battle);
        // Skipped (with the passes after it) once the wall or the archer fell in this frame, or the
        // battle ended: one frame cannot both offer a life saver and lose the battle another way.
        bool waitsOnHalt;
    };
    // The frame's passes in their order: the tutorial's hold, the spears against units and
    // projectiles, the spent spears, the enemies' projectiles kind by kind, the hero's contacts.
    static const FramePass kFramePasses[5];

    // --- building the scene ---
    // A scene with the battle layer over the visible area; the map's scene when the level is refused.
    static engine::Scene* createScene(GameSession& session);
    // Null when the level script has no line for the current level.
    static GamePlayLayer* create(GameSession& session);
    // The battle layer a scene holds, or null (no scene, or a scene of another screen).
    static GamePlayLayer* inScene(const engine::Scene* scene);
    bool init() override;

    // --- the battle's life ---
    // START: starts the battle (or, on the tutorial's farewell panel, ends the tutorial).
    void loadingScreenContinueClicked(engine::Node* button);
    // True once START was pressed (the frame loop is scheduled).
    bool hasStarted() const;
    // The one-second tick: the elapsed time, the clock and the hero's time, the win by time or by
    // kills, then the spawns of this second (spawns also in the tutorial, which has no time-out or
    // early win).
    void incrementTimerValue();
    // Every frame once the battle started: the passes of kFramePasses in their order.
    void updateGame(float dt);
    // The HUD's gold and gem count-up, every frame while the HUD has it scheduled.
    void updateScoreOnLabels(float dt);
    // The mines, every frame once they are laid.
    void updateLandMine(float dt);
    // Pause (resume) the layer and every descendant, callbacks and actions alike.
    void pauseGamePlay();
    void resumeGamePlay();

    // --- touches and the back key ---
    // A swallowing handler at the menus' priority (the menus, registered later, still come first).
    void registerWithTouchDispatcher() override;
    // Claims every touch.
    bool onTouchBegan(engine::Touch* touch) override;
    // A tap on the battlefield: the archer aims and fires (ArcherShots::tapBattlefield).
    void onTouchEnded(engine::Touch* touch) override;
    // The quit popup opens or closes (BattleEnd::backKey).
    void onKeyBackClicked() override;
    // Leaving the battle for good: also lets go of Hercules' blow loops, which hold this layer.
    void cleanup() override;

    // --- what the parts share ---
    // The node's position taken from the space of `from` into the space of `to` as the origin,
    // with the node's bounding-box size: an enemy's box in battle-layer coordinates.
    engine::Rect getBoundingBoxToNodeSpace(engine::Node* from, engine::Node* node, engine::Node* to) const;
    // A unit position of the battlefield in battle-layer coordinates.
    engine::Vec2 battlefieldToLayer(const engine::Vec2& point) const;
    // An action callback: removes the node from its parent with cleanup.
    void removeNodeFromParent(engine::Node* node);
    // Messages stacked over the battle.
    ErrorMessageLayer* getErrorMessages() const { return errorMessages; }

    // --- the battle as hosts and tests see it ---
    // Everything a player could see and a host could ask, as one value.
    BattleSnapshot snapshot() const;
    // The level's spawn table as the snapshots share it, made at the first ask (the table is read
    // when the battle is built and never changes).
    std::shared_ptr<const BattleSnapshot::SpawnTable> spawnTable() const;
    BattleState& getState() { return state; }
    const BattleState& getState() const { return state; }
    LoadingPanel& getLoading() const { return *loading; }
    BattleHud& getHud() const { return *hud; }
    HitEffects& getEffects() const { return *effects; }
    EnemySpawner& getSpawner() const { return *spawner; }
    EnemyAttacks& getAttacks() const { return *attacks; }
    ArcherShots& getShots() const { return *shots; }
    EnemyDeaths& getDeaths() const { return *deaths; }
    BattleHeroes& getHeroes() const { return *heroes; }
    BattleDefences& getDefences() const { return *defences; }
    BattleTutorial& getTutorial() const { return *tutorial; }
    BattleEnd& getEnd() const { return *end; }

protected:
    explicit GamePlayLayer(GameSession& session);
    ~GamePlayLayer() override;

private:
    // Flags, counters, lists and the level line; false when the level is refused.
    bool initializeComponents();
    // Background, wall, help arrow, the hidden archer and the first loading panel.
    void alignComponents();
    // What the battle needs once START was pressed: the battlefield, the HUD, the icons, the mines,
    // the statistics panel and the one-second timer.
    void addGamePlayContentItems();
    // The scheduled form of incrementTimerValue.
    void timerTick(float dt);
    // The enemies' projectiles, kind by kind in table order; a fall stops the rest of the frame.
    void updateProjectiles();
    // The wall or the archer fell this frame, or the battle is over: the rest of the frame waits.
    bool battleHalted() const;

    GameSession& session;                     // the launch's, owned by the application delegate
    BattleState state;                        // what the battle's parts share
    BattleEvents events;                      // what the combat tells the parts that follow it
    std::unique_ptr<BattleContext> context;   // what every part is handed
    std::unique_ptr<LoadingPanel> loading;    // the panel over the battle before it starts and between lessons
    std::unique_ptr<BattleHud> hud;           // the heads-up display's widgets
    std::unique_ptr<HitEffects> effects;      // blasts, stuns, freezes, blood, flashes, the shake
    std::unique_ptr<EnemyAttacks> attacks;    // the enemies' blows and projectiles, the wall's and the archer's damage
    std::unique_ptr<EnemySpawner> spawner;    // the level's spawn table and the units of each second
    std::unique_ptr<EnemyDeaths> deaths;      // kills, loot and the death show
    std::unique_ptr<BattleHeroes> heroes;     // the hired hero, its placement and its fight
    std::unique_ptr<BattleDefences> defences; // the health potion and the land mines
    std::unique_ptr<ArcherShots> shots;       // the player's taps, the spear in hand, the spears' hits
    std::unique_ptr<BattleEnd> end;           // the win, the loss, the life saver offer, quitting
    std::unique_ptr<BattleTutorial> tutorial; // the first-run lessons
    ErrorMessageLayer* errorMessages = nullptr; // messages stacked over the battle (a child)
    mutable std::shared_ptr<const BattleSnapshot::SpawnTable> sharedSpawns; // spawnTable(), once made
};
