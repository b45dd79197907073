#include "hosts/desktop/DesktopScriptVerbs.h"

#include "engine/base/Log.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/Director.h"
#include "hosts/headless/CommandArgs.h"

DesktopScriptVerbs::DesktopScriptVerbs(engine::Director& owner) : director(owner) {
    addVerb("tap", {2, 2, &Script::checkFractions}, [this](const Script::Line& line) {
        const float fx = static_cast<float>(parseDouble(line.args[0]).value_or(0));
        const float fy = static_cast<float>(parseDouble(line.args[1]).value_or(0));
        const engine::Vec2 origin = director.getVisibleOrigin();
        const engine::Size visible = director.getVisibleSize();
        const engine::Vec2 world(origin.x + fx * visible.width, origin.y + fy * visible.height);
        // Through frame pixels, as a finger on the window would come.
        const engine::Vec2 pixel = director.getOpenGLView().convertWorldPointToFrame(world);
        const int id = nextTouchId++;
        director.handleTouchBegan(id, pixel.x, pixel.y);
        director.handleTouchEnded(id, pixel.x, pixel.y);
    });
    addVerb("back", {0, 0, nullptr}, [this](const Script::Line&) { director.handleBackKey(); });
    addVerb("text", {1, 1, nullptr}, [this](const Script::Line& line) {
        engine::TextInputDispatcher& input = director.getTextInputDispatcher();
        if (!input.getFocused()) {
            engine::log("script line %d: no edit box has the focus; text ignored", line.lineNumber);
            return;
        }
        input.insertText(line.args[0]);
        input.submit();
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
    found->second.action(line);
}

void DesktopScriptVerbs::addVerb(const std::string& name, const Script::Verb& spec, Action action) {
    table[name] = Entry{spec, std::move(action)};
}
