#pragma once

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "game/battle/UnitBoxGrid.h"

#include <functional>
#include <vector>

namespace engine {
class Array;
class Node;
} // namespace engine

class Arrow;
class ArrowIconMenuItemImage;
class CustomMenuItemImage;
class EnemyLayer;
class GamePlayLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// The player's shots: a tap on the battlefield aims and fires, the spear kind in hand (the footer's
// selected icon, possibly locked for several throws) decides what flies and what it does, and every
// frame each spear in flight is tested against the units, then against the generals' projectiles.
// The test of a spear against the units is here alone: the first unit whose box it touches takes
// it. A throw announces itself (BattleEvents: the HUD spends the spear of its icon).
//
// It owns the selection (the icon in hand and its lock) and the frame's scratch lists; the spears in
// flight are BattleState's.
class ArcherShots {
public:
    // What a lesson says about the player's shots and his spear buttons. Each may be empty.
    struct Guide {
        std::function<bool(const engine::Vec2&)> mayShoot;      // a tap that passed the aim may fire
        std::function<void(ArrowIconMenuItemImage*)> iconTapped; // a spear icon was tapped
        std::function<void()> lockTapped;                        // the lock button was tapped
        std::function<bool()> lockOffered;                       // the lock may show with a selection
    };

    // The aiming window, degrees from pointing right (both edges fire).
    static constexpr float kLowestAim = -65;
    static constexpr float kHighestAim = 50;

    explicit ArcherShots(BattleContext& battle);
    ~ArcherShots();
    ArcherShots(const ArcherShots&) = delete;
    ArcherShots& operator=(const ArcherShots&) = delete;

    void setGuide(Guide guide) { lessons = std::move(guide); }

    // --- throwing ---
    // A tap at a battle-layer point: ignored left of the archer, while he may not fire (rate
    // limit, frozen, a tip panel up, the battle paused or over), outside the aiming window or when
    // the guide says no; otherwise he turns, the shot (a fan for a kind that throws several) leaves
    // after his ready-to-fire time, one spear of the kind in hand is spent and Frost giants aimed at
    // raise their shields. True when he fired.
    bool tapBattlefield(const engine::Vec2& point);
    // Launches one spear of the kind from `start` through `target` to the edge of the screen.
    void fireArrow(int kind, const engine::Vec2& start, const engine::Vec2& target);
    // Every Frost giant whose shield zone holds the battle-layer point raises his shield.
    void raiseFrostGiantShields(const engine::Vec2& point);

    // --- the spear in hand ---
    void arrowIconClicked(ArrowIconMenuItemImage* icon);
    void arrowLockBtnClicked(CustomMenuItemImage* button);
    // Back to normal spears: no icon selected, the lock off and hidden.
    void unselectSelectedArrow();
    // The footer's spear icons built again (the tutorial hands out Fireheads); the selection goes
    // with the icons it replaces.
    void rebuildIcons();
    ArrowIconMenuItemImage* getSelectedArrowIcon() const { return selectedArrowIcon; }
    bool isArrowLocked() const { return arrowLocked; }

    // --- the frame's passes ---
    // Each spear in flight against the units, then against the generals' projectiles.
    void updateArrowHits();
    // Spears that hit something leave the battle.
    void removeSpentArrows();

private:
    // The scheduled end of a shot: [start x, start y, target x, target y (floats), kind (integer)].
    void fireArrowFromScheduler(engine::Array* request);
    // A spear reached the screen edge: it leaves the battle.
    void arrowMoveFinished(Arrow* arrow);
    // One throw spent n spears of the kind in hand; without the lock (or with the stock gone) the
    // archer returns to normal spears.
    void spendSelected();
    // What one spear does to the unit it hit, by its kind's effect; units brought to 0 go into
    // `killed`.
    void applyArrowHit(Arrow* arrow, EnemyLayer* unit, const engine::Rect& arrowBox, engine::Array* killed);
    // The first shootable projectile (in kind order) the spear's box meets is destroyed with the
    // spear; true when one was.
    bool shootDownProjectile(Arrow* arrow, const engine::Rect& arrowBox);
    // The unit's box in battle-layer coordinates (narrowed about its centre for a kind that takes
    // spears on part of it: the cannon).
    engine::Rect arrowTargetBox(EnemyLayer* unit) const;
    // The unit's whole box narrowed to the part its kind takes spears on.
    static engine::Rect narrowedToHitWidth(EnemyLayer* unit, engine::Rect box);

    BattleContext& battle;                              // the effects, the deaths, the attacks' projectiles, the HUD's icons
    GamePlayLayer& layer;                               // where spears fly
    GameSession& session;                               // the sounds
    BattleState& state;                                 // the units, the spears, the aim, the archer
    Guide lessons;                                      // what the tutorial says
    ArrowIconMenuItemImage* selectedArrowIcon = nullptr; // the selected spear icon, or none
    bool arrowLocked = false;                           // the lock is on: the selection outlives a throw
    std::vector<Arrow*> spentArrows;                    // the frame's spears that hit something
    engine::RefPtr<engine::Array> killedList;           // units one spear brought to 0
    UnitBoxGrid unitGrid;                               // the spear pass's unit boxes, bucketed by place
};
