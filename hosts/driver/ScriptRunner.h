#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "hosts/driver/SceneDump.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptVerb.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
} // namespace engine

class GamePlayLayer;
class ScriptTarget;

// Plays a timed input script on a host: the one script language of `morvek play`, `morvek
// battle`, `morvek replay --script` and `morvek-desktop --script` (ScriptVerbs holds its verbs).
//
// The caller steps the frames and calls beforeFrame(now) before each, with the script's clock
// (seconds since launch, or since START for a battle). Each frame, in order: a drag in progress
// moves its finger on; when no drag is in progress, the lines whose time has come run (a drag
// holds back the lines after it until its finger is up, so a drag's frames count as script time);
// then one tap that waits for its button (a hero's placement point, a popup's button, the life
// saver offer) is made once the button can take it.
//
// A line that cannot act (its button is not on screen, no battle is on screen, a waited-for
// button never came) fails the run: failed() turns true, failure() says which line and why, and
// nothing more runs. With `lenient` such a line is a warning in the log and the script goes on.
class ScriptRunner {
public:
    struct Options {
        bool lenient = false;                                   // a line that cannot act only warns
        SceneDump::Format dumpFormat = SceneDump::Format::Json; // what `dump` prints by default
        std::FILE* dumpOut = stdout;                            // where `dump` prints
    };

    // The target must outlive the runner.
    ScriptRunner(ScriptTarget& target, Script script, Options options);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Every verb of the language and what it takes, for Script::parse.
    static Script::VerbTable verbTable();
    // The language explained, every verb with its arguments and an example: `morvek help script`.
    static std::string help();

    // Runs what is due before a frame at `now` seconds of the script's clock.
    void beforeFrame(double now);
    // Every line has run, no drag is in progress and no tap waits.
    bool finished() const;
    // A line could not act (strict runs): the run stops here.
    bool failed() const { return !problem.empty(); }
    // "script line 4 (2.5 hero 1 2): no icon of hero 1 in the footer".
    const std::string& failure() const { return problem; }
    // Runs one line at once, as if its time had come (a key a player pressed stands for it): ""
    // when it acted (or waits to act), else why it could not, which does not fail the run.
    std::string act(const Script::Line& line);
    // The run ends (`why`: "the battle ended"): a tap still waiting could not act; lines whose
    // time never came are named in a warning (they could not have acted: the run was over).
    void finish(const std::string& why);

    // --- for the verbs ---
    ScriptTarget& target() { return host; }
    double now() const { return clock; }
    const Options& options() const { return settings; }
    // The battle on screen (its scene is the running one), else null.
    GamePlayLayer* battle() const;
    // A point of two coordinates (see Script::checkCoordinates) in world coordinates; false with
    // why when it lies off the visible area.
    bool point(const std::string& x, const std::string& y, engine::Vec2& world, std::string& why) const;
    // A finger down and up at a world point, now.
    void tapAt(const engine::Vec2& world);
    // Taps the centre of a node's box.
    void tapNode(const engine::Node* node);
    // A finger from one point to another, moving over the next kDragFrames frames.
    void startDrag(const engine::Vec2& from, const engine::Vec2& to);
    // A tap that waits for its button in the battle on screen now (with none, in the next battle
    // to come on screen): `button` finds it, null until it can be tapped. It waits until `deadline`
    // on the script's clock, or until that battle has left the screen; then the line could not act
    // and `what` says what never came.
    void waitForTap(const Script::Line& line, double deadline, const std::string& what,
                    std::function<engine::MenuItem*(GamePlayLayer&)> button);

    static constexpr int kDragFrames = 8;

    // "script line 4 (2.5 hero 1 2)".
    static std::string describe(const Script::Line& line);

private:
    struct Drag {
        int id = 0;            // the finger, 0 when no drag is in progress
        engine::Vec2 from, to; // world points
        int step = 0;          // moves made so far
    };
    struct WaitingTap {
        Script::Line line;                    // the line it belongs to
        double deadline = 0;                  // on the script's clock
        double patience = 0;                  // seconds it waits from its line
        engine::RefPtr<GamePlayLayer> battle; // the battle on screen when the line ran, or null
        std::function<engine::MenuItem*(GamePlayLayer&)> button;
        std::string what; // for the failure when it never comes
    };

    void runLine(const Script::Line& line);
    void cannotAct(const Script::Line& line, const std::string& why);
    void moveDrag();
    void makeWaitingTap();

    ScriptTarget& host;             // what the lines act on
    Script script;                  // the lines, run in time order
    Options settings;               // as given
    double clock = 0;               // the script's clock at the last beforeFrame
    Drag drag;                      // a drag in progress
    std::deque<WaitingTap> waiting; // taps waiting for their buttons, oldest first
    std::string problem;            // why the run failed, "" while it has not
};
