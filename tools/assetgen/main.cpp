// morvek-assetgen: draws every picture, skeleton and sound of the game from the asset manifest and
// writes the asset tree. Same inputs, same bytes.
#include "tools/assetgen/AssetTree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: morvek-assetgen --manifest <asset-manifest.txt> --fonts <font-aliases.txt>\n"
                 "                       --assets <assets folder> --out <tree folder> [--jobs N] [--verbose]\n"
                 "                       [--preview <folder for skeleton pose sheets>]\n");
}

} // namespace

int main(int argc, char** argv) {
    assetgen::AssetTree::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference, so reading a value also moves the loop past it and the next
        // turn starts at the following option. For "--out tree --verbose", value() returns "tree"
        // and the loop goes on to "--verbose". An option at the very end has nothing to take, so
        // the program ends here with code 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--manifest") {
            options.manifestPath = value();
        } else if (arg == "--fonts") {
            options.fontTablePath = value();
        } else if (arg == "--assets") {
            options.assetsDir = value();
        } else if (arg == "--out") {
            options.outDir = value();
        } else if (arg == "--jobs") {
            options.jobs = static_cast<unsigned>(std::atoi(value().c_str()));
        } else if (arg == "--preview") {
            options.previewDir = value();
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            usage();
            return 2;
        }
    }
    // An option given an empty value counts as missing too. The job count, preview folder and
    // verbose flag are not checked, as they keep the defaults of Options when not given.
    if (options.manifestPath.empty() || options.fontTablePath.empty() || options.assetsDir.empty() ||
        options.outDir.empty()) {
        usage();
        return 2;
    }
    std::string error;
    // Code 1 means the generation itself failed, with its reason in error; code 2 is kept for a
    // wrong command line.
    if (!assetgen::AssetTree::generate(options, error)) {
        std::fprintf(stderr, "morvek-assetgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
