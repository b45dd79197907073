#pragma once

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BattleOutcome.h"
#include "game/battle/BattleState.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Action;
class Array;
class Integer;
class KeyValueStore;
class Label;
class Menu;
class MenuItem;
class Scene;
class Sprite;
class Touch;
} // namespace engine

struct GameSession;

// What a Croctus projectile is aimed at, carried as its tag.
inline constexpr int ARROW_FOR_TAVROK_TAG = 100;
inline constexpr int ARROW_FOR_WALL_TAG = 101;
// Tag of the pulse of the gold and gem icons while their labels count up.
inline constexpr int UPDATE_SCORE_ACTION_TAG = 1;

class ArcherShots;
class Arrow;
class ArrowIconMenuItemImage;
class CustomMenuItemImage;
class CustomProgressTimer;
class DefenceIconMenuItemImage;
class EnemyAttacks;
class EnemyDeaths;
class EnemyLayer;
class EnemySpawner;
class ErrorMessageLayer;
class GenericPopUpLayer;
class BattleDefences;
class BattleEnd;
class BattleHeroes;
class BattleHud;
class BattleTutorial;
struct BattleContext;
class HeroLayer;
class HitEffects;
class LoadingPanel;
class SaveMeLayer;
class TavrokLayer;
class Wall;
struct ProjectileKind;

// The battle: the one layer of a battle scene. It owns everything that lives during a battle (the
// wall, the archer, the battlefield the enemies walk on, the lists of enemies and projectiles, the
// spawn table of the level script, the counters of time, kills and loot, the heads-up display and
// the tutorial's state) and drives it with two scheduled callbacks: updateGame every frame, which
// resolves every collision in a fixed order of passes, and the one-second timer, which spawns
// enemies by the script, counts the battle time down and declares a win.
//
// Lifecycle: loading (the panel with a tip or a tutorial prompt is up, nothing is scheduled, the
// archer is hidden) -> starting (START pressed: the frame loop runs; one second later the content
// is placed and the timer starts) -> running -> ended (the results screen or the map replaces the
// scene). Pausing (the quit popup, the life saver offer, the end of a battle) pauses the layer
// with every descendant, callbacks and actions alike.
//
// The level played is the session's currentLevel (0 = the tutorial, with its isTutorial set). A level
// the script has no line for is refused: create() gives null and createScene() gives the campaign
// map instead, so no battle starts.
class GamePlayLayer : public engine::LayerColor {
public:
    // --- building the scene ---
    // A scene with the battle layer over the visible area; the map's scene when the level is refused.
    static engine::Scene* createScene(GameSession& session);
    // Null when the level script has no line for the current level.
    static GamePlayLayer* create(GameSession& session);
    bool init() override;
    // Flags, counters, lists and the level line; false when the level is refused.
    bool initializeComponents();
    // Background, wall, help arrow, the hidden archer and the first loading panel.
    void alignComponents();
    // What the battle needs once START was pressed: the battlefield, the HUD, the icons, the mines,
    // the statistics panel and the one-second timer.
    void addGamePlayContentItems();
    // Reads the current level's line of "levels.txt" into the spawn table, the key carrier, the
    // game time and the score; false (and a log line) when the file has no such line.
    bool readContentFile();

    // --- loading panel ---
    // The panel with its hammer, chat box and text: -1 (or 0) the panel of a battle's start, with
    // a tip in a normal battle and the guide's greeting in the tutorial; 1 to 7 the tutorial's
    // prompts (1 to 6 without START).
    void addLoadingLayerToScreen(engine::Integer* number);
    // START: starts the battle (or, on the tutorial's farewell panel, ends the tutorial).
    void loadingScreenContinueClicked(engine::Node* button);

    // --- time and frames ---
    // The one-second tick: the elapsed time, the timer labels, the win by time or by kills, then
    // the spawns of this second (spawns also in the tutorial, which has no time-out or early win).
    void incrementTimerValue();
    // Every frame once the battle started: passes A to I in this order.
    void updateGame(float dt);
    // Pause (resume) the layer and every descendant, callbacks and actions alike.
    void pauseGamePlay();
    void resumeGamePlay();

