#pragma once

// `morvek launch --frame WxH [--profile FILE] [--clock SECONDS] [--json]`: launches the game on a
// surface of that size with the given profile (or a fresh one in memory), steps one frame and
// reports the layout the screens will use: design size, visible size and visible origin.
class LaunchCommand {
public:
    static int run(int argc, char** argv);
};
