#pragma once

// How a battle ended, as the battle itself decided it: hosts and the results report read it
// instead of guessing from the screen that followed.
enum class BattleOutcome {
    None,         // still being fought (or left without an end)
    WonByTime,    // the timer reached the battle length
    WonByKills,   // every scheduled enemy was killed before that
    LostByArcher, // the archer died
    LostByWall,   // the wall fell and no life saver was used
    Quit,         // the player left through the quit popup
};
