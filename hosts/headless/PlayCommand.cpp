#include "hosts/headless/PlayCommand.h"

#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/ManualClock.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/main/AppEntry.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/SceneDump.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/StartScreen.h"

#include <cstdio>
#include <iostream>

namespace {

std::string checkClockJump(const std::vector<std::string>& args) {
    const std::string& a = args[0];
    if (a.empty() || a[0] != '+' || !parseDouble(a.substr(1)) || *parseDouble(a.substr(1)) < 0) {
        return "\"" + a + "\" is not a clock jump like +86400";
    }
    return "";
}

Script::VerbTable playVerbs() {
    return {
        {"tap", {2, 2, &Script::checkFractions}},
        {"drag", {4, 4, &Script::checkFractions}},
        {"back", {0, 0, nullptr}},
        {"clock", {1, 1, &checkClockJump}},
        {"purchase", {1, 1, &Script::checkInts}},
        {"text", {1, 1, nullptr}},
        {"dump", {0, 0, nullptr}},
    };
}

void usage() {
    std::fprintf(stderr, "usage: morvek play [--profile FILE] [--clock SECONDS] [--frame WxH] [--assets DIR]\n"
                         "                   [--level N] [--start home|map|prepare|battle] --script FILE\n");
}

} // namespace

Script::VerbTable PlayCommand::verbs() {
    return playVerbs();
}

int PlayCommand::run(int argc, char** argv) {
    CommandArgs args(argc, argv, 2,
                     {{"profile", "clock", "frame", "assets", "level", "start", "script"}, {}, {}});
    HeadlessOptions options;
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    auto clock = args.doubleValue("clock");
    auto level = args.intValue("level");
    if (args.ok() && !args.positional().empty()) {
        std::fprintf(stderr, "morvek play: unexpected argument \"%s\"\n", args.positional()[0].c_str());
        usage();
        return 2;
    }
    if (!args.ok()) {
        std::fprintf(stderr, "morvek play: %s\n", args.error().c_str());
        usage();
        return 2;
    }
    auto scriptPath = args.value("script");
    if (!scriptPath) {
        std::fprintf(stderr, "morvek play: --script FILE is required\n");
        usage();
        return 2;
    }
    auto start = args.value("start");
    if (start && !StartScreen::isKnown(*start)) {
        std::fprintf(stderr, "morvek play: unknown --start \"%s\" (home, map, prepare or battle)\n", start->c_str());
        return 2;
    }
    Script script;
    std::string error;
    if (!Script::load(*scriptPath, playVerbs(), script, error)) {
        std::fprintf(stderr, "morvek play: %s: %s\n", scriptPath->c_str(), error.c_str());
        return 2;
    }

    options.profilePath = args.value("profile").value_or("");
    options.clockSeconds = clock;
    if (auto dir = args.value("assets")) {
        options.extraAssetDirs.push_back(*dir);
    }
    HeadlessHost host(options);
    if (host.profile().isHeldElsewhere()) {
        std::fprintf(stderr, "morvek play: %s; the script was not played\n", host.profile().lastError().c_str());
        return 1;
    }
    host.launchGame();
    if (start) {
        if (level) {
            host.session().currentLevel = *level;
        }
        host.director().replaceScene(StartScreen::create(*start, host.session()));
    }

    // Seconds since launch are counted in frames, so lines land on exact frames. A drag moves the
    // finger over several frames, which count as script time too.
    auto now = [&] { return static_cast<double>(host.director().getTotalFrames()) * engine::Director::kFrameStep; };
    auto run = [&](const Script::Line& line) {
        const auto& a = line.args;
        if (line.verb == "tap") {
            host.tap(Script::fraction(a[0]), Script::fraction(a[1]));
        } else if (line.verb == "drag") {
            host.dragAt(host.visiblePoint(Script::fraction(a[0]), Script::fraction(a[1])),
                        host.visiblePoint(Script::fraction(a[2]), Script::fraction(a[3])));
        } else if (line.verb == "back") {
            host.pressBack();
        } else if (line.verb == "clock") {
            double seconds = *parseDouble(a[0].substr(1));
            host.javaSide().advanceClock(seconds);
            host.timeOfDay().advance(seconds);
        } else if (line.verb == "purchase") {
            AppEntry::purchaseCompleted(*parseInt(a[0]));
        } else if (line.verb == "text") {
            host.director().getTextInputDispatcher().insertText(a[0]);
        } else if (line.verb == "dump") {
            std::cout << SceneDump::toLine(host.director()) << std::endl;
        }
    };
    for (;;) {
        script.runDue(now(), run);
        if (script.finished() || host.director().hasEnded()) {
            break;
        }
        if (!host.director().isAnimating()) {
            std::fprintf(stderr, "morvek play: the game stopped its frame loop; the rest of the script cannot run\n");
            return 1;
        }
        host.stepFrame();
    }
    // The game plays on when its profile cannot be saved (a full disk, a read-only folder); the
    // command says so, since what the script did is not on disk.
    host.profile().commitPending();
    if (host.profile().lastFlushFailed()) {
        std::fprintf(stderr, "morvek play: the profile could not be saved: %s\n", host.profile().lastError().c_str());
        return 1;
    }
    return 0;
}
