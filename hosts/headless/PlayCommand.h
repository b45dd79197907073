#pragma once

// `morvek play`: runs the game from launch with no window and plays a timed script of player
// input against it (the script language of ScriptRunner: taps, drags, the back key, clock jumps,
// purchases, typing, scene dumps and the battle verbs).
class PlayCommand {
public:
    static int run(int argc, char** argv);
};
