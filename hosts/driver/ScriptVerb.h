#pragma once

#include "hosts/driver/Script.h"

#include <functional>
#include <string>
#include <vector>

class ScriptRunner;

// One verb of the script language: what it takes, how it is explained, and what it does.
struct ScriptVerb {
    // Runs a line whose time has come: "" when it acted (or waits to, through the runner), else
    // why it cannot act now ("no icon of hero 1 in the footer").
    using Run = std::function<std::string(ScriptRunner& runner, const Script::Line& line)>;

    std::string name;   // "tap"
    size_t minArgs = 0; // arguments it takes
    size_t maxArgs = 0;
    std::function<std::string(const std::vector<std::string>&)> check; // "" or why they are wrong
    std::string arguments;                                             // for the help: "X Y"
    std::string summary;                                               // what it does, for the help
    std::string example;                                               // a whole line: "2.5 tap 0.5 0.42"
    Run run;
};