    // --- enemies ---
    // The unit of spawn entry `index` at the right edge of its lane, walking to its stop point;
    // nothing for a kind name the battle does not know.
    void createEnemy(int index);
    // A unit reached its stop point: it starts attacking.
    void enemyReachedDestination(EnemyLayer* unit);
    // One attack of a unit at its stop point: a blow on the wall, or its kind's projectile
    // launched part-way into the attack (a volley aimed now and released later).
    void onEnemyReadyToAttack(EnemyLayer* unit);
    // A stunned or held unit walks on (or attacks again) unless it is frozen.
    void resumeEnemy(EnemyLayer* unit);
    // An ice arrow's freeze is over.
    void unFreezeEnemy(EnemyLayer* unit);
    // Every Frost giant whose shield zone holds the battle-layer point raises his shield.
    void raiseFrostGiantShields(const engine::Vec2& point);
    // The order every kill follows: stop the unit, take it off the enemy list, credit its loot,
    // then the death sequence.
    void killEnemy(EnemyLayer* unit);
    // Adds the unit's gold and gems to the battle's counters and starts the labels' count-up.
    void updateScore(EnemyLayer* unit);

    // The count-up of the gold and gem labels towards the battle's counters, every frame while
    // scheduled (by updateScore); it unschedules itself when the labels have caught up.
    void updateScoreOnLabels(float dt);

    // Launches one arrow of the kind from `start` through `target` to the edge of the screen.
    void fireArrow(int kind, const engine::Vec2& start, const engine::Vec2& target);
    // Degrees from `from` to `to`, counter-clockwise from pointing right: 90 when the two x are
    // equal, 180 more when `to` is to the left.
    static float findAngleToRotate(const engine::Vec2& from, const engine::Vec2& to);
    // Where the line from `start` through `target` leaves the screen at its left (target to the
    // left of start) or right edge.
    static engine::Vec2 screenEdgePoint(const engine::Vec2& start, const engine::Vec2& target);

    void arrowIconClicked(ArrowIconMenuItemImage* icon);
    // Back to normal arrows: no icon selected, the lock off and hidden.
    void unselectSelectedArrow();
    void arrowLockBtnClicked(CustomMenuItemImage* button);

    // --- hit effects ---
    // A bomb arrow's blast at the right middle of the arrow's box: every unit whose shrunken box it
    // meets is stunned and takes the whole damage once; units brought to 0 go into `killed`. The
    // screen shakes when anything was touched.
    void effectEnemiesInVicinity(EnemyLayer* hitUnit, const engine::Rect& arrowBox, engine::Array* killed,
                                 int damage, int level);
    // Stunned for the bomb level's time, then walking (or attacking) again. A frozen unit stays
    // frozen; its thaw comes no earlier than the stun's end.
    void animateEnemyJumpByBombEffect(EnemyLayer* unit, int level);
    // An ice arrow's hit: frozen for the ice level's time; a new hit restarts the freeze.
    void freezeEnemy(EnemyLayer* unit, int level);
    // A blood splash on the unit's skeleton (it moves with the unit), gone after 0.3 s.
    void bloodAnimation(EnemyLayer* unit, const engine::Vec2& at);
    // An impact flash on the battle layer, gone after 0.3 s.
    void collideAnimation(const engine::Vec2& at);
    // The target wobbles back to the visible origin for 1.46 s.
    void shakeAnimation(engine::Node* target);

    // --- the wall and the enemies' ranged attacks ---
    // A blow or projectile on the wall; at 0 the battle pauses and the life saver offer opens.
    void decreaseWallHealth(int damage);
    // The unit's projectile leaves it, flying as its kind's row says.
    void launchProjectile(EnemyLayer* unit);
    // A volley of the unit's projectile kind released after its delay, fanned about the aim at
    // the archer's height on the wall; only the middle one is aimed at the archer.
    void fireCroctusArrow(EnemyLayer* unit);
    // The node, already on the battle layer, flies as a projectile of the kind from now on (the
    // end of the battle's projectile list).
    void addProjectile(int kind, engine::Node* node);
    // The archer took a blow: at 0 the battle pauses and is lost (no life saver offer).
    void decreaseArcherHealth(int damage);

    // --- quitting ---
    // The surrender button: the battle pauses under the quit popup.
    void openGameQuitPopUp(CustomMenuItemImage* button);
    // Okay leaves for the campaign map keeping nothing earned; Cancel and the cross close the popup
    // and the battle goes on.
    void quitPopUpBtnClicked(engine::Node* button);
    // The back key opens the quit popup, or closes the open one; nothing in the tutorial, while
    // the life saver offer is up or once the battle is over.
    void onKeyBackClicked() override;

    // Placement mode: the points take taps and the instruction shows.
    void heroIconClicked(CustomMenuItemImage* button);
    // A placement point: the first places the hero (the hire is spent), later ones move it.
    void placeHero(engine::Node* button);
    // Time over or health 0: the hero, its icon, points and timer leave for the rest of the battle
    // and every unit it held walks on.
    void removeHero();
    // The unit no longer fights the hero (Hercules stops hitting it).
    void removeEnemyFromHeroHitArray(EnemyLayer* unit);

