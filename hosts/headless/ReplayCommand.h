#pragma once

// `morvek replay FILE`: plays a battle recorded with --record (by `morvek battle` or the desktop
// host) again, input for input at the recorded frames, and prints the same report `morvek battle`
// printed for it (--json: the same JSON object). --check also compares it with the report the
// recording kept and fails when they differ.
class ReplayCommand {
public:
    static int run(int argc, char** argv);
};
