/*
 * Turns script lines into input for the running desktop game. The constructor fills a table that
 * maps each verb to an argument spec and an action; verbs() hands out the specs, and run() looks
 * up a line's verb and calls its action. A drag outlasts its line: the action puts the finger down
 * and beforeFrame() moves it on, one step a call, until it is lifted. Points given as fractions
 * pass through framePoint() to become frame pixels.
 */
#include "hosts/desktop/DesktopScriptVerbs.h"

#include "engine/base/Log.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/Director.h"
#include "game/main/AppEntry.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/SdlInputRouter.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/SceneDump.h"

#include <cstdio>

namespace {

// Returns an empty string for a good argument and the message for a bad one. The plus sign is
// required and cut off before parsing, so "+90" gives 90, while "90", "+" and "+-5" are refused.
std::string checkClockJump(const std::vector<std::string>& args) {
    const std::string& a = args[0];
    const auto seconds = a.size() > 1 && a[0] == '+' ? parseDouble(a.substr(1)) : std::nullopt;
    return seconds && *seconds >= 0 ? "" : "\"" + a + "\" is not a clock jump like +86400";
}

} // namespace

DesktopScriptVerbs::DesktopScriptVerbs(DesktopHost& owner) : host(owner) {
    addVerb("tap", {2, 2, &Script::checkFractions}, [this](const Script::Line& line) {
        float x = 0, y = 0;
        framePoint(line.args[0], line.args[1], x, y);
        const int id = nextTouchId++;
        host.input().touch(HeadlessHost::Input::Began, id, x, y);
        host.input().touch(HeadlessHost::Input::Ended, id, x, y);
    });
    addVerb("drag", {4, 4, &Script::checkFractions}, [this](const Script::Line& line) {
        // There is room for one drag, so one still under way is lifted at its end point first;
        // otherwise its finger would stay down.
        finishDrag();
        framePoint(line.args[0], line.args[1], drag.fromX, drag.fromY);
        framePoint(line.args[2], line.args[3], drag.toX, drag.toY);
        drag.id = nextTouchId++;
        drag.step = 0;
        host.input().touch(HeadlessHost::Input::Began, drag.id, drag.fromX, drag.fromY);
    });
    addVerb("back", {0, 0, nullptr}, [this](const Script::Line&) { host.input().backKey(); });
    addVerb("clock", {1, 1, &checkClockJump}, [this](const Script::Line& line) {
        host.advanceClock(parseDouble(line.args[0].substr(1)).value_or(0));
    });
    addVerb("purchase", {1, 1, &Script::checkInts},
            [](const Script::Line& line) { AppEntry::purchaseCompleted(parseInt(line.args[0]).value_or(0)); });
    addVerb("text", {1, 1, nullptr}, [this](const Script::Line& line) {
        host.director().getTextInputDispatcher().insertText(line.args[0]);
    });
    addVerb("dump", {0, 0, nullptr}, [this](const Script::Line&) {
        std::printf("%s\n", SceneDump::toLine(host.director()).c_str());
        // Flushed so that a program reading the output through a pipe gets the line at once.
        std::fflush(stdout);
    });
}

Script::VerbTable DesktopScriptVerbs::verbs() const {
    Script::VerbTable verbs;
    for (const auto& entry : table) {
        verbs.emplace(entry.first, entry.second.spec);
    }
    return verbs;
}

void DesktopScriptVerbs::run(const Script::Line& line) {
    auto found = table.find(line.verb);
    if (found == table.end()) {
        engine::log("script line %d: unknown verb \"%s\"", line.lineNumber, line.verb.c_str());
        return;
    }
    // The built-in actions index their arguments without looking at the count, so they rely on the
    // line having passed the verb's spec.
    found->second.action(line);
}

void DesktopScriptVerbs::beforeFrame() {
    if (drag.id == 0) {
        return;
    }
    // The step runs from 1 to 8, so t goes from 0.125 to 1: a drag from x 100 to 180 moves to 110
    // first and to 180 last, and the finger is lifted in that same call.
    ++drag.step;
    const float t = static_cast<float>(drag.step) / kDragFrames;
    host.input().touch(HeadlessHost::Input::Moved, drag.id, drag.fromX + (drag.toX - drag.fromX) * t,
                       drag.fromY + (drag.toY - drag.fromY) * t);
    if (drag.step >= kDragFrames) {
        finishDrag();
    }
}

void DesktopScriptVerbs::finishDrag() {
    if (drag.id != 0) {
        host.input().touch(HeadlessHost::Input::Ended, drag.id, drag.toX, drag.toY);
        drag.id = 0;
    }
}

void DesktopScriptVerbs::framePoint(const std::string& fx, const std::string& fy, float& x, float& y) const {
    engine::Director& director = host.director();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    // With a visible origin at y 60 and a height of 480, a fraction of 0.5 gives 300.
    const engine::Vec2 world(origin.x + static_cast<float>(parseDouble(fx).value_or(0)) * visible.width,
                             origin.y + static_cast<float>(parseDouble(fy).value_or(0)) * visible.height);
    // Through frame pixels, as a finger on the window would come.
    const engine::Vec2 pixel = director.getOpenGLView().convertWorldPointToFrame(world);
    x = pixel.x;
    y = pixel.y;
}

void DesktopScriptVerbs::addVerb(const std::string& name, const Script::Verb& spec, Action action) {
    table[name] = Entry{spec, std::move(action)};
}
