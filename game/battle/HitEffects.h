#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {
class Array;
class Node;
} // namespace engine

class EnemyLayer;
class GamePlayLayer;
struct BattleContext;
struct BattleState;

// What hits do to the units they reach and how they show: a bomb's blast with its stun, an ice
// arrow's freeze, blood on a unit, an impact flash, the screen's shake. Used by the archer's spears,
// the mines and the heroes. The timed parts (a stun's end, a thaw) are tagged actions on the unit,
// so stopping its actions cancels them; their ends hand the unit back to the battle layer.
class HitEffects {
public:
    // Tags of the actions that end a unit's stun and its freeze (apart from its walk's tag, 200).
    static constexpr int kStunActionTag = 301;
    static constexpr int kUnfreezeActionTag = 302;

    explicit HitEffects(BattleContext& battle);
    HitEffects(const HitEffects&) = delete;
    HitEffects& operator=(const HitEffects&) = delete;

    // A bomb's blast at the right middle of the arrow's box: every unit whose shrunken box it meets
    // is stunned and takes the whole damage once; units brought to 0 go into `killed` (when given).
    // The screen shakes when anything was touched.
    void blast(const engine::Rect& arrowBox, engine::Array* killed, int damage, int level);
    // Stunned for the bomb level's time, then walking (or attacking) again. A frozen unit stays
    // frozen; its thaw comes no earlier than the stun's end.
    void stun(EnemyLayer* unit, int level);
    // Stunned for `seconds`, then walking (or attacking) again, as stun() does for a bomb's level.
    void stunFor(EnemyLayer* unit, float seconds);
    // An ice arrow's hit: frozen for the ice level's time; a new hit restarts the freeze.
    void freeze(EnemyLayer* unit, int level);
    // A blood splash on the unit's skeleton (it moves with the unit), gone after 0.3 s.
    void blood(EnemyLayer* unit, const engine::Vec2& at);
    // An impact flash on the battle layer, gone after 0.3 s.
    void flash(const engine::Vec2& at);
    // The target wobbles back to the visible origin for 1.46 s.
    void shake(engine::Node* target);

private:
    // The thaw after `seconds`, as a tagged action on the unit.
    void scheduleUnfreeze(EnemyLayer* unit, float seconds);

    BattleContext& battle; // the enemies' attacks, which take a unit back after a stun or a freeze
    GamePlayLayer& layer;  // where flashes show
    BattleState& state;   // the units
};
