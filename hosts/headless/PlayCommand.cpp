/*
 * Plays a script of timed input against a game that runs frame by frame without a window. The
 * options and the whole script are checked first, then the host is made and launched, and a start
 * screen may replace the one the launch opened. From there a loop alternates between the
 * ScriptRunner, which acts on the lines that are due, and the host, which steps one frame. Script
 * time is derived from the director's frame count and not from a real clock. After the loop the
 * profile is flushed and the outcome becomes the exit code.
 */
#include "hosts/headless/PlayCommand.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/main/AppEntry.h"
#include "hosts/driver/BridgeLog.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/LogRouter.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptRunner.h"
#include "hosts/driver/StartScreen.h"

#include <cstdio>

namespace {

using Kind = CommandHelp::Kind;

const CommandHelp& playHelp() {
    // One object, made on first use, serves as both the parser's grammar and the printed help.
    static const CommandHelp help(
        "morvek play",
        "Runs the game from its launch with no window and plays a timed script of player input against "
        "it, its seconds counted from the launch (morvek help script). The run ends after the last line "
        "(and whatever it waits for), or when the game ends.",
        "",
        {
            {"script", Kind::Value, "FILE", "The script to play.", true},
            {"profile", Kind::Value, "FILE",
             "The SQLite profile (made on the first run, kept after); by default a fresh profile in memory."},
            {"clock", Kind::Value, "SECONDS",
             "The app's seconds clock at the launch (default: the real time)."},
            {"frame", Kind::Value, "WxH", "The surface size in pixels (default 1136x640)."},
            {"assets", Kind::Value, "DIR", "A folder searched before the generated assets."},
            {"start", Kind::Value, "home|map|prepare|battle",
             "Opens that screen right after the launch instead of going through the menus; a battle opens on "
             "its loading panel with START not pressed."},
            {"level", Kind::Value, "N", "The campaign day of --start battle or prepare (0 the tutorial)."},
            CommandHelp::lenient(),
            CommandHelp::dumpFormat(),
            CommandHelp::verbose(),
            CommandHelp::logFile(),
            CommandHelp::bridgeLog(),
        });
    return help;
}

} // namespace

int PlayCommand::run(int argc, char** argv) {
    const CommandHelp& usage = playHelp();
    CommandArgs args(argc, argv, 2, usage.grammar());
    if (args.helpRequested()) {
        return usage.printHelp();
    }
    HeadlessOptions options;
    // Size, clock and level are all converted before ok() is asked, so one check reports a
    // malformed value in any of them.
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    auto clock = args.doubleValue("clock");
    auto level = args.intValue("level");
    if (!args.ok()) {
        return usage.usageError(args.error());
    }
    if (!args.positional().empty()) {
        return usage.usageError("unexpected argument \"" + args.positional()[0] + "\"");
    }
    auto scriptPath = args.value("script");
    if (!scriptPath) {
        return usage.usageError("--script FILE is required");
    }
    auto start = args.value("start");
    // Refused here by name, since the screen itself is created only after the game has been
    // launched.
    if (start && !StartScreen::isKnown(*start)) {
        return usage.usageError("unknown --start \"" + *start + "\" (home, map, prepare or battle)");
    }
    ScriptRunner::Options runOptions;
    runOptions.lenient = args.has("lenient");
    // parseFormat stores its answer straight into runOptions. Without the option it is not called
    // and the runner's default format stands.
    if (auto format = args.value("dump-format");
        format && !SceneDump::parseFormat(*format, runOptions.dumpFormat)) {
        return usage.usageError("--dump-format takes json or tree, not \"" + *format + "\"");
    }
    Script script;
    std::string error;
    // The script is loaded in full before a host exists, so a mistake on its last line is found
    // without launching the game or opening the profile. It is reported with the usage exit code,
    // like a wrong argument.
    if (!Script::load(*scriptPath, ScriptRunner::verbTable(), script, error)) {
        std::fprintf(stderr, "morvek play: %s: %s\n", scriptPath->c_str(), error.c_str());
        return CommandHelp::kUsageError;
    }
    // Comes before the host so that the launch is logged, and outlives it.
    LogRouter logs(LogRouter::fromArgs(args));
    if (!logs.ok()) {
        std::fprintf(stderr, "morvek play: %s\n", logs.error().c_str());
        return CommandHelp::kFailure;
    }
    options.bridgeLogPath = args.value("bridge-log").value_or("");
    if (!options.bridgeLogPath.empty() && !BridgeLog::canWrite(options.bridgeLogPath, error)) {
        std::fprintf(stderr, "morvek play: %s\n", error.c_str());
        return CommandHelp::kFailure;
    }

    options.profilePath = args.value("profile").value_or("");
    options.clockSeconds = clock;
    if (auto dir = args.value("assets")) {
        options.extraAssetDirs.push_back(*dir);
    }
    HeadlessHost host(options);
    // Leaves before the launch, so no script input is played against a profile that another
    // process holds.
    if (host.profile().isHeldElsewhere()) {
        std::fprintf(stderr, "morvek play: %s; the script was not played\n", host.profile().lastError().c_str());
        return 1;
    }
    host.launchGame();
    // The screen is swapped after the launch because it is built from the session the launch
    // prepared. The level goes in first, since create() is handed that session; without --level
    // the session keeps the day it has.
    if (start) {
        if (level) {
            host.session().currentLevel = *level;
        }
        host.director().replaceScene(StartScreen::create(*start, host.session()));
    }

    // Seconds since launch are counted in frames, so lines land on exact frames; a drag's frames
    // count as script time too.
    ScriptRunner runner(host, std::move(script), runOptions);
    // Multiplying the frame count each time, instead of adding up steps, keeps rounding errors
    // from piling up over a long script.
    auto now = [&] {
        return static_cast<double>(host.director().getTotalFrames()) * engine::Director::kFrameStep;
    };
    for (;;) {
        // Input goes in before the frame is stepped, so a line due now acts on this frame. The
        // time is worked out anew on each pass because a drag can step frames of its own inside
        // the runner.
        runner.beforeFrame(now());
        // Tested ahead of hasEnded(), so a script that is already done or has failed is not also
        // told that the game ended.
        if (runner.failed() || runner.finished()) {
            break;
        }
        if (host.director().hasEnded()) {
            // The runner is told why no more frames will come, and failed() is read again below
            // the loop, so the verdict remains the runner's.
            runner.finish("the game ended");
            break;
        }
        // A stopped frame loop is kept apart from a game that has ended: the end is a normal way
        // out, the stop is a failure.
        if (!host.director().isAnimating()) {
            std::fprintf(stderr, "morvek play: the game stopped its frame loop; the rest of the script cannot run\n");
            return CommandHelp::kFailure;
        }
        host.stepFrame();
    }
    // The game plays on when its profile cannot be saved (a full disk, a read-only folder); the
    // command says so, since what the script did is not on disk.
    host.profile().flush();
    // The script's failure is looked at before the save's, so when both went wrong the exit code
    // is kScriptFailed. The flush above has run in either case.
    if (runner.failed()) {
        std::fprintf(stderr, "morvek play: %s; the run was stopped there\n", runner.failure().c_str());
        return CommandHelp::kScriptFailed;
    }
    if (host.profile().lastFlushFailed()) {
        std::fprintf(stderr, "morvek play: the profile could not be saved: %s\n", host.profile().lastError().c_str());
        return CommandHelp::kFailure;
    }
    return CommandHelp::kOk;
}
