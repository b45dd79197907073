#include "hosts/headless/ReplayCommand.h"

#include "hosts/driver/BattleRecording.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/BattleSession.h"

#include <cstdio>

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

void usage() {
    std::fprintf(stderr, "usage: morvek replay FILE [--json] [--check]\n");
}

int usageError(const std::string& problem) {
    std::fprintf(stderr, "morvek replay: %s\n", problem.c_str());
    usage();
    return kUsageError;
}

} // namespace

int ReplayCommand::run(int argc, char** argv) {
    CommandArgs args(argc, argv, 2, {{}, {}, {"json", "check"}});
    if (!args.ok()) {
        return usageError(args.error());
    }
    if (args.positional().size() != 1) {
        return usageError(args.positional().empty()
                              ? "the recording to play is missing"
                              : "one recording at a time, not \"" + args.positional()[1] + "\"");
    }
    const std::string path = args.positional().front();
    BattleRecording recording;
    std::string error;
    if (!BattleRecording::load(path, recording, error)) {
        std::fprintf(stderr, "morvek replay: %s\n", error.c_str());
        return kFailure;
    }
    BattleOptions options;
    options.replay = &recording;
    BattleSession session(options);
    if (session.open(error) != BattleSession::StartResult::Started) {
        std::fprintf(stderr, "morvek replay: %s\n", error.c_str());
        return kFailure;
    }
    session.run();
    const engine::JsonValue report = session.report();
    BattleCommand::printReport(report, args.has("json"));
    if (args.has("check")) {
        if (recording.report.isNull()) {
            std::fprintf(stderr, "morvek replay: %s kept no report to check against\n", path.c_str());
            return kFailure;
        }
        if (report != recording.report) {
            std::fprintf(stderr,
                         "morvek replay: the replay differs from the recorded battle\n  recorded: %s\n  "
                         "replayed: %s\n",
                         recording.report.dump().c_str(), report.dump().c_str());
            return kFailure;
        }
        std::fprintf(stderr, "morvek replay: the replay matches the recorded battle\n");
    }
    return 0;
}
