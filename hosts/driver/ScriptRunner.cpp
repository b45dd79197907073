/*
 * Plays a script into a host, driven by one call before each frame. That call moves a drag in
 * progress, runs the due lines until one starts a drag, then tries the taps waiting for a button.
 * A line's verb is looked up and run with this object, and answers with an empty text or the
 * reason it could not act. A reason becomes a warning in lenient mode and is otherwise kept as the
 * problem, after which no more lines run. Ending the run reports the taps and lines left over.
 */
#include "hosts/driver/ScriptRunner.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/MenuItem.h"
#include "game/battle/GamePlayLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/ScriptTarget.h"
#include "hosts/driver/ScriptVerbs.h"

#include <cstdio>

namespace {

// %g drops trailing zeros and keeps six significant digits: 2.0 becomes "2" and 12345.67 becomes
// "12345.7".
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

} // namespace

ScriptRunner::ScriptRunner(ScriptTarget& target, Script lines, Options options)
    : host(target), script(std::move(lines)), settings(options) {}

ScriptRunner::~ScriptRunner() = default;

Script::VerbTable ScriptRunner::verbTable() {
    Script::VerbTable table;
    for (const ScriptVerb& verb : ScriptVerbs::all()) {
        // Takes over only what parsing needs. The action stays in ScriptVerbs, where act() finds
        // it again by name.
        table[verb.name] = Script::Verb{verb.minArgs, verb.maxArgs, verb.check};
    }
    return table;
}

std::string ScriptRunner::help() {
    return ScriptVerbs::help();
}

std::string ScriptRunner::describe(const Script::Line& line) {
    std::string text =
        "script line " + std::to_string(line.lineNumber) + " (" + secondsText(line.seconds) + " " + line.verb;
    for (const std::string& arg : line.args) {
        text += " " + arg;
    }
    return text + ")";
}

void ScriptRunner::beforeFrame(double now) {
    // Stored first because waitForTap, called by a line below, measures its patience from it.
    clock = now;
    if (failed()) {
        return;
    }
    // Comes before the lines, so a drag started in this frame makes its first move in the next
    // one, and lines held back by a drag can run in the frame that ends it.
    moveDrag();
    // Tested again after each line, since a line can start a drag or fail. Lines that fall due
    // during a drag stay in the script until it ends.
    while (drag.id == 0 && !failed()) {
        const Script::Line* line = script.takeDue(now);
        if (!line) {
            break;
        }
        runLine(*line);
    }
    // Runs during a drag too, and a tap queued by a line just above can be made in this same
    // frame.
    if (!failed()) {
        makeWaitingTap();
    }
}

bool ScriptRunner::finished() const {
    return script.finished() && drag.id == 0 && waiting.empty();
}

void ScriptRunner::finish(const std::string& why) {
    while (!waiting.empty() && !failed()) {
        // Copied because the entry is gone from the queue before it is reported. Without lenient
        // mode the first report ends the loop and the other taps are dropped; in lenient mode each
        // gets its own warning.
        const WaitingTap tap = waiting.front();
        waiting.pop_front();
        cannotAct(tap.line, tap.what + " never took a tap: " + why);
    }
    waiting.clear();
    const std::vector<Script::Line> unrun = script.unrun();
    // A run that already failed gets no second message about the lines it left.
    if (failed() || unrun.empty()) {
        return;
    }
    std::string lines;
    for (const Script::Line& line : unrun) {
        // Builds a list such as "7 at 12 s, 9 at 15.5 s".
        lines += (lines.empty() ? "" : ", ") + std::to_string(line.lineNumber) + " at " +
                 secondsText(line.seconds) + " s";
    }
    engine::logWarning("script: %zu line(s) never ran, %s: line %s", unrun.size(), why.c_str(),
                       lines.c_str());
}

std::string ScriptRunner::act(const Script::Line& line) {
    const ScriptVerb* verb = ScriptVerbs::find(line.verb);
    return verb ? verb->run(*this, line) : "unknown verb \"" + line.verb + "\"";
}

void ScriptRunner::runLine(const Script::Line& line) {
    const std::string why = act(line);
    if (!why.empty()) {
        cannotAct(line, why);
    }
}

void ScriptRunner::cannotAct(const Script::Line& line, const std::string& why) {
    if (settings.lenient) {
        engine::logWarning("%s: %s; the script goes on", describe(line).c_str(), why.c_str());
        return;
    }
    problem = describe(line) + ": " + why;
}

