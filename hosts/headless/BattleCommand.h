#pragma once

// `morvek battle`: plays one battle of a level headless (START pressed, a timed input script by
// battle seconds) and reports how it went, as one JSON object with --json.
class BattleCommand {
public:
    static int run(int argc, char** argv);
};
