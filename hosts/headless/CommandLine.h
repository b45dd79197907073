#pragma once

// The `morvek` command line: picks the verb (demo, launch, profile, play, battle, campaign,
// replay) and runs it, or explains itself: `morvek help` lists the verbs, `morvek help VERB` is
// `morvek VERB --help`, `morvek help script` tells the script language. An unknown verb lists the
// verbs and ends with status 2.
class CommandLine {
public:
    CommandLine() = delete;

    // The whole command line, argv[0] the program; the exit status.
    static int run(int argc, char** argv);
};