    // --- defences ---
    // The health potion's footer icon, when potions are owned.
    void addDefenceIconsToScreen();
    // Drinking a potion, unless Morvek is at full health.
    void defenceIconClicked(DefenceIconMenuItemImage* icon);
    // Every frame: a unit that steps on a mine arms it (each unit sets off one mine per battle).
    void updateLandMine(float dt);

    // --- the end of a battle ---
    // A win: the unlocks of a first win, the next day, the loot banked, the results screen.
    void gameWin();
    // A loss: half the gold and all the gems banked, the results screen.
    void gameOver();
    // The wall fell: the life saver offer over the paused battle, lost unless a life saver is used
    // within its countdown.
    void showLifeSaverPopUp();
    // The offer's buttons: use a life saver, buy more (the battle is lost), close (lost).
    void saveMeButtonClick(engine::Node* button);
    // A life saver is used: the offer closes, the battle resumes with the wall repaired. Nothing
    // without a life saver, or once the offer has closed.
    void resetWallHealthPoint();
    // The offer closes without a life used: the battle is lost. Only the first close counts.
    void removeSaveMeLayer();

    // --- helpers ---
    // A unit position of the battlefield in battle-layer coordinates.
    engine::Vec2 battlefieldToLayer(const engine::Vec2& point) const;
    // An action callback: removes the node from its parent with cleanup.
    void removeNodeFromParent(engine::Node* node);
    // The node's position taken from the space of `from` into the space of `to` as the origin,
    // with the node's bounding-box size: an enemy's box in battle-layer coordinates.
    engine::Rect getBoundingBoxToNodeSpace(engine::Node* from, engine::Node* node, engine::Node* to) const;

    // --- touches ---
    // A swallowing handler at the menus' priority (the menus, registered later, still come first).
    void registerWithTouchDispatcher() override;
    // Claims every touch.
    bool onTouchBegan(engine::Touch* touch) override;
    // Leaving the battle for good: also lets go of Hercules' blow loops, which hold this layer.
    void cleanup() override;
    // A tap on the battlefield: aim and fire (see tapBattlefield).
    void onTouchEnded(engine::Touch* touch) override;
    // The tap handler at a battle-layer point: ignored left of the archer, while he may not fire
    // (rate limit, frozen, a tip panel up, the battle paused) or outside -65..50 degrees; otherwise
    // he turns, the shot (three tridents in a fan) leaves after his ready-to-fire time, one arrow
    // of the selected kind is spent and Frost giants aimed at raise their shields. True when fired.
    bool tapBattlefield(const engine::Vec2& point);

