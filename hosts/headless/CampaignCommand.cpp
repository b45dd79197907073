/*
 * Runs a campaign from the command line: the arguments are checked and copied into
 * CampaignOptions, the logs are set up, and then CampaignRunner plays and hands back a report that
 * is printed as text or JSON. Bad arguments and logs that cannot be set up are refused before the
 * runner is built, so a mistyped option costs no play. The report goes to standard output,
 * progress and timing to standard error, so the report can be piped on its own.
 */
#include "hosts/headless/CampaignCommand.h"

#include "engine/base/Log.h"
#include "hosts/driver/BridgeLog.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/LogRouter.h"
#include "hosts/headless/CampaignRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using Kind = CommandHelp::Kind;

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// One table serves both the parser, through grammar(), and the help text, and its names must match
// the ones run() asks for.
const CommandHelp& campaignHelp() {
    static const CommandHelp help(
        "morvek campaign",
        "Plays the game from a fresh install the way a player does, with the autopilot's taps: the splash, "
        "the tutorial battle, the home screen and its daily reward, then day after day the map, the war "
        "preparation screen (buying and upgrading), the battle and the results, replaying a lost day up to "
        "the attempt limit. Progress lines go to stderr; the report to stdout. Status 1 when a day was "
        "never won.",
        "",
        {
            {"autopilot", Kind::Flag, "", "The autopilot plays (the only player a campaign has).", true},
            {"seed", Kind::Value, "N", "The autopilot's own choices (default 1)."},
            {"skill", Kind::Value, "novice|casual|expert",
             "The kind of player the autopilot plays as, with a person's reaction, tap spread and tap rate "
             "and a person's way of shopping (docs/balance.md); expert, the default, has no limits."},
            {"assets", Kind::Value, "DIR",
             "A folder searched before the generated assets (a tuned levels.txt)."},
            {"days", Kind::Value, "FIRST-LAST", "The days to play, within 1-15 (default 1-15)."},
            {"attempts", Kind::Value, "N", "Attempts a day before the run gives up (default 5)."},
            {"profile", Kind::Value, "FILE",
             "Goes on from this profile instead of a fresh install in memory."},
            {"frame", Kind::Value, "WxH", "The surface size in pixels (default 1136x640)."},
            {"clock", Kind::Value, "SECONDS", "The app's seconds clock at the first launch (default 1.7e9)."},
            {"json", Kind::Flag, "", "The report as one JSON object (docs/cli.md lists its keys)."},
            {"trace", Kind::Flag, "", "A progress line for every second of every battle."},
            CommandHelp::verbose(),
            {"log", Kind::OptionalValue, "FILE",
             "Writes every log line into FILE, each with its frame and game time; without FILE, the same as "
             "-v."},
            CommandHelp::bridgeLog(),
        });
    return help;
}

// Reads the same report that --json dumps, so a key renamed in CampaignRunner has to be renamed
// here too. The numbers are doubles, and %g prints small whole ones without a decimal point.
void printText(const engine::JsonValue& report) {
    const engine::JsonValue& tutorial = report["tutorial"];
    std::printf("tutorial: %s\n",
                tutorial["skipped"].asBool() ? "skipped" : tutorial["result"].asString().c_str());
    for (const engine::JsonValue& day : report["days"].elements()) {
        std::printf("day %2g: %-4s after %g attempt(s)", day["day"].asNumber(),
                    day["result"].asString().c_str(), day["attempts"].asNumber());
        // The runner puts the battle's figures into a day's entry when the day was won; a lost day
        // has its result and attempt count to print.
        if (day["result"].asString() == "win") {
            std::printf(", by %s in %g s, %g killed, %g gold, wall %g of %g, archer %g of %g",
                        day["endedBy"].asString().c_str(), day["elapsedSeconds"].asNumber(),
                        day["killed"].asNumber(), day["battleGold"].asNumber(), day["wallHealth"].asNumber(),
                        day["wallMaxHealth"].asNumber(), day["archerHealth"].asNumber(),
                        day["archerMaxHealth"].asNumber());
        }
        std::printf("\n");
    }
    if (report.contains("stoppedBecause")) {
        std::printf("stopped: %s\n", report["stoppedBecause"].asString().c_str());
    }
}

} // namespace

