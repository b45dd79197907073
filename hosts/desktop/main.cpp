// `morvek-desktop`: the game in an SDL2 window, or one frame of it written as a PNG with no display.
#include "engine/base/Json.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopKeys.h"
#include "hosts/desktop/FramePacer.h"
#include "hosts/desktop/GameScreenOpener.h"
#include "hosts/desktop/WindowSettings.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/driver/BridgeLog.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/LogRouter.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptRunner.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

using Kind = CommandHelp::Kind;

// Builds the option table on the first call and returns the same object afterwards. main parses
// with its grammar and looks options up by these names, so a renamed entry has to be renamed in
// main as well.
const CommandHelp& desktopHelp() {
    static const CommandHelp help(
        "morvek-desktop",
        "The game in a resizable SDL2 window: the mouse and touch screens are fingers; Escape, Android Back "
        "and Backspace are the back key; the keys below play and pause. The window keeps its size, place, "
        "fullscreen state and battle speed for the next start, in a file beside the profile "
        "(profile.desktop.json). Without a display, --screenshot-at writes one frame as a PNG.",
        "",
        {
            {"frame", Kind::Value, "WxH",
             "The window size (default 1136x640, or the size it had when it last closed); with "
             "--screenshot-at, the frame in pixels."},
            {"speed", Kind::Value, "1|2|4",
             "Battles start at this speed (default the one picked when the window last closed, else 1): "
             "2 and 4 run that many fixed 1/60 s frames of game time for each one of real time, so play "
             "is the same at every speed. F and the battle's speed button change it."},
            {"replay", Kind::Value, "FILE",
             "Plays a recording of morvek battle --record or morvek-desktop --record in the window, on "
             "its own profile, level line, frame and clock, with pause and speed (from 1x unless --speed "
             "says), and prints the battle's report as morvek replay --json does once it is over (or "
             "the window closes first). Escape closes the window."},
            {"check", Kind::Flag, "",
             "With --replay: compares the report with the one the recording kept; status 1 when they "
             "differ."},
            {"start", Kind::Value, "battle|map|prepare|home",
             "Opens that screen directly after the launch (a battle with START already pressed)."},
            {"level", Kind::Value, "N", "The campaign day of --start battle or prepare (0 to 15)."},
            {"script", Kind::Value, "FILE",
             "A timed input script, its seconds counted from the launch: the language of morvek play "
             "(morvek help script)."},
            CommandHelp::lenient(),
            CommandHelp::dumpFormat(),
            {"profile", Kind::Value, "FILE",
             "The SQLite profile (default: profile.sqlite in the user's data directory, "
             "~/.local/share/Quendral/Morvek/; with --screenshot-at, a throw-away profile)."},
            {"assets", Kind::Repeat, "DIR",
             "An asset folder searched before the generated tree (repeatable)."},
            {"record", Kind::Value, "FILE",
             "Records every battle for morvek replay (the first into FILE, the next ones beside it as "
             "FILE-2, FILE-3 ...)."},
            {"demo", Kind::Flag, "", "Shows the engine demo in place of the game."},
            {"renderer", Kind::Value, "auto|software|gpu",
             "What draws the window: gpu (SDL's accelerated renderer), software (the CPU), or auto "
             "(default: the GPU, unless there is none or OpenGL itself runs on the CPU)."},
            {"run-for", Kind::Value, "S",
             "Closes the window after S seconds and logs the frames it showed and the CPU it used."},
            {"screenshot-at", Kind::Value, "S",
             "No window: steps S seconds of game time and writes the frame to --out."},
            {"out", Kind::Value, "PNG", "The picture --screenshot-at writes."},
            {"text-report", Kind::Value, "JSON",
             "With --screenshot-at: where each text of the frame is drawn, in what colour and on which "
             "picture, and the frame with those texts hidden as JSON.png (what lies behind each text)."},
            CommandHelp::verbose(),
            {"log", Kind::Value, "FILE",
             "Writes every log line into FILE (default: morvek.log beside the profile, the run before kept "
             "as "
             "morvek.log.old; none for a profile in memory)."},
            CommandHelp::bridgeLog(),
        },
        "keys:\n" + DesktopKeys::helpText());
    return help;
}

// The log beside the profile, the last run's kept aside once: "" for a profile in memory.
std::string logBesideProfile(const std::string& profile) {
    if (profile.empty()) {
        return "";
    }
    // A profile "/data/profile.sqlite" gives "/data/morvek.log".
    const std::filesystem::path log = std::filesystem::path(profile).parent_path() / "morvek.log";
    std::error_code ignored;
    if (std::filesystem::exists(log, ignored)) {
        // One earlier run is kept at most, because the rename goes to the same name each time. Its
        // failure is ignored and the path is returned all the same.
        std::filesystem::rename(log, log.string() + ".old", ignored);
    }
    return log.string();
}

} // namespace