    // --- state, for hosts and tests ---
    int getGameTime() const { return state.gameTime; }
    int getScoreValue() const { return state.scoreValue; }
    int getElapsedSeconds() const { return state.elapsedSeconds; }
    int getKilledCount() const { return state.killedCount; }
    int getBattleGold() const { return state.battleGold; }
    int getBattleGems() const { return state.battleGems; }
    int getKeyCarrierIndex() const { return state.keyCarrierIndex; }
    const std::vector<std::string>& getSpawnNames() const { return state.spawnNames; }
    const std::vector<int>& getSpawnSeconds() const { return state.spawnSeconds; }
    const std::vector<int>& getSpawnRows() const { return state.spawnRows; }
    // Enemy units created so far in this battle.
    int getSpawnedCount() const { return state.spawnedCount; }
    engine::Array* getEnemies() const { return state.enemies.get(); }
    engine::LayerColor* getBattlefield() const { return state.battlefield; }
    Wall* getWall() const { return state.wall; }
    TavrokLayer* getArcher() const { return state.archer; }
    engine::LayerColor* getLoadingLayer() const;
    engine::Menu* getLoadingMenu() const;
    CustomMenuItemImage* getLoadingButton() const;
    // The tip or prompt on the loading panel while it is up.
    engine::Label* getLoadingText() const;
    bool isTipShowing() const;
    bool getCanFire() const { return state.canFire; }
    int getSelectedArrowType() const { return state.selectedArrowType; }
    ArrowIconMenuItemImage* getSelectedArrowIcon() const;
    CustomMenuItemImage* getLockButton() const;
    bool isArrowLocked() const;
    engine::Menu* getArrowIconMenu() const;
    engine::Array* getArrowIcons() const;
    engine::Array* getArrows() const { return state.arrows.get(); }
    // The enemies' projectiles in flight of one kind (ProjectileKinds), in the order they left.
    std::vector<engine::Node*> getProjectiles(int kind) const;
    // The arrow icon of the kind while it is in the footer, or null.
    ArrowIconMenuItemImage* arrowIconOfKind(int kind) const;
    int getLandmineStock() const;
    engine::Array* getLandmines() const;
    engine::Array* getArmedLandmines() const;
    engine::LayerColor* getLandmineZone() const;
    engine::Array* getDefenceIcons() const;
    // The health potion's icon while it is in the footer, or null.
    DefenceIconMenuItemImage* getPotionIcon() const;
    // The heads-up display.
    engine::Label* getTimerLabel() const;
    CustomMenuItemImage* getSurrenderButton() const;
    CustomProgressTimer* getWaveProgressBar() const;
    engine::Sprite* getWaveFlag() const;
    engine::Node* getStatisticsPanel() const;
    engine::Sprite* getGoldIcon() const;
    engine::Sprite* getGemsIcon() const;
    engine::Sprite* getLifeIcon() const;
    engine::Label* getGoldLabel() const;
    engine::Label* getGemsLabel() const;
    engine::Label* getLifeLabel() const;
    GenericPopUpLayer* getQuitPopUp() const;
    // The life saver offer while it is open, or null.
    SaveMeLayer* getSaveMeLayer() const;
    bool isSaveMeShown() const;
    bool isSaveMeClosed() const;
    // Heroes.
    int getSelectedHero() const;
    CustomMenuItemImage* getHeroIcon() const;
    // The placement point of the lane (0..4) while the points are on screen, or null.
    engine::MenuItem* getHeroPointButton(int lane) const;
    engine::Label* getHeroInstructionLabel() const;
    bool isHeroPlacementMode() const;
    bool isHeroActive() const;
    // The hero on the field, or null.
    HeroLayer* getHero() const;
    int getHeroTime() const;
    int getHeroTimeLeft() const;
    engine::Label* getHeroTimerLabel() const;
    CustomProgressTimer* getHeroTimerBar() const;
    engine::Array* getHeroEngagedEnemies() const;
    engine::Array* getHeroArrows() const;
    engine::Sprite* getHelpArrow() const;
    // The tutorial's state: the lesson (1 fire, 2 select the Firehead, 3 lock it, 4 done), whether
    // a tap may fire, whether the player's action is awaited, whether a prompt without START is up.
    int getTutorialStep() const;
    bool getTutorialMayFire() const;
    bool isTutorialWaitingForTap() const;
    bool isTutorialPromptShown() const;
    ErrorMessageLayer* getErrorMessages() const { return errorMessages; }
    // True once START was pressed (the frame loop is scheduled).
    bool hasStarted() const;
    BattleOutcome getOutcome() const { return state.outcome; }
    void setOutcome(BattleOutcome value) { state.outcome = value; }

protected:
    explicit GamePlayLayer(GameSession& session);
    ~GamePlayLayer() override;

private:

    // The scheduled form of incrementTimerValue.
    void timerTick(float dt);
    // Removes the loading panel (its children and itself) when one is up.
    void removeLoadingLayer();

    // The wall or the archer fell this frame, or the battle is over: the rest of the frame waits.
    bool battleHalted() const;



    BattleState state; // what the battle's parts share

    // --- lists of live objects (retained) ---

    // --- heads-up display and arrow selection ---




    BattleEvents events;                  // what the combat tells the parts that follow it
    std::unique_ptr<BattleContext> context; // what every part is handed
    std::unique_ptr<LoadingPanel> loading; // the panel over the battle before it starts and between lessons
    std::unique_ptr<BattleHud> hud;        // the heads-up display's widgets
    std::unique_ptr<HitEffects> effects;   // blasts, stuns, freezes, blood, flashes, the shake
    std::unique_ptr<EnemyAttacks> attacks; // the enemies' blows and projectiles, the wall's and the archer's damage
    std::unique_ptr<EnemySpawner> spawner; // the level's spawn table and the units of each second
    std::unique_ptr<EnemyDeaths> deaths;   // kills, loot and the death show
    std::unique_ptr<BattleHeroes> heroes;  // the hired hero, its placement and its fight
    std::unique_ptr<BattleDefences> defences; // the health potion and the land mines
    std::unique_ptr<ArcherShots> shots;    // the player's taps, the spear in hand, the spears' hits
    std::unique_ptr<BattleEnd> end;        // the win, the loss, the life saver offer, quitting
    std::unique_ptr<BattleTutorial> tutorial; // the first-run lessons


    // --- life saver offer and messages ---
    ErrorMessageLayer* errorMessages = nullptr; // messages stacked over the battle


    GameSession& session; // the launch's, owned by the application delegate
};
