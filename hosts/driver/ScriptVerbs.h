#pragma once

#include "hosts/driver/ScriptVerb.h"

#include <string>
#include <vector>

// The verbs of the script language, one table for every host that runs scripts: the verbs that
// work on any screen (tap, drag, back, clock, purchase, text, dump) and those of a battle on
// screen (BattleScriptVerbs: start, spear, pick, lock, hero, potion, saveme, quit).
class ScriptVerbs {
public:
    ScriptVerbs() = delete;

    // Every verb, in the order the help lists them.
    static const std::vector<ScriptVerb>& all();
    // The verb of that name (aliases too), or null.
    static const ScriptVerb* find(const std::string& name);
    // The language explained: the line format, the clocks, the coordinates, strictness, and every
    // verb with its arguments, what it does and an example.
    static std::string help();
};