int CampaignCommand::run(int argc, char** argv) {
    const CommandHelp& usage = campaignHelp();
    CommandArgs args(argc, argv, 2, usage.grammar());
    if (args.helpRequested()) {
        return usage.printHelp();
    }
    CampaignOptions options;
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    const auto seed = args.intValue("seed");
    const auto attempts = args.intValue("attempts");
    const auto clock = args.doubleValue("clock");
    // Asked after the typed reads above, so that an error they record ends the command here too.
    if (!args.ok()) {
        return usage.usageError(args.error());
    }
    if (!args.positional().empty()) {
        return usage.usageError("unexpected argument \"" + args.positional().front() + "\"");
    }
    if (!args.has("autopilot")) {
        return usage.usageError("--autopilot is required: the campaign is played by the autopilot");
    }
    // An option that was not given leaves its optional empty, passes these checks and keeps the
    // default in CampaignOptions.
    if (seed && *seed < 0) {
        return usage.usageError("--seed needs 0 or more");
    }
    if (attempts && *attempts < 1) {
        return usage.usageError("--attempts needs 1 or more");
    }
    if (clock && *clock < 0) {
        return usage.usageError("--clock needs a number of seconds of 0 or more");
    }
    if (auto days = args.value("days")) {
        // A single day needs no dash: "4" gives 4 for both first and last, while "3-5" gives 3 and
        // 5. "5-3", "0-2" and "9-16" are refused below.
        const size_t dash = days->find('-');
        const auto first = parseInt(days->substr(0, dash));
        const auto last = dash == std::string::npos ? first : parseInt(days->substr(dash + 1));
        if (!first || !last || *first < 1 || *last > 15 || *first > *last) {
            return usage.usageError("--days takes FIRST-LAST within 1-15, not \"" + *days + "\"");
        }
        options.firstDay = *first;
        options.lastDay = *last;
    }
    if (seed) {
        options.seed = static_cast<uint64_t>(*seed);
    }
    if (attempts) {
        options.maxAttempts = *attempts;
    }
    if (clock) {
        options.clockSeconds = *clock;
    }
    if (auto skill = args.value("skill")) {
        const auto parsed = PlayerModel::parse(*skill);
        if (!parsed) {
            return usage.usageError(std::string("--skill takes ") + PlayerModel::names() + ", not \"" + *skill + "\"");
        }
        options.skill = *parsed;
    }
    // An option not given becomes an empty path; for the bridge log that also skips the write
    // check below.
    options.profilePath = args.value("profile").value_or("");
    options.trace = args.has("trace");
    options.bridgeLogPath = args.value("bridge-log").value_or("");
    if (auto dir = args.value("assets")) {
        // The folder is made absolute against the current one. This overload reports a file system
        // error through its argument and does not throw it.
        std::error_code ignored;
        options.extraAssetDirs.push_back(std::filesystem::absolute(*dir, ignored).string());
    }
    std::string error;
    // Tried here so that a log that cannot be written ends the command before a day is played.
    if (!options.bridgeLogPath.empty() && !BridgeLog::canWrite(options.bridgeLogPath, error)) {
        std::fprintf(stderr, "morvek campaign: %s\n", error.c_str());
        return CommandHelp::kFailure;
    }

    // The game's own lines would bury the progress: they are debug lines, shown with -v.
    LogRouter logs(LogRouter::fromArgs(args));
    if (!logs.ok()) {
        std::fprintf(stderr, "morvek campaign: %s\n", logs.error().c_str());
        return CommandHelp::kFailure;
    }
    // A steady clock, since a change of the system time during the run would falsify the measured
    // seconds.
    const auto started = std::chrono::steady_clock::now();
    CampaignRunner runner(options,
                          [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    const engine::JsonValue report = runner.run();
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Simulated time counts the frames stepped, real time is what they took to compute. The runner
    // still owns its host here, so the count can be read after run().
    std::fprintf(stderr, "campaign: %.0f simulated seconds in %.2f s\n", runner.simulatedSeconds(), real);
    if (args.has("json")) {
        std::printf("%s\n", report.dump().c_str());
    } else {
        printText(report);
    }
    // The exit status comes from the runner and not from the printing, so text and JSON give the
    // same one.
    return runner.allWon() ? CommandHelp::kOk : CommandHelp::kFailure;
}
