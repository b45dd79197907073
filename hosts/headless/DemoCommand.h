#pragma once

// `morvek demo`: runs a few seconds of the game with no window and reports what happened.
class DemoCommand {
public:
    static int run(int argc, char** argv);
};