// Runs in stages: parse the options and refuse bad combinations, load the recording and the
// script, fill in the host's options, open the log, then build, launch and run the host. A bad
// command line therefore ends before the last run's log is moved aside or a host exists. A
// recording, log or host that fails returns kFailure.
int main(int argc, char** argv) {
    const CommandHelp& usage = desktopHelp();
    CommandArgs args(argc, argv, 1, usage.grammar());
    if (args.helpRequested()) {
        return usage.printHelp();
    }
    DesktopOptions options;
    float width = 1136, height = 640;
    args.sizeValue("frame", width, height);
    const auto level = args.intValue("level");
    const auto seconds = args.doubleValue("screenshot-at");
    const auto runFor = args.doubleValue("run-for");
    const auto speed = args.intValue("speed");
    // For options that parsed but do not go together or are out of range: one line on stderr, and
    // kUsageError for main to return.
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "morvek-desktop: %s\n", why.c_str());
        return CommandHelp::kUsageError;
    };
    // Comes before any of the values read above is used.
    if (!args.ok()) {
        return usage.usageError(args.error());
    }
    if (!args.positional().empty()) {
        return usage.usageError("unexpected argument \"" + args.positional().front() + "\"");
    }
    // Both sides are booleans, so this refuses exactly one of the two options and lets both or
    // neither pass.
    if (seconds.has_value() != args.has("out")) {
        return fail("--screenshot-at and --out go together");
    }
    if (args.has("text-report") && !seconds) {
        return fail("--text-report goes with --screenshot-at");
    }
    // When both reasons apply, as with --run-for -1 beside --screenshot-at 2, the message about
    // the window is the one given.
    if (runFor && (*runFor <= 0 || seconds)) {
        return fail(seconds ? "--run-for is for a window, not --screenshot-at"
                            : "--run-for needs a time above 0");
    }
    if (seconds && *seconds < 0) {
        return fail("--screenshot-at needs a time of 0 seconds or more");
    }
    // Tests whether the option was given, not its value: day 0 is a real day and passes.
    if (level && (*level < 0 || *level > 15)) {
        return fail("--level needs a day from 0 (the tutorial) to 15");
    }
    if (speed && !FramePacer::isSpeed(*speed)) {
        return fail("--speed takes 1, 2 or 4");
    }
    const std::optional<std::string> replayFile = args.value("replay");
    // The first option of the list that was given is the one named in the message. --frame,
    // --speed and --renderer are not in it and may go with a replay.
    if (replayFile) {
        // A replay plays the recorded battle only, on its own profile.
        for (const char* other : {"start", "level", "script", "profile", "record", "demo"}) {
            if (args.has(other)) {
                return fail(std::string("--replay plays the recorded battle; --") + other + " does not go with it");
            }
        }
    } else if (args.has("check")) {
        return fail("--check goes with --replay");
    }
    // Stays in main's scope because options.replay points at it and the replay handler refers to
    // it. It is declared before the host and so is destroyed after it.
    BattleRecording recording;
    if (replayFile) {
        std::string why;
        if (!BattleRecording::load(*replayFile, recording, why)) {
            std::fprintf(stderr, "morvek-desktop: %s\n", why.c_str());
            return CommandHelp::kFailure;
        }
    }
    ScriptRunner::Options runOptions;
    runOptions.lenient = args.has("lenient");
    // parseFormat writes its result straight into runOptions; without the option the default there
    // stands.
    if (auto format = args.value("dump-format");
        format && !SceneDump::parseFormat(*format, runOptions.dumpFormat)) {
        return usage.usageError("--dump-format takes json or tree, not \"" + *format + "\"");
    }
    GameScreenOpener opener;
    const std::string start = args.value("start").value_or("");
    // open is called here for the reason it puts into why, which fail then prints.
    if (!start.empty() && !opener.isAvailable(start)) {
        std::string why;
        opener.open(start, level, why);
        return fail(why);
    }
    if (level && start.empty()) {
        return fail("--level goes with --start battle or --start prepare");
    }
    // Read before the host is made, so a script with a mistake ends the run at once. It is handed
    // on to the runner further down.
    Script script;
    if (auto file = args.value("script")) {
        std::string why;
        if (!Script::load(*file, ScriptRunner::verbTable(), script, why)) {
            return fail(*file + ": " + why);
        }
    }
    const std::string rendererName = args.value("renderer").value_or("auto");
    if (rendererName != "auto" && rendererName != "software" && rendererName != "gpu") {
        return fail("--renderer takes auto, software or gpu");
    }

    // A null pointer means no replay, and the code below tests it for that.
    options.replay = replayFile ? &recording : nullptr;
    // An explicit --frame wins over the recorded size.
    if (options.replay && !args.has("frame")) {
        // The recorded frame, shown as it was.
        width = recording.frameWidth;
        height = recording.frameHeight;
    }
    options.width = static_cast<int>(width);
    options.height = static_cast<int>(height);
    // Kept apart from the size, because --frame 1136x640 and no --frame at all give the same
    // numbers.
    options.sizeGiven = args.has("frame");
    options.speed = speed.value_or(1);
    // --speed 1 and no --speed both give a speed of 1; this flag tells the host which it was.
    options.speedGiven = speed.has_value();
    // Goes by the option's presence, so --screenshot-at 0 is offscreen too.
    options.offscreen = seconds.has_value();
    options.profilePath = args.value("profile").value_or("");
    options.extraAssetDirs = args.values("assets");
    options.demo = args.has("demo");
    // 0 can stand for no limit, as a given time of 0 or less was refused above.
    options.runSeconds = runFor.value_or(0);
    // The name was checked above, so the last case is reached by "auto" alone.
    options.renderer = rendererName == "software" ? DesktopRenderer::Software
                       : rendererName == "gpu"    ? DesktopRenderer::Gpu
                                                  : DesktopRenderer::Auto;
    options.recordPath = args.value("record").value_or("");
    options.bridgeLogPath = args.value("bridge-log").value_or("");

    // Only an ordinary window run is given a settings path. A replay or a screenshot has a size
    // and speed of its own, which should not replace the player's. The profile path must be in the
    // options by now, as the file's place is worked out from them.
    if (!options.offscreen && !options.replay) {
        options.settingsPath = WindowSettings::pathBeside(DesktopHost::profileFileFor(options));
    }

    LogRouter::Options logOptions = LogRouter::fromArgs(args);
    // An explicit log file wins. Otherwise logBesideProfile also renames the last run's log, so it
    // has to run once, before LogRouter opens the new file.
    if (logOptions.filePath.empty()) {
        logOptions.filePath = logBesideProfile(DesktopHost::profileFileFor(options));
    }
    // Declared before the host, so it is destroyed after it and still takes the lines logged while
    // the host shuts down.
    LogRouter logs(logOptions);
    if (!logs.ok()) {
        std::fprintf(stderr, "morvek-desktop: %s\n", logs.error().c_str());
        return CommandHelp::kFailure;
    }
    std::string why;
    // Tried before the host is built, so a path that cannot be written ends the run with a clear
    // message.
    if (!options.bridgeLogPath.empty() && !BridgeLog::canWrite(options.bridgeLogPath, why)) {
        std::fprintf(stderr, "morvek-desktop: %s\n", why.c_str());
        return CommandHelp::kFailure;
    }
    // The last option to be filled in; it has to be set before the host is constructed from them.
    options.textReportPath = args.value("text-report").value_or("");
    DesktopHost host(options);
    if (!host.ok()) {
        std::fprintf(stderr, "morvek-desktop: %s\n", host.error().c_str());
        return CommandHelp::kFailure;
    }

    // The replay's report, printed as `morvek replay --json` prints it when the replay is over.
    bool replayDiffers = false;
    if (options.replay) {
        const bool check = args.has("check");
        // The handler returns nothing, so it leaves its verdict in replayDiffers, which main reads
        // after the run. The report goes to stdout and the verdict to stderr, so a program reading
        // stdout gets the report without the verdict mixed in.
        host.setReplayEndedHandler([&recording, &replayDiffers, check, file = *replayFile](const engine::JsonValue& report) {
            std::printf("%s\n", report.dump().c_str());
            // Stdout is buffered when piped; flushing puts the report out before the verdict on
            // stderr.
            std::fflush(stdout);
            if (!check) {
                return;
            }
            // With nothing to compare against, the check cannot succeed, so it counts as a
            // difference.
            if (recording.report.isNull()) {
                std::fprintf(stderr, "morvek-desktop: %s kept no report to check against\n", file.c_str());
                replayDiffers = true;
            } else if (report != recording.report) {
                std::fprintf(stderr,
                             "morvek-desktop: the replay differs from the recorded battle\n  recorded: %s\n  "
                             "replayed: %s\n",
                             recording.report.dump().c_str(), report.dump().c_str());
                replayDiffers = true;
            } else {
                std::fprintf(stderr, "morvek-desktop: the replay matches the recorded battle\n");
            }
        });
    }

    std::unique_ptr<ScriptRunner> runner;
    // The same option that had the script loaded above. The runner takes the script over by move,
    // so it is not to be used after this.
    if (args.has("script")) {
        runOptions.dumpOut = stdout;
        runner = std::make_unique<ScriptRunner>(host, std::move(script), runOptions);
        host.setScript(runner.get());
    }

    host.launch();
    // launch returns nothing, so its failure is read from ok a second time.
    if (!host.ok()) {
        std::fprintf(stderr, "morvek-desktop: %s\n", host.error().c_str());
        return CommandHelp::kFailure;
    }
    // A start screen is opened only once the launch has succeeded; why then holds the reason if it
    // cannot be.
    if (!start.empty()) {
        if (!host.openStart(opener, start, level, why)) {
            return fail(why);
        }
    }
    // Reading --out without a test is sound because --screenshot-at was refused without it.
    const int status = seconds ? host.runScreenshot(*seconds, *args.value("out")) : host.runWindow();
    // The runner is declared after the host and so destroyed first; this takes the host's pointer
    // to it away before that.
    host.setScript(nullptr);
    // A replay that differs only turns success into kFailure; a run that failed for another reason
    // keeps its own status.
    return status == CommandHelp::kOk && replayDiffers ? CommandHelp::kFailure : status;
}
