#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"
#include "game/battle/BattleSnapshot.h"
#include "game/battle/ItemStats.h"
#include "hosts/headless/PlayerModel.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class HeadlessHost;
class GamePlayLayer;

// What the autopilot did in one battle.
struct AutopilotStats {
    int shots[ItemStats::NORMAL_ARROW + 1] = {}; // taps that fired, by spear kind (SpearKinds)
    int projectileShots = 0; // of those, aimed at a projectile flying at the archer
    int potions = 0;         // potions drunk
    int heroPlacements = 0;  // taps on a hero point (the first places the hero, later ones move it)
    int lifeSaversUsed = 0;  // life savers spent on the fallen wall
};

// A player for one battle, given its input through the same taps a player gives: on the START of
// the loading panel, on the battlefield, on the footer's arrow icons, the hero icon and its points
// and the potion. Call beforeFrame once before every frame of the battle. It sees the battle as a
// player does, through the battle's snapshot (GamePlayLayer::snapshot()), taken afresh each frame
// and after a tap whose answer it waits for.
//
// How it plays. Every enemy within the archer's aiming window is weighed by how soon it reaches
// the wall (or already hits it) and how much damage it deals per second there, with a rise for
// units about to walk out of the window (the top lane near the wall) and for Croctus projectiles,
// ice balls and axes flying at the archer, which it shoots down. The shot leads a walking target
// by the archer's ready-to-fire time and the spear's flight. Damage already in flight counts, so a
// unit about to die is not shot again. Special arrows go where they pay: fire on generals and
// giants (the only spear that wears the Frost giant's shield; the stock a coming general needs is
// kept for him), bombs on clumps and on an attacking Thrackus (the stun holds his axes), tridents
// where the fan meets three units, ice on knights and on units that would reach the wall or walk
// out of reach before they die. The hired hero goes to the busiest lane once a lane is under
// pressure (Hercules where melee units walk into him, Elena where units stand out of the archer's
// reach) and moves when his lane goes quiet; a potion is drunk when Morvek is low; a fallen wall
// gets a life saver when one is owned. The seed varies only its own tie-breaks and a small aim
// jitter.
//
// It plays under a player model's limits (PlayerModel): a unit is tapped only once it has been in
// view for the model's reaction time, taps keep to its rate and its time to move to a new target,
// each tap lands off the point aimed at by its spread, and the finer moves (leading, projectiles,
// clear lines, special spears, the hero) are made only when the model makes them. The model's
// errors come from the seed's sequence, so a run is repeatable. The expert model has no limits.
class Autopilot {
public:
    explicit Autopilot(uint64_t seed = 1, const PlayerModel& model = PlayerModel::of(PlayerModel::Skill::Expert));

    // Looks at the battle and taps what a player would tap before the next frame (START when the
    // panel offers it, then the icons and the battlefield).
    void beforeFrame(HeadlessHost& host, GamePlayLayer& battle);
    // The same, with the battle's snapshot taken since its last frame (a caller that reads the
    // battle after each frame need not take it twice).
    void beforeFrame(HeadlessHost& host, GamePlayLayer& battle, const BattleSnapshot& view);

    const AutopilotStats& stats() const { return counts; }

    // The aiming window of the archer, degrees from pointing right, with a small margin inside
    // the game's own edges so a rounded touch still fires.
    static constexpr float kLowestAim = -64;
    static constexpr float kHighestAim = 49;

private:
    // A shot being planned: where to tap and with which arrow kind.
    struct UnitView;
    struct Shot {
        engine::Vec2 at;                  // battle-layer point
        int kind = ItemStats::NORMAL_ARROW; // spear kind
        const UnitView* target = nullptr; // this frame's enemy aimed at (null: a projectile)
        float arrival = 0;                // seconds from now until the spear gets there
        float score = 0;                  // how much the shot is worth
        int damage = 0;                   // at a projectile: what it would deal the archer
    };
    // Damage sent at a unit and not landed yet.
    struct Pending {
        int unit = 0; // its serial (BattleSnapshot::Unit::serial)
        int damage = 0;
        double landsAt = 0; // battle seconds (frames counted here)
    };
    // One enemy as the autopilot sees it this frame.
    struct UnitView {
        BattleSnapshot::Unit unit;   // as the battle shows it this frame
        engine::Rect box;            // battle-layer box now
        bool walking = false;        // its walk runs (not attacking, stunned, frozen or held)
        float stopLeft = 0;          // left edge of its box at its stop point
        int health = 0;              // less the damage in flight
        float damageRate = 0;        // per second, to the wall or the archer, once it attacks
        float secondsToWall = 0;     // until it attacks (0 once it does)
        float secondsInReach = 1e9f; // until its centre walks out of the aiming window
    };

