#pragma once

#include "engine/base/Vec2.h"

#include <optional>

class BattleSession;
class GamePlayLayer;

// The combat part of `morvek battle`: the script verbs `arrow N` (tap the footer icon of arrow kind
// N, 1 to 4) and `lock` (tap the arrow lock button), and autofire, a player who taps the enemy
// nearest the wall whenever the archer is ready to fire. Every action is a tap where a player
// would tap; a verb whose button is not on screen only logs.
class CombatVerbs {
public:
    CombatVerbs() = delete;

    // Adds `arrow N` and `lock` to the session's verb table.
    static void addTo(BattleSession& session);
    // Adds the autofire frame hook.
    static void addAutofire(BattleSession& session);
    // Where autofire would tap now, in world coordinates: the centre of the enemy nearest the wall
    // among those whose centre is on screen, right of the archer and within the aiming window.
    static std::optional<engine::Vec2> autofireTarget(GamePlayLayer& battle);
};
