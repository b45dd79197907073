#pragma once

#include "engine/base/Vec2.h"

#include <optional>

class BattleSession;
struct BattleSnapshot;

// `morvek battle --autofire`: a player who taps the enemy nearest the wall whenever the archer is
// ready to fire, a tap where a player would tap.
class Autofire {
public:
    Autofire() = delete;

    // Adds the autofire frame hook.
    static void addTo(BattleSession& session);
    // Where autofire would tap, in battle-layer coordinates: the centre of the enemy nearest the
    // wall among those whose centre is on screen, right of the archer and within the aiming window.
    static std::optional<engine::Vec2> autofireTarget(const BattleSnapshot& view);
};
