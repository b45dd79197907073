/*
 * Dispatches the program's first argument through one table of verbs, which also supplies the
 * usage listing. A verb gets the argument array unchanged and its return value becomes the exit
 * status. Help for a single verb goes through the same entry point, with a made-up command line
 * that ends in --help, so each verb explains its own options.
 */
#include "hosts/headless/CommandLine.h"

#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/ScriptRunner.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/CampaignCommand.h"
#include "hosts/headless/DemoCommand.h"
#include "hosts/headless/LaunchCommand.h"
#include "hosts/headless/PlayCommand.h"
#include "hosts/headless/ProfileCommand.h"
#include "hosts/headless/ReplayCommand.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The run function receives the whole command line, so a verb finds its own name in argv[1] and
// its options from argv[2] on.
struct Verb {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* summary;
};

// A row here is enough for a verb to be both dispatched and listed; the listing follows the order
// of the rows.
const Verb kVerbs[] = {
    {"demo", &DemoCommand::run, "play the tutorial and the first days headless, with pictures of the screens"},
    {"launch", &LaunchCommand::run, "launch the game on a frame size and report its layout"},
    {"profile", &ProfileCommand::run, "show, read or change a player profile"},
    {"play", &PlayCommand::run, "run the game from launch and play a timed input script"},
    {"battle", &BattleCommand::run, "play one battle of a level and report how it went"},
    {"campaign", &CampaignCommand::run, "play the whole campaign with the autopilot and report every day"},
    {"replay", &ReplayCommand::run, "play a recorded battle again and report it as morvek battle did"},
};

// Matches the whole name, case included, and returns null when no row fits; both callers turn that
// into a usage error.
const Verb* findVerb(const char* name) {
    for (const Verb& verb : kVerbs) {
        if (std::strcmp(name, verb.name) == 0) {
            return &verb;
        }
    }
    return nullptr;
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: morvek VERB [options]\n\nverbs:\n");
    for (const Verb& verb : kVerbs) {
        // Names are padded to ten columns, so "play" is followed by six spaces of padding; a
        // longer name would push its summary right rather than be cut.
        std::fprintf(out, "  %-10s %s\n", verb.name, verb.summary);
    }
    std::fprintf(out,
                 "\nmorvek help VERB (or morvek VERB --help) tells a verb's options; morvek help script\n"
                 "tells the script language of play, battle --script, replay --script and morvek-desktop.\n"
                 "Every verb shows warnings and errors on stderr; -v shows every log line, --log FILE\n"
                 "keeps them all. docs/cli.md has it all, with the JSON keys of every report.\n"
                 "exit status: 0 done, 1 failed, 2 a usage error, 3 a script line that could not act.\n");
}

// `morvek help [VERB|script]`.
int help(int argc, char** argv) {
    // Usage that was asked for goes to stdout with a success status; the error paths print the
    // same text to stderr.
    if (argc < 3) {
        printUsage(stdout);
        return CommandHelp::kOk;
    }
    // Tested before the table, so a verb named "script" could not be reached through help.
    if (std::strcmp(argv[2], "script") == 0) {
        std::fputs(ScriptRunner::help().c_str(), stdout);
        return CommandHelp::kOk;
    }
    if (const Verb* verb = findVerb(argv[2])) {
        // A writable array, because run takes char** and a string literal is const. The closing
        // null mirrors main's argv and is not counted in the 3.
        char helpFlag[] = "--help";
        char* verbArgs[] = {argv[0], argv[2], helpFlag, nullptr};
        return verb->run(3, verbArgs);
    }
    std::fprintf(stderr, "morvek help: no verb \"%s\"; say script or one of the verbs\n", argv[2]);
    printUsage(stderr);
    return CommandHelp::kUsageError;
}

} // namespace

int CommandLine::run(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return CommandHelp::kUsageError;
    }
    // All three spellings lead to the same function, which reads only argv[2], so "morvek --help
    // play" works like "morvek help play".
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        return help(argc, argv);
    }
    if (const Verb* verb = findVerb(argv[1])) {
        return verb->run(argc, argv);
    }
    std::fprintf(stderr, "morvek: unknown verb \"%s\"\n", argv[1]);
    printUsage(stderr);
    return CommandHelp::kUsageError;
}
