/*
 * Launches the game once, lets it run a single frame and prints the screen layout that results, as
 * text or as one JSON object. Arguments and log files are checked before the HeadlessHost is made,
 * because from then on the profile is in play. The host is then asked whether the profile is held
 * or was recovered, the game is launched and stepped, and the director is read. The profile is
 * flushed last, so a failed save changes the exit code after the layout has already been printed.
 */
#include "hosts/headless/LaunchCommand.h"

#include "engine/base/Json.h"
#include "engine/scene/Director.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/driver/BridgeLog.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/LogRouter.h"

#include <cstdio>

namespace {

using Kind = CommandHelp::Kind;

const CommandHelp& launchHelp() {
    // Built on the first call and kept. Parsing and help text both come from this one table.
    static const CommandHelp help(
        "morvek launch",
        "Launches the game on a surface of the frame size, with the profile given or a fresh one in memory, "
        "steps one frame and reports the layout the screens use: the design size, the visible size and the "
        "visible origin.",
        "",
        {
            {"frame", Kind::Value, "WxH", "The surface size in pixels, e.g. 1136x640.", true},
            {"profile", Kind::Value, "FILE",
             "The SQLite profile; the first run writes the first-run values."},
            {"clock", Kind::Value, "SECONDS",
             "The app's seconds clock at the launch (default: the real time)."},
            {"json", Kind::Flag, "",
             "The layout as one JSON object: designWidth, designHeight, visibleWidth, visibleHeight, "
             "originX, "
             "originY."},
            CommandHelp::verbose(),
            CommandHelp::logFile(),
            CommandHelp::bridgeLog(),
        });
    return help;
}

} // namespace

int LaunchCommand::run(int argc, char** argv) {
    const CommandHelp& usage = launchHelp();
    CommandArgs args(argc, argv, 2, usage.grammar());
    if (args.helpRequested()) {
        return usage.printHelp();
    }
    HeadlessOptions options;
    // Both conversions run before ok() is asked, so a malformed size or clock is reported by the
    // single check below.
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    auto clock = args.doubleValue("clock");
    if (!args.ok()) {
        return usage.usageError(args.error());
    }
    // A wrong size has been refused above; this catches a missing one, which would otherwise
    // launch the game at a size nobody asked for.
    if (!args.has("frame")) {
        return usage.usageError("--frame WIDTHxHEIGHT is required, e.g. --frame 1136x640");
    }
    if (!args.positional().empty()) {
        return usage.usageError("unexpected argument \"" + args.positional().front() + "\"");
    }
    // The clock may be left out, and then there is nothing to test. An explicit 0 is accepted.
    if (clock && *clock < 0) {
        return usage.usageError("--clock needs a number of seconds of 0 or more");
    }
    // Set up before the host, so lines logged during the launch are routed too, and destroyed
    // after it.
    LogRouter logs(LogRouter::fromArgs(args));
    if (!logs.ok()) {
        std::fprintf(stderr, "morvek launch: %s\n", logs.error().c_str());
        return CommandHelp::kFailure;
    }
    options.profilePath = args.value("profile").value_or("");
    // Passed on as an optional: empty stands for the real time, which a plain 0 could not express.
    options.clockSeconds = clock;
    options.bridgeLogPath = args.value("bridge-log").value_or("");
    std::string error;
    // Tried before the host exists, so a bad path is refused without launching the game.
    if (!options.bridgeLogPath.empty() && !BridgeLog::canWrite(options.bridgeLogPath, error)) {
        std::fprintf(stderr, "morvek launch: %s\n", error.c_str());
        return CommandHelp::kFailure;
    }

    HeadlessHost host(options);
    // Another process has the profile, so the command leaves before launchGame() can play on it.
    if (host.profile().isHeldElsewhere()) {
        std::fprintf(stderr, "morvek launch: %s; the game was not launched\n", host.profile().lastError().c_str());
        return 1;
    }
    // Recovery is a notice and not an error: the launch goes on with the fresh profile. It goes to
    // standard error, so --json output still parses.
    if (host.profile().wasRecovered()) {
        std::fprintf(
            stderr,
            "morvek launch: the profile was not readable; it was kept aside as %s and a fresh one started\n",
            host.profile().recoveredPath().c_str());
    }
    // Has to be read before launchGame(): a first launch writes the first-run values, and asking
    // afterwards would make every profile look like an existing one.
    const bool firstRun = host.profile().getIntegerForKey("is_userdefaults_set") == 0;
    host.launchGame();
    // The layout is read only after one full frame has run on top of the launch.
    host.stepFrame();

    engine::Director& director = host.director();
    const engine::Size design = director.getWinSize();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    // The JSON form leaves out the frame size and the first-run note, which appear only in the
    // text form.
    if (args.has("json")) {
        engine::JsonValue out = engine::JsonValue::makeObject();
        out.set("designWidth", design.width);
        out.set("designHeight", design.height);
        out.set("visibleWidth", visible.width);
        out.set("visibleHeight", visible.height);
        out.set("originX", origin.x);
        out.set("originY", origin.y);
        std::printf("%s\n", out.dump().c_str());
    } else {
        std::printf("morvek launch: frame %gx%g, %s\n", static_cast<double>(options.frameWidth),
                    static_cast<double>(options.frameHeight),
                    firstRun ? "first run (profile written)" : "existing profile");
        std::printf("  design resolution %g x %g\n", static_cast<double>(design.width),
                    static_cast<double>(design.height));
        std::printf("  visible size %g x %g at origin (%g, %g)\n", static_cast<double>(visible.width),
                    static_cast<double>(visible.height), static_cast<double>(origin.x),
                    static_cast<double>(origin.y));
    }
    // The frames' commits are still on their way; the command ends only once they are on disk.
    host.profile().flush();
    // flush() itself returns nothing here, so whether the save worked is asked separately.
    if (host.profile().lastFlushFailed()) {
        std::fprintf(stderr, "morvek launch: the profile could not be saved: %s\n",
                     host.profile().lastError().c_str());
        return CommandHelp::kFailure;
    }
    return CommandHelp::kOk;
}
