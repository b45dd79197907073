#pragma once

#include "hosts/desktop/ScriptLineRunner.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
class Director;
}

// The script verbs of a desktop run, given the way a player gives input (touches in frame pixels
// through the director):
//   tap FX FY     a finger down and up at a point given as fractions of the visible area, from
//                 the lower-left corner (0 0) to the upper-right (1 1), as in headless scripts
//   back          the back key
//   text "TEXT"   typing into the focused edit box, then Return
// Verbs that need the game's screens (buying, choosing an arrow, ...) are added with `addVerb`
// by the code that knows those screens.
class DesktopScriptVerbs : public ScriptLineRunner {
public:
    using Action = std::function<void(const Script::Line& line)>;

    // The director must outlive the runner.
    explicit DesktopScriptVerbs(engine::Director& director);

    Script::VerbTable verbs() const override;
    void run(const Script::Line& line) override;

    // Adds or replaces a verb.
    void addVerb(const std::string& name, const Script::Verb& spec, Action action);

private:
    struct Entry {
        Script::Verb spec; // argument count and check
        Action action;     // what the line does
    };

    engine::Director& director;         // where input goes
    std::map<std::string, Entry> table; // by verb name
    int nextTouchId = 100;              // a fresh finger per tap, clear of the mouse and real fingers
};