GamePlayLayer* ScriptRunner::battle() const {
    return GamePlayLayer::inScene(host.director().getRunningScene());
}

bool ScriptRunner::point(const std::string& x, const std::string& y, engine::Vec2& world,
                         std::string& why) const {
    const engine::Director& director = host.director();
    const engine::Size visible = director.getVisibleSize();
    const float px = Script::coordinate(x, visible.width);
    const float py = Script::coordinate(y, visible.height);
    // A fraction from 0 to 1 cannot exceed the extent, so this catches points such as 1200px on a
    // width of 1136. The far edge itself is accepted, and `world` is left alone on failure.
    if (px > visible.width || py > visible.height) {
        why = x + " " + y + " is off the visible area of " + secondsText(visible.width) + " x " +
              secondsText(visible.height) + " points";
        return false;
    }
    world = director.getVisibleOrigin() + engine::Vec2(px, py);
    return true;
}

void ScriptRunner::tapAt(const engine::Vec2& world) {
    // Both inputs share one touch id and are given in the same call, so a tap is complete within a
    // frame.
    const int id = host.freshTouchId();
    host.give(ScriptTarget::Input::Began, id, world);
    host.give(ScriptTarget::Input::Ended, id, world);
}

void ScriptRunner::tapNode(const engine::Node* node) {
    const engine::Rect box = HeadlessHost::worldBox(node);
    tapAt(engine::Vec2(box.getMidX(), box.getMidY()));
}

void ScriptRunner::startDrag(const engine::Vec2& from, const engine::Vec2& to) {
    // An id of 0 means no drag, so the host's fresh ids have to be other than 0. Only the touch
    // down is given here; moveDrag does the rest.
    drag.id = host.freshTouchId();
    drag.from = from;
    drag.to = to;
    drag.step = 0;
    host.give(ScriptTarget::Input::Began, drag.id, from);
}

void ScriptRunner::moveDrag() {
    if (drag.id == 0) {
        return;
    }
    ++drag.step;
    // The step runs from 1 to kDragFrames, so the last move has t = 1 and lands on `to` before the
    // touch ends there.
    const float t = static_cast<float>(drag.step) / kDragFrames;
    host.give(ScriptTarget::Input::Moved, drag.id, drag.from + (drag.to - drag.from) * t);
    if (drag.step >= kDragFrames) {
        host.give(ScriptTarget::Input::Ended, drag.id, drag.to);
        drag.id = 0;
    }
}

void ScriptRunner::waitForTap(const Script::Line& line, double deadline, const std::string& what,
                              std::function<engine::MenuItem*(GamePlayLayer&)> button) {
    // `deadline` is a time on the run's clock, and the difference is kept for the message: a
    // deadline of 12 set at 2 reads "within 10 s". The battle shown now is remembered too.
    waiting.push_back(WaitingTap{line, deadline, deadline - clock, battle(), std::move(button), what});
}

void ScriptRunner::makeWaitingTap() {
    GamePlayLayer* shown = battle();
    // One tap a frame, the oldest that can be made.
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        // A tap queued during a battle goes to that battle only; one queued without a battle takes
        // whichever is shown.
        const bool itsBattle = shown && (!it->battle || shown == it->battle.get());
        engine::MenuItem* button = itsBattle ? it->button(*shown) : nullptr;
        if (button) {
            tapNode(button);
            // Erasing ends the use of the iterator, so the return must follow. Deadlines are then
            // not looked at until a frame in which no tap is made.
            waiting.erase(it);
            return;
        }
    }
    for (auto it = waiting.begin(); it != waiting.end() && !failed();) {
        const bool battleGone = it->battle && it->battle.get() != shown;
        // Reached after the buttons were tried, so a tap still has its chance in the frame that
        // passes its deadline. A clock equal to the deadline is not late.
        if (battleGone || clock > it->deadline) {
            // The copy outlives the erase, which destroys the entry the message is built from.
            const WaitingTap tap = *it;
            it = waiting.erase(it);
            cannotAct(tap.line, tap.what + (battleGone ? " never took a tap: the battle is over"
                                                       : " never took a tap within " +
                                                             secondsText(tap.patience) + " s"));
        } else {
            ++it;
        }
    }
}
