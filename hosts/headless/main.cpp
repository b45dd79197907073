// The `morvek` command line: runs the game module headless for play, tests and support.
#include "hosts/headless/CommandLine.h"

int main(int argc, char** argv) {
    return CommandLine::run(argc, argv);
}
