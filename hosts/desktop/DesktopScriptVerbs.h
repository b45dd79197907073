#pragma once

#include "hosts/desktop/ScriptLineRunner.h"

#include <functional>
#include <map>
#include <string>

class DesktopHost;

// The script verbs of a desktop run, the same as the headless `morvek play` verbs, given the way a
// player gives input (touches in frame pixels through the director):
//   tap FX FY             a finger down and up at a point given as fractions of the visible area,
//                         from the lower-left corner (0 0) to the upper-right (1 1)
//   drag FX FY TX TY      a finger moved from one point to another over kDragFrames frames
//   back                  the back key
//   clock +SECONDS        the Java side's clock jumps on
//   purchase PACK         the store completes the purchase of a pack
//   text "TEXT"           typing into the focused edit box
//   dump                  the running scene as one JSON line on standard output
// Verbs that need the game's screens are added with `addVerb` by the code that knows them.
class DesktopScriptVerbs : public ScriptLineRunner {
public:
    using Action = std::function<void(const Script::Line& line)>;
    static constexpr int kDragFrames = 8;

    // The host must outlive the runner.
    explicit DesktopScriptVerbs(DesktopHost& host);

    Script::VerbTable verbs() const override;
    void run(const Script::Line& line) override;
    void beforeFrame() override;

    // Adds or replaces a verb.
    void addVerb(const std::string& name, const Script::Verb& spec, Action action);

private:
    struct Entry {
        Script::Verb spec; // argument count and check
        Action action;     // what the line does
    };
    struct Drag {
        int id = 0;             // the dragging finger, 0 when none
        float fromX = 0, fromY = 0, toX = 0, toY = 0; // frame pixels
        int step = 0;           // moves made so far
    };

    // A point given as visible fractions, in frame pixels.
    void framePoint(const std::string& fx, const std::string& fy, float& x, float& y) const;
    void finishDrag();

    DesktopHost& host;                  // the run the lines act on
    std::map<std::string, Entry> table; // by verb name
    Drag drag;                          // a drag in progress
    int nextTouchId = 100;              // a fresh finger per gesture, clear of the mouse and real fingers
};
