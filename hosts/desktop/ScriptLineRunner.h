#pragma once

#include "hosts/driver/Script.h"

// Runs the lines of an input script (`SECONDS VERB ARGS...`, the format of the headless host's
// scripts) in a desktop run. The verb table checks a script when it is loaded, so a typo fails
// before the run starts; `run` is called for each line when its time has come.
class ScriptLineRunner {
public:
    virtual ~ScriptLineRunner();

    // The verbs this runner understands, with their argument checks.
    virtual Script::VerbTable verbs() const = 0;
    // Runs one line that was parsed against `verbs()`.
    virtual void run(const Script::Line& line) = 0;
    // Called before every frame, for gestures that last several frames.
    virtual void beforeFrame() {}
};
