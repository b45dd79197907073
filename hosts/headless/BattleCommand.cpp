/*
 * Turns the command line of a battle into BattleOptions, plays the battle through a BattleSession
 * and reports how it went. The option table in help() also supplies the grammar that run parses
 * with. run keeps a fixed order: it checks the arguments, sets up the logs, loads the script,
 * starts and plays the battle, prints the report, and then saves the recording and the profile. A
 * stage that fails returns an exit code at once, so the later ones can count on what came before.
 */
#include "hosts/headless/BattleCommand.h"

#include "engine/services/SqliteKeyValueStore.h"
#include "game/shell/GameSession.h"
#include "game/shell/ProfileRules.h"
#include "game/shell/TextHelpers.h"
#include "hosts/driver/BridgeLog.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/LogRouter.h"
#include "hosts/headless/BattleSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using Kind = CommandHelp::Kind;

// Prints from the same report object that --json dumps, so the two forms cannot differ in their
// figures. The numbers come out of the JSON as floating point, hence %g even for counts.
void printText(const engine::JsonValue& report) {
    std::printf("morvek battle: level %g, %s", report["level"].asNumber(), report["result"].asString().c_str());
    // endedBy is empty when no cause is given, and the "by" part is then left out.
    if (!report["endedBy"].asString().empty()) {
        std::printf(" by %s", report["endedBy"].asString().c_str());
    }
    std::printf(" after %g of %g s\n", report["elapsedSeconds"].asNumber(), report["gameTime"].asNumber());
    std::printf("  enemies: %g entries, %g spawned, %g killed\n", report["spawnEntries"].asNumber(),
                report["spawned"].asNumber(), report["killed"].asNumber());
    std::printf("  loot: %g gold, %g gems; wall %g, archer %g\n", report["battleGold"].asNumber(),
                report["battleGems"].asNumber(), report["wallHealth"].asNumber(), report["archerHealth"].asNumber());
    std::printf("  profile changes: %s\n", report["profileChanges"].dump().c_str());
    // The key is present only when run has added it for --frame-stats, so it is looked up with
    // find and the line is skipped without it.
    if (const engine::JsonValue* frames = report.find("frameMicros")) {
        std::printf("  frames: p50 %g us, p99 %g us, max %g us\n", (*frames)["p50"].asNumber(),
                    (*frames)["p99"].asNumber(), (*frames)["max"].asNumber());
    }
}

// The median, the 99th percentile and the longest of the frame times (nearest rank), rounded to
// a tenth of a microsecond.
engine::JsonValue frameStats(std::vector<double> micros) {
    // The times are taken by value, so the sorting leaves the caller's list in its order.
    engine::JsonValue stats = engine::JsonValue::makeObject();
    std::sort(micros.begin(), micros.end());
    auto rank = [&](double p) {
        // Without frames each figure is 0; the index below would otherwise be 0 - 1, which wraps
        // round in size_t.
        if (micros.empty()) {
            return 0.0;
        }
        // Nearest rank picks a time that was really measured. With five frames, p50 gives
        // ceil(2.5) = 3, index 2, the third shortest; p99 gives ceil(4.95) = 5, index 4, the
        // longest.
        const size_t index = static_cast<size_t>(std::ceil(p * static_cast<double>(micros.size()))) - 1;
        // The min keeps the index inside the list whatever the multiplication rounds to. Scaling
        // by ten and back keeps one decimal: 16.24 becomes 162.4, then 162, then 16.2.
        return std::round(micros[std::min(index, micros.size() - 1)] * 10) / 10;
    };
    stats.set("p50", rank(0.5));
    stats.set("p99", rank(0.99));
    stats.set("max", rank(1.0));
    return stats;
}

