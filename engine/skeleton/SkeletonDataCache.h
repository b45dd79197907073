#pragma once

#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace engine {

// Skeleton data by file pair, so every unit of a kind shares one parsed copy. Files are read through
// a loader (the engine's asset lookup in the game, a map of strings in tests). A pair that fails to
// load is remembered as failed, so it is reported once and not parsed again for every unit.
class SkeletonDataCache {
public:
    // Reads a whole file named as the game names it; false when it cannot be read.
    using Loader = std::function<bool(const std::string& fileName, std::string& contents)>;

    explicit SkeletonDataCache(Loader fileLoader);

    // The data of the pair at that scale, loaded on first use; nullptr when it cannot be loaded.
    // The cache keeps a reference; callers that keep the data retain it themselves.
    SkeletonData* get(const std::string& skeletonFile, const std::string& atlasFile, float scale = 1);

    // Forgets every entry (failed ones too); data still retained elsewhere stays alive.
    void clear() { entries.clear(); }
    size_t size() const { return entries.size(); }

private:
    Loader loader; // reads files by name
    std::map<std::tuple<std::string, std::string, float>, RefPtr<SkeletonData>> entries; // null = failed
};

} // namespace engine
