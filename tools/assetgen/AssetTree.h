#pragma once

#include "tools/assetgen/Manifest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Writes the whole asset tree from the manifest: pictures at the root, fonts/, audio/, skeleton/,
// the data files, and a copy of the manifest. The same inputs always give the same bytes; files
// whose bytes did not change are left untouched, and files a previous run wrote that this run no
// longer makes are removed.
class AssetTree {
public:
    struct Options {
        std::string manifestPath;
        std::string fontTablePath;
        std::string assetsDir;  // where data files ("levels.txt") are copied from
        std::string outDir;
        unsigned jobs = 0;      // worker threads; 0 = one per core
        bool verbose = false;
        std::string previewDir; // when set, also writes a pose sheet per skeleton there
    };

    // Returns false and fills `error` on the first failure.
    static bool generate(const Options& options, std::string& error);

    struct OutFile {
        std::string path; // relative to the tree root
        std::vector<uint8_t> bytes;
    };
    // The files of one entry; exposed so tests of the generator can check single entries.
    static bool renderPicture(const PictureEntry& entry, OutFile& out, std::string& error);
    static bool renderSkeleton(const SkeletonEntry& entry, std::vector<OutFile>& out, std::string& error);
    static bool renderSound(const SoundEntry& entry, OutFile& out, std::string& error);
};

} // namespace assetgen
