#pragma once

namespace engine {
class JsonValue;
}

class CommandHelp;

// `morvek battle`: plays one battle of a level headless (START pressed, a timed input script by
// battle seconds, or the autopilot) and reports how it went, as one JSON object with --json;
// --record FILE keeps the battle's inputs for `morvek replay`.
class BattleCommand {
public:
    static int run(int argc, char** argv);
    // Its options and help.
    static const CommandHelp& help();
    // The report as `morvek battle` prints it: one JSON line, or the lines for a reader.
    static void printReport(const engine::JsonValue& report, bool json);
};