// A --set value goes through the rules a stored value meets at launch: one the game would never
// see (a level of 9, a negative stock) is played as the value the launch would make of it, and
// said so. False with the reason for a setting that does not parse.
bool launchRules(std::vector<std::string>& settings, std::string& error) {
    // Works on the list in place, so the session later receives the corrected texts. On a parse
    // error it stops there, and settings before the bad one may already have been rewritten; the
    // caller gives up on the whole command in that case.
    for (std::string& setting : settings) {
        std::string key;
        engine::KeyValueStore::Value value;
        if (!BattleSession::parseSetting(setting, key, value, error)) {
            return false;
        }
        // An empty result leaves the setting exactly as it was typed.
        if (std::optional<engine::KeyValueStore::Value> sane = ProfileRules::saneValue(key, value)) {
            // The corrected value is turned back into KEY=VALUE text, because the session takes
            // its settings in that form.
            const std::string now = key + "=" + engine::KeyValueStore::toText(*sane);
            // Goes to stderr, which keeps stdout for the report and its JSON. It must be printed
            // before the assignment below, as it quotes the setting as given.
            std::fprintf(stderr,
                         "morvek battle: --set %s is outside what the game keeps there; the battle is played "
                         "with %s, as a stored value would be at launch\n",
                         setting.c_str(), now.c_str());
            setting = now;
        }
    }
    return true;
}

} // namespace

const CommandHelp& BattleCommand::help() {
    // Built at the first call and kept for the life of the program, so the reference that run
    // holds stays valid. An option added to this table must also be read in run to have an effect.
    static const CommandHelp help(
        "morvek battle",
        "Plays one battle of a level headless, the way a player plays it: the game is launched, the profile "
        "values are set, the battle of the level is opened and START is pressed as soon as it can be tapped; "
        "then a script, autofire or the autopilot plays until the battle ends or the time is up. The report "
        "says how it went.",
        "",
        {
            {"level", Kind::Value, "N", "The day to play: 0 the tutorial battle, 1 to 15 the campaign days.",
             true},
            {"profile", Kind::Value, "FILE",
             "The SQLite profile to play on (and to keep the result in); by default a fresh profile in "
             "memory "
             "with the first-run values."},
            {"set", Kind::Repeat, "KEY=VALUE",
             "A profile value set after the launch, before the battle is built, typed by the profile's key "
             "table (total_gold=5000, is_rate_us_show=false). A value the launch would repair (a level "
             "outside 1 to 5, a negative stock) is played as the launch repairs it, with a warning."},
            {"assets", Kind::Value, "DIR",
             "A folder searched before the generated assets (a test's own levels.txt)."},
            {"frame", Kind::Value, "WxH",
             "The surface size in pixels (default 1136x640); it picks the design size."},
            {"clock", Kind::Value, "SECONDS",
             "The app's seconds clock at the launch (default: the real time)."},
            {"script", Kind::Value, "FILE",
             "A timed input script; its seconds count from the START tap (morvek help script)."},
            CommandHelp::lenient(),
            CommandHelp::dumpFormat(),
            {"max-seconds", Kind::Value, "S",
             "Battle seconds to run at most (default: the level's game time and 30 s)."},
            {"autofire", Kind::Flag, "", "Taps the enemy nearest the wall whenever the archer can fire."},
            {"autopilot", Kind::Flag, "",
             "The autopilot plays: spears, heroes, potions and the life saver offer."},
            {"seed", Kind::Value, "N",
             "The autopilot's own tie-breaks and aim jitter (with --autopilot; default 1)."},
            {"skill", Kind::Value, "novice|casual|expert",
             "The kind of player the autopilot plays as (with --autopilot; default expert, no limits)."},
            {"record", Kind::Value, "FILE", "Records the battle's inputs into FILE for morvek replay."},
            {"frame-stats", Kind::Flag, "",
             "Adds frameMicros to the report: the real time the battle's frames took (p50, p99 and max, in "
             "microseconds). Measurement only: nothing played changes."},
            {"json", Kind::Flag, "", "The report as one JSON object (docs/cli.md lists its keys)."},
            CommandHelp::verbose(),
            CommandHelp::logFile(),
            CommandHelp::bridgeLog(),
        },
        "The report: level, result (win, loss, quit or running), endedBy (time, kills, archer, wall or "
        "\"\"), "
        "elapsedSeconds, gameTime, spawnEntries, spawned, killed, battleGold, battleGems, wallHealth, "
        "archerHealth and profileChanges (every profile key that changed, with its value now); with "
        "--frame-stats, frameMicros.\n");
    return help;
}

