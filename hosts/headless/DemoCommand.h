#pragma once

// `morvek demo`: shows the game with no window. A fresh install (or the given profile) is played by
// the autopilot through the real screens: the tutorial, then the first days of the campaign, with
// a line on standard output for each stage as it happens, and pictures of what a player would see
// (home, map, war preparation, each battle at its busiest, the results) written as PNG files into a
// folder when the program is built with the desktop host's renderer.
class DemoCommand {
public:
    static int run(int argc, char** argv);
};