    // The life saver offer over the fallen wall: a life saver used when one is owned, else the
    // offer closed. True while the offer is up.
    bool handleLifeSaver(HeadlessHost& host, const BattleSnapshot& battle);
    // A potion when Morvek is low (or about to be, by what flies at him) and one heals in full.
    void drinkIfLow(HeadlessHost& host, const BattleSnapshot& battle);
    // The hired hero placed in the busiest lane once a lane is under pressure, moved when its
    // lane has gone quiet; true while its placement takes this frame.
    bool handleHero(HeadlessHost& host, const BattleSnapshot& battle);
    // How much the hero would do in the lane row: for Hercules the melee units walking into him,
    // for Elena every unit of the lane (more for those out of the archer's reach).
    float laneWeight(int hero, int row, float heroX) const;
    // START on the loading panel, once it has risen (true when tapped).
    bool pressStart(HeadlessHost& host, const BattleSnapshot& battle);
    // The enemies of this frame and the projectiles at the archer.
    void look(const BattleSnapshot& battle);
    // Where a unit's box will be after `seconds` (walking units move left to their stop point).
    engine::Rect boxAfter(const UnitView& view, float seconds) const;
    // The point to tap to hit the unit with a spear leaving after the ready-to-fire time, and the
    // seconds until it gets there.
    engine::Vec2 leadPoint(const UnitView& view, float& arrival) const;
    bool inWindow(const engine::Vec2& point) const;
    // The unit a spear at the angle meets first, null for none.
    const UnitView* firstHit(float degrees) const;
    // The best shot this frame, if any.
    bool chooseShot(const BattleSnapshot& battle, Shot& shot);
    // The arrow kind for a shot at the unit, by the stocks and what the unit and its neighbours are.
    int chooseKind(const BattleSnapshot& battle, const UnitView& view, const Shot& shot) const;
    // Distinct units the trident fan about the point meets, and the units a bomb there would catch.
    int fanHits(const engine::Vec2& at, float arrival) const;
    int blastHits(const engine::Vec2& at, float arrival) const;
    // Selects the kind by its icon (or back to normal arrows); true when it is selected.
    bool select(HeadlessHost& host, GamePlayLayer& battle, const BattleSnapshot& view, int kind);
    void remember(const Shot& shot, int damage);
    int damageOf(int kind) const;
    // A fraction in [0, 1) from the autopilot's own sequence.
    double random();
    // A standard normal draw from the same sequence.
    double gaussian();
    // The kind a player of the model's Specials::BigTargets fires at the unit.
    int chooseKindForBigTargets(const BattleSnapshot& battle, const UnitView& view, const Shot& shot) const;
    // A human's limits allow a tap at the target (null: a projectile) now.
    bool mayTapAt(const UnitView* target) const;

    PlayerModel model;             // the limits it plays under
    uint64_t state;                // the seeded sequence
    AutopilotStats counts;         // what it did
    double now = 0;                // battle seconds, counted in frames seen
    bool startPressed = false;     // START has been tapped
    std::vector<UnitView> units;   // this frame's enemies
    std::vector<Shot> projectiles; // this frame's shots at projectiles flying at the archer
    std::vector<Pending> pending;  // damage in flight
    engine::Vec2 archerAt;         // battle-layer position of the archer
    float readySeconds = 0;        // from a tap to the spear leaving
    float spearSpeed = 0;          // points per second
    float screenWidth = 0;         // the battle layer's size
    float screenHeight = 0;
    int levels[ItemStats::NORMAL_ARROW + 1] = {}; // upgrade level of each spear kind (normal: the armour level)
    bool levelsRead = false; // levels and the generals' spawn seconds are known
    std::vector<std::pair<int, std::string>> generals; // the level's generals: second and kind name
    int fireReserve = 0;                               // fire arrows kept for the generals alive and to come
    int bombReserve = 0; // bombs kept for Thrackus while he is on the field or still to come
    double thrackusStunnedUntil = 0; // battle seconds when the last bomb's stun on Thrackus ends
    int potionHeal = 50;             // what one potion heals at its level
    double nextPotionAt = 0;         // battle seconds before which no second potion is drunk
    int heroLane = -1;               // the lane row the hero is being placed in, -1 when not
    double heroAskedAt = 0;          // battle seconds when the hero icon was tapped
    double heroMovedAt = -1e9;       // battle seconds of the last placement
    bool offerAnswered = false;      // the open life saver offer had its tap
    std::map<int, double> firstSeen; // battle seconds each unit (by serial) first showed on screen
    std::map<int, double> firstProjectileSeen; // battle seconds the first projectile of each kind flew
    double lastTapAt = -1e9;         // battle seconds of the last tap that fired
    int lastTarget = -1;             // serial of its target (0: a projectile, -1: none yet)
};
