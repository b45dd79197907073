/*
 * Replays one recorded battle and turns the outcome into an exit status. Arguments are checked
 * first, then logging and the recording are set up, and only then is a BattleSession built around
 * the recording, opened and run. The session's report is printed and, when asked, compared with
 * the one the recording holds. A step that fails ends the run with its own status, so later steps
 * can rely on the earlier ones.
 */
#include "hosts/headless/ReplayCommand.h"

#include "hosts/driver/BattleRecording.h"
#include "hosts/driver/BridgeLog.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/LogRouter.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/BattleSession.h"

#include <cstdio>

namespace {

using Kind = CommandHelp::Kind;

// Built once, on the first call, and shared from then on. The same object supplies the grammar
// that run() parses with, so an option looked up there has to be listed here.
const CommandHelp& replayHelp() {
    static const CommandHelp help(
        "morvek replay",
        "Plays a battle recorded by morvek battle --record (or morvek-desktop --record) again, input for "
        "input at the recorded frames, on the recorded profile, level line, frame size and clock, and "
        "reports it as morvek battle did.",
        "FILE",
        {
            {"json", Kind::Flag, "", "The report as one JSON object, as morvek battle --json prints it."},
            {"check", Kind::Flag, "",
             "Compares the report with the one the recording kept; status 1 when they differ."},
            {"script", Kind::Value, "FILE",
             "A script that runs beside the recorded input, its seconds counted from the recorded START: "
             "dump lines look at the battle at any moment (a script that taps changes the battle, and "
             "--check then tells)."},
            CommandHelp::lenient(),
            CommandHelp::dumpFormat(),
            CommandHelp::verbose(),
            CommandHelp::logFile(),
            CommandHelp::bridgeLog(),
        });
    return help;
}

} // namespace

int ReplayCommand::run(int argc, char** argv) {
    const CommandHelp& usage = replayHelp();
    CommandArgs args(argc, argv, 2, usage.grammar());
    if (args.helpRequested()) {
        return usage.printHelp();
    }
    if (!args.ok()) {
        return usage.usageError(args.error());
    }
    if (args.positional().size() != 1) {
        // The second file is the one named: for `morvek replay a b` the message quotes "b".
        return usage.usageError(args.positional().empty()
                                    ? "the recording to play is missing"
                                    : "one recording at a time, not \"" + args.positional()[1] + "\"");
    }
    BattleOptions options;
    // parseFormat writes straight into the script options, so without --dump-format their default
    // stays in force.
    if (auto format = args.value("dump-format");
        format && !SceneDump::parseFormat(*format, options.scriptOptions.dumpFormat)) {
        return usage.usageError("--dump-format takes json or tree, not \"" + *format + "\"");
    }
    options.scriptOptions.lenient = args.has("lenient");
    options.bridgeLogPath = args.value("bridge-log").value_or("");
    // Declared before the session and therefore destroyed after it, so the router is still there
    // while the session shuts down.
    LogRouter logs(LogRouter::fromArgs(args));
    if (!logs.ok()) {
        std::fprintf(stderr, "morvek replay: %s\n", logs.error().c_str());
        return CommandHelp::kFailure;
    }
    const std::string path = args.positional().front();
    BattleRecording recording;
    std::string error;
    if (!BattleRecording::load(path, recording, error)) {
        std::fprintf(stderr, "morvek replay: %s\n", error.c_str());
        return CommandHelp::kFailure;
    }
    // Tried before the battle is played, so an unwritable path fails at once and not after a whole
    // replay. An empty path means the option was not given.
    if (!options.bridgeLogPath.empty() && !BridgeLog::canWrite(options.bridgeLogPath, error)) {
        std::fprintf(stderr, "morvek replay: %s\n", error.c_str());
        return CommandHelp::kFailure;
    }
    // The options keep only a pointer. The recording is a local declared before the session, so it
    // outlives it, and it must stay unmoved until the comparison below has read its report.
    options.replay = &recording;
    BattleSession session(options);
    // Loaded before open(), so a script that cannot be read or parsed ends the command with no
    // battle started.
    if (auto script = args.value("script"); script && !session.loadScript(*script, error)) {
        std::fprintf(stderr, "morvek replay: %s: %s; the battle was not replayed\n", script->c_str(),
                     error.c_str());
        return CommandHelp::kUsageError;
    }
    if (session.open(error) != BattleSession::StartResult::Started) {
        std::fprintf(stderr, "morvek replay: %s\n", error.c_str());
        return CommandHelp::kFailure;
    }
    session.run();
    // Looked at before the report: a replay stopped by its script prints none and never reaches
    // --check.
    if (!session.scriptFailure().empty()) {
        std::fprintf(stderr, "morvek replay: %s; the replay was stopped there\n",
                     session.scriptFailure().c_str());
        return CommandHelp::kScriptFailed;
    }
    // Taken once, so the printed report and the compared one are the same value.
    const engine::JsonValue report = session.report();
    BattleCommand::printReport(report, args.has("json"));
    if (args.has("check")) {
        // A recording without a report gets its own message; compared as it is, null would show up
        // as a differing battle. The replay's report has already been printed by now.
        if (recording.report.isNull()) {
            std::fprintf(stderr, "morvek replay: %s kept no report to check against\n", path.c_str());
            return CommandHelp::kFailure;
        }
        if (report != recording.report) {
            std::fprintf(stderr,
                         "morvek replay: the replay differs from the recorded battle\n  recorded: %s\n  "
                         "replayed: %s\n",
                         recording.report.dump().c_str(), report.dump().c_str());
            return CommandHelp::kFailure;
        }
        std::fprintf(stderr, "morvek replay: the replay matches the recorded battle\n");
    }
    return CommandHelp::kOk;
}
