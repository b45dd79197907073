#pragma once

#include "hosts/driver/Script.h"

// `morvek play`: runs the game from launch with no window and plays a timed script of player
// input against it (taps, drags, the back key, clock jumps, purchases, typing, scene dumps).
class PlayCommand {
public:
    static int run(int argc, char** argv);
    // The verbs a play script may use, with their argument checks.
    static Script::VerbTable verbs();
};