// The JSON form is the whole report on stdout followed by a newline; the text form prints a fixed
// choice of its keys.
void BattleCommand::printReport(const engine::JsonValue& report, bool json) {
    if (json) {
        std::printf("%s\n", report.dump().c_str());
    } else {
        printText(report);
    }
}

int BattleCommand::run(int argc, char** argv) {
    const CommandHelp& usage = help();
    CommandArgs args(argc, argv, 2, usage.grammar());
    // Help is answered before anything is checked, so it also works without the required --level.
    if (args.helpRequested()) {
        return usage.printHelp();
    }
    BattleOptions options;
    // The values that need converting are read before args.ok() is asked, so that one test covers
    // them together with the rest of the command line. A new typed option belongs above that test.
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    const auto level = args.intValue("level");
    const auto clock = args.doubleValue("clock");
    const auto maxSeconds = args.doubleValue("max-seconds");
    const auto seed = args.intValue("seed");
    if (!args.ok()) {
        return usage.usageError(args.error());
    }
    if (!args.positional().empty()) {
        return usage.usageError("unexpected argument \"" + args.positional().front() + "\"");
    }
    // Whether the option was given is settled here, before the value is dereferenced below.
    if (!level) {
        return usage.usageError("--level N is required (0 is the tutorial, 1 to 15 the campaign days)");
    }
    // Checks the lower bound alone. How many levels exist depends on levels.txt, so a number that
    // is too high is turned down later, by session.start.
    if (*level < 0) {
        return usage.usageError("--level needs 0 or more");
    }
    // A clock of 0 is accepted, while --max-seconds below must be above 0. Leaving either out is
    // fine and keeps the option unset.
    if (clock && *clock < 0) {
        return usage.usageError("--clock needs a number of seconds of 0 or more");
    }
    if (maxSeconds && *maxSeconds <= 0) {
        return usage.usageError("--max-seconds needs a number of seconds above 0");
    }
    // One test covers two mistakes, and the message picks the negative number first: a seed of -1
    // without --autopilot is told about the sign.
    if (seed && (*seed < 0 || !args.has("autopilot"))) {
        return usage.usageError(*seed < 0 ? "--seed needs 0 or more" : "--seed goes with --autopilot");
    }
    // parseFormat writes the format straight into the options; without --dump-format their default
    // stands.
    if (auto format = args.value("dump-format");
        format && !SceneDump::parseFormat(*format, options.scriptOptions.dumpFormat)) {
        return usage.usageError("--dump-format takes json or tree, not \"" + *format + "\"");
    }
    options.level = *level;
    options.profilePath = args.value("profile").value_or("");
    options.profileSets = args.values("set");
    std::string error;
    // Done before the session is built, so that it gets the settings as the launch rules leave
    // them.
    if (!launchRules(options.profileSets, error)) {
        return usage.usageError(error);
    }
    if (auto dir = args.value("assets")) {
        // Asset lookups hand out paths under the folder, so it must not depend on where it is read.
        std::error_code ignored;
        options.extraAssetDirs.push_back(std::filesystem::absolute(*dir, ignored).string());
    }
    options.clockSeconds = clock;
    options.maxSeconds = maxSeconds;
    options.autofire = args.has("autofire");
    options.autopilot = args.has("autopilot");
    // The cast to unsigned relies on the check above that has turned negative seeds away.
    options.autopilotSeed = seed ? static_cast<uint64_t>(*seed) : 1;
    if (auto skill = args.value("skill")) {
        const auto parsed = PlayerModel::parse(*skill);
        // Two mistakes share this branch. An unknown name is reported first, with the list of
        // names; a known one that lands here lacks --autopilot.
        if (!parsed || !args.has("autopilot")) {
            return usage.usageError(parsed ? std::string("--skill goes with --autopilot")
                                           : std::string("--skill takes ") + PlayerModel::names() + ", not \"" +
                                                 *skill + "\"");
        }
        options.autopilotSkill = *parsed;
    }
    options.scriptOptions.lenient = args.has("lenient");
    options.bridgeLogPath = args.value("bridge-log").value_or("");
    const std::string recordPath = args.value("record").value_or("");
    // Recording depends on the path not being empty, so an empty --record value records nothing.
    options.record = !recordPath.empty();
    options.frameTimes = args.has("frame-stats");

    // Made before the session and therefore destroyed after it, so the log routing covers the
    // session's whole life, its destruction included.
    LogRouter logs(LogRouter::fromArgs(args));
    if (!logs.ok()) {
        std::fprintf(stderr, "morvek battle: %s\n", logs.error().c_str());
        return CommandHelp::kFailure;
    }
    // The path is tried before the battle is played, so that a log that cannot be written is known
    // at the start and not after the run.
    if (!options.bridgeLogPath.empty() && !BridgeLog::canWrite(options.bridgeLogPath, error)) {
        std::fprintf(stderr, "morvek battle: %s\n", error.c_str());
        return CommandHelp::kFailure;
    }
    BattleSession session(options);
    // The script is loaded before start, so a mistake in it costs no launch. It counts as a usage
    // error, not as a failed battle.
    if (auto path = args.value("script")) {
        if (!session.loadScript(*path, error)) {
            std::fprintf(stderr, "morvek battle: %s: %s; the battle was not started\n", path->c_str(), error.c_str());
            return CommandHelp::kUsageError;
        }
    }
    // Started is the only case that leaves the switch and goes on; the others return from run.
    switch (session.start(error)) {
    case BattleSession::StartResult::Started:
        break;
    case BattleSession::StartResult::BadSetting:
        return usage.usageError(error);
    case BattleSession::StartResult::LevelRefused: {
        // Levels count from 0, so the last one is the number of lines less one: 16 lines give
        // "levels 0 to 15". An empty list has its own message, since 0 - 1 in size_t would print a
        // huge number.
        const size_t lines = TextHelpers::readAssetLines("levels.txt").size();
        if (lines == 0) {
            std::fprintf(stderr, "morvek battle: %s (levels.txt is missing or empty)\n", error.c_str());
        } else {
            std::fprintf(stderr, "morvek battle: %s (levels.txt has levels 0 to %zu)\n", error.c_str(), lines - 1);
        }
        return CommandHelp::kFailure;
    }
    case BattleSession::StartResult::NoStart:
    case BattleSession::StartResult::ProfileInUse:
        std::fprintf(stderr, "morvek battle: %s\n", error.c_str());
        return CommandHelp::kFailure;
    }
    // A warning and not an error: the battle goes on, and the user learns where the old profile
    // was put.
    if (session.host().profile().wasRecovered()) {
        std::fprintf(stderr, "morvek battle: the profile was not readable; it was kept aside as %s\n",
                     session.host().profile().recoveredPath().c_str());
    }
    session.run();
    // Returns ahead of the report, the recording and the flush below, so a failed script prints no
    // result and saves no recording here.
    if (!session.scriptFailure().empty()) {
        std::fprintf(stderr, "morvek battle: %s; the battle was stopped there\n",
                     session.scriptFailure().c_str());
        return CommandHelp::kScriptFailed;
    }

    engine::JsonValue report = session.report();
    if (options.frameTimes) {
        // Added to the report before printing, so it appears in both the text and the JSON form.
        report.set("frameMicros", frameStats(session.frameMicroseconds()));
    }
    // Printed before the two saves, so the result is still seen when one of them fails. A caller
    // must therefore look at the exit code too, as a printed report alone does not mean success.
    printReport(report, args.has("json"));
    if (options.record) {
        std::string why;
        // The null check comes first, so save is called only on a recording that exists. A failure
        // here returns before the flush below.
        if (!session.recording() || !session.recording()->save(recordPath, why)) {
            std::fprintf(stderr, "morvek battle: the recording could not be saved: %s\n", why.c_str());
            return CommandHelp::kFailure;
        }
    }
    session.host().profile().flush();
    // flush returns nothing that is used here; its outcome is asked for afterwards. A profile that
    // could not be written makes the command fail even though the battle was played to its end.
    if (session.host().profile().lastFlushFailed()) {
        std::fprintf(stderr, "morvek battle: the profile could not be saved: %s\n",
                     session.host().profile().lastError().c_str());
        return CommandHelp::kFailure;
    }
    return CommandHelp::kOk;
}
