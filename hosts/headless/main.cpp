// The `morvek` command line: runs the game module headless for play, tests and support.
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/CampaignCommand.h"
#include "hosts/headless/DemoCommand.h"
#include "hosts/headless/LaunchCommand.h"
#include "hosts/headless/PlayCommand.h"
#include "hosts/headless/ProfileCommand.h"
#include "hosts/headless/ReplayCommand.h"

#include <cstdio>
#include <cstring>

namespace {

struct Verb {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* summary;
};

const Verb kVerbs[] = {
    {"demo", &DemoCommand::run, "play the tutorial and the first days headless, with pictures of the screens"},
    {"launch", &LaunchCommand::run, "launch the game on a frame size and report its layout"},
    {"profile", &ProfileCommand::run, "show, read or change a player profile"},
    {"play", &PlayCommand::run, "run the game from launch and play a timed input script"},
    {"battle", &BattleCommand::run, "play one battle of a level and report how it went"},
    {"campaign", &CampaignCommand::run, "play the whole campaign with the autopilot and report every day"},
    {"replay", &ReplayCommand::run, "play a recorded battle again and report it as morvek battle did"},
};

void printUsage() {
    std::fprintf(stderr, "usage: morvek VERB [options]\n\nverbs:\n");
    for (const Verb& verb : kVerbs) {
        std::fprintf(stderr, "  %-10s %s\n", verb.name, verb.summary);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        printUsage();
        return argc < 2 ? 2 : 0;
    }
    for (const Verb& verb : kVerbs) {
        if (std::strcmp(argv[1], verb.name) == 0) {
            return verb.run(argc, argv);
        }
    }
    std::fprintf(stderr, "morvek: unknown verb \"%s\"\n", argv[1]);
    printUsage();
    return 2;
}
