#pragma once

#include "hosts/driver/ScriptVerb.h"

#include <vector>

// The script verbs of a battle on screen, each a tap where a player would tap:
// - `start`: taps the loading panel's START once it has risen (waiting up to 10 s for it, and for a
//   battle to come on screen);
// - `spear N` (also `arrow N`): taps the footer icon of spear kind N (1 Tridents, 2 Firehead,
//   3 Icehead, 4 Missiles);
// - `pick N`: makes spear kind N (5 the normal spear) the one taps throw, tapping only what that
//   takes (the desktop window's keys 1 to 5);
// - `lock`: taps the spear lock button;
// - `hero [N [LANE]]`: taps the footer icon of hero N (1 Hercules, 2 Elena; without N, of the
//   hero hired), then, once the five placement points take taps (within a second), the point of
//   lane LANE (0 bottom .. 4 top) when one is given;
// - `potion`: taps the health potion icon;
// - `saveme use|buy|close`: taps a button of the life saver offer; the offer opens whenever the
//   wall falls, so the tap waits for it as long as the battle can last (its time left and 30 s);
// - `quit ok|cancel`: opens the quit popup with the surrender button unless it is already open,
//   then taps Okay or Cancel on it (within a second).
// A verb whose button is not there to tap cannot act.
class BattleScriptVerbs {
public:
    BattleScriptVerbs() = delete;

    static std::vector<ScriptVerb> rows();
};
