#include "hosts/headless/BattleCommand.h"

#include "engine/services/SqliteKeyValueStore.h"
#include "game/shell/GameSession.h"
#include "game/shell/TextHelpers.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleSession.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

void usage() {
    std::fprintf(stderr,
                 "usage: morvek battle --level N [--profile FILE] [--set KEY=VALUE ...] [--assets DIR]\n"
                 "                     [--frame WxH] [--clock SECONDS] [--script FILE] [--max-seconds S] [--autofire]\n"
                 "                     [--autopilot [--seed N]] [--record FILE] [--json]\n");
}

int usageError(const std::string& problem) {
    std::fprintf(stderr, "morvek battle: %s\n", problem.c_str());
    usage();
    return kUsageError;
}

void printText(const engine::JsonValue& report) {
    std::printf("morvek battle: level %g, %s", report["level"].asNumber(), report["result"].asString().c_str());
    if (!report["endedBy"].asString().empty()) {
        std::printf(" by %s", report["endedBy"].asString().c_str());
    }
    std::printf(" after %g of %g s\n", report["elapsedSeconds"].asNumber(), report["gameTime"].asNumber());
    std::printf("  enemies: %g entries, %g spawned, %g killed\n", report["spawnEntries"].asNumber(),
                report["spawned"].asNumber(), report["killed"].asNumber());
    std::printf("  loot: %g gold, %g gems; wall %g, archer %g\n", report["battleGold"].asNumber(),
                report["battleGems"].asNumber(), report["wallHealth"].asNumber(), report["archerHealth"].asNumber());
    std::printf("  profile changes: %s\n", report["profileChanges"].dump().c_str());
}

} // namespace

void BattleCommand::printReport(const engine::JsonValue& report, bool json) {
    if (json) {
        std::printf("%s\n", report.dump().c_str());
    } else {
        printText(report);
    }
}

int BattleCommand::run(int argc, char** argv) {
    CommandArgs args(argc, argv, 2,
                     {{"level", "profile", "assets", "frame", "clock", "script", "max-seconds", "seed", "record"},
                      {"set"},
                      {"json", "autofire", "autopilot"}});
    BattleOptions options;
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    const auto level = args.intValue("level");
    const auto clock = args.doubleValue("clock");
    const auto maxSeconds = args.doubleValue("max-seconds");
    const auto seed = args.intValue("seed");
    if (!args.ok()) {
        return usageError(args.error());
    }
    if (!args.positional().empty()) {
        return usageError("unexpected argument \"" + args.positional().front() + "\"");
    }
    if (!level) {
        return usageError("--level N is required (0 is the tutorial, 1 to 15 the campaign days)");
    }
    if (*level < 0) {
        return usageError("--level needs 0 or more");
    }
    if (clock && *clock < 0) {
        return usageError("--clock needs a number of seconds of 0 or more");
    }
    if (maxSeconds && *maxSeconds <= 0) {
        return usageError("--max-seconds needs a number of seconds above 0");
    }
    if (seed && (*seed < 0 || !args.has("autopilot"))) {
        return usageError(*seed < 0 ? "--seed needs 0 or more" : "--seed goes with --autopilot");
    }
    options.level = *level;
    options.profilePath = args.value("profile").value_or("");
    options.profileSets = args.values("set");
    if (auto dir = args.value("assets")) {
        // Asset lookups hand out paths under the folder, so it must not depend on where it is read.
        std::error_code ignored;
        options.extraAssetDirs.push_back(std::filesystem::absolute(*dir, ignored).string());
    }
    options.clockSeconds = clock;
    options.maxSeconds = maxSeconds;
    options.autofire = args.has("autofire");
    options.autopilot = args.has("autopilot");
    options.autopilotSeed = seed ? static_cast<uint64_t>(*seed) : 1;
    const std::string recordPath = args.value("record").value_or("");
    options.record = !recordPath.empty();

    BattleSession session(options);
    std::string error;
    if (auto path = args.value("script")) {
        if (!session.loadScript(*path, error)) {
            std::fprintf(stderr, "morvek battle: %s: %s; the battle was not started\n", path->c_str(), error.c_str());
            return kUsageError;
        }
    }
    switch (session.start(error)) {
    case BattleSession::StartResult::Started:
        break;
    case BattleSession::StartResult::BadSetting:
        return usageError(error);
    case BattleSession::StartResult::LevelRefused: {
        const size_t lines = TextHelpers::readAssetLines("levels.txt").size();
        if (lines == 0) {
            std::fprintf(stderr, "morvek battle: %s (levels.txt is missing or empty)\n", error.c_str());
        } else {
            std::fprintf(stderr, "morvek battle: %s (levels.txt has levels 0 to %zu)\n", error.c_str(), lines - 1);
        }
        return kFailure;
    }
    case BattleSession::StartResult::NoStart:
    case BattleSession::StartResult::ProfileInUse:
        std::fprintf(stderr, "morvek battle: %s\n", error.c_str());
        return kFailure;
    }
    if (session.host().profile().wasRecovered()) {
        std::fprintf(stderr, "morvek battle: the profile was not readable; it was kept aside as %s\n",
                     session.host().profile().recoveredPath().c_str());
    }
    session.run();

    const engine::JsonValue report = session.report();
    printReport(report, args.has("json"));
    if (options.record) {
        std::string why;
        if (!session.recording() || !session.recording()->save(recordPath, why)) {
            std::fprintf(stderr, "morvek battle: the recording could not be saved: %s\n", why.c_str());
            return kFailure;
        }
    }
    session.host().profile().flush();
    if (session.host().profile().lastFlushFailed()) {
        std::fprintf(stderr, "morvek battle: the profile could not be saved: %s\n",
                     session.host().profile().lastError().c_str());
        return kFailure;
    }
    return 0;
}
