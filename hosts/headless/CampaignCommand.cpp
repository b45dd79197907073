#include "hosts/headless/CampaignCommand.h"

#include "engine/base/Log.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/headless/CampaignRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

void usage() {
    std::fprintf(
        stderr,
        "usage: morvek campaign --autopilot [--seed N] [--assets DIR] [--days FIRST-LAST] [--attempts N]\n"
        "                       [--profile FILE] [--frame WxH] [--clock SECONDS] [--json] [--log] "
        "[--trace]\n");
}

int usageError(const std::string& problem) {
    std::fprintf(stderr, "morvek campaign: %s\n", problem.c_str());
    usage();
    return kUsageError;
}

void printText(const engine::JsonValue& report) {
    const engine::JsonValue& tutorial = report["tutorial"];
    std::printf("tutorial: %s\n",
                tutorial["skipped"].asBool() ? "skipped" : tutorial["result"].asString().c_str());
    for (const engine::JsonValue& day : report["days"].elements()) {
        std::printf("day %2g: %-4s after %g attempt(s)", day["day"].asNumber(),
                    day["result"].asString().c_str(), day["attempts"].asNumber());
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
    CommandArgs args(argc, argv, 2,
                     {{"seed", "assets", "days", "attempts", "frame", "clock", "profile"},
                      {},
                      {"autopilot", "json", "log", "trace"}});
    CampaignOptions options;
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    const auto seed = args.intValue("seed");
    const auto attempts = args.intValue("attempts");
    const auto clock = args.doubleValue("clock");
    if (!args.ok()) {
        return usageError(args.error());
    }
    if (!args.positional().empty()) {
        return usageError("unexpected argument \"" + args.positional().front() + "\"");
    }
    if (!args.has("autopilot")) {
        return usageError("--autopilot is required: the campaign is played by the autopilot");
    }
    if (seed && *seed < 0) {
        return usageError("--seed needs 0 or more");
    }
    if (attempts && *attempts < 1) {
        return usageError("--attempts needs 1 or more");
    }
    if (clock && *clock < 0) {
        return usageError("--clock needs a number of seconds of 0 or more");
    }
    if (auto days = args.value("days")) {
        const size_t dash = days->find('-');
        const auto first = parseInt(days->substr(0, dash));
        const auto last = dash == std::string::npos ? first : parseInt(days->substr(dash + 1));
        if (!first || !last || *first < 1 || *last > 15 || *first > *last) {
            return usageError("--days takes FIRST-LAST within 1-15, not \"" + *days + "\"");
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
    options.profilePath = args.value("profile").value_or("");
    options.trace = args.has("trace");
    if (auto dir = args.value("assets")) {
        std::error_code ignored;
        options.extraAssetDirs.push_back(std::filesystem::absolute(*dir, ignored).string());
    }

    // The game's own log lines would bury the progress; --log keeps them.
    engine::LogSink previous;
    if (!args.has("log")) {
        previous = engine::setLogSink([](const std::string&) {});
    }
    const auto started = std::chrono::steady_clock::now();
    CampaignRunner runner(options,
                          [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    const engine::JsonValue report = runner.run();
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!args.has("log")) {
        engine::setLogSink(previous);
    }
    std::fprintf(stderr, "campaign: %.0f simulated seconds in %.2f s\n", runner.simulatedSeconds(), real);
    if (args.has("json")) {
        std::printf("%s\n", report.dump().c_str());
    } else {
        printText(report);
    }
    return runner.allWon() ? 0 : kFailure;
}
