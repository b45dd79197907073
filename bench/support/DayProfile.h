#pragma once

#include <string>

// The profile a fresh install played by the autopilot has on the morning of a day: a file made
// once per run of the program (the campaign is deterministic), removed when the program ends. A
// child process measuring something is handed the file its parent made (preset).
class DayProfile {
public:
    // The profile file for the morning of `day`, made on first use.
    static const std::string& before(int day);
    // Use this file for `day` instead of playing the campaign again.
    static void preset(int day, const std::string& path);
};
