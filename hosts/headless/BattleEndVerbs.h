#pragma once

class BattleSession;

// The script verbs of heroes, defences, the life saver offer and the quit popup for
// `morvek battle`, each a tap where a player would tap:
// - `hero N LANE`: taps the footer icon of hero N (1 Hercules, 2 Elena), then, once the five
//   placement points take taps, the point of lane LANE (0 bottom .. 4 top);
// - `potion`: taps the health potion icon;
// - `saveme use|buy|close`: taps a button of the life saver offer; the offer opens whenever the
//   wall falls, so the tap waits for it (until the battle ends);
// - `quit ok|cancel`: opens the quit popup with the surrender button unless it is already open,
//   then taps Okay or Cancel on it.
// A verb whose button is not on screen only logs (the second taps wait up to a second for theirs).
class BattleEndVerbs {
public:
    BattleEndVerbs() = delete;

    // Adds the verbs to the session's table, with the frame hook that finishes the two-tap ones.
    static void addTo(BattleSession& session);
};
