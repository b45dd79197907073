/*
 * Looks a skeleton up by its two file names and scale, and on a miss reads both texts through the
 * loader before parsing them. Whatever comes out, null included, is stored under that key, so a
 * later call with the same key ends at the lookup.
 */
#include "engine/skeleton/SkeletonDataCache.h"

#include "engine/base/Log.h"

#include <utility>

namespace engine {

SkeletonDataCache::SkeletonDataCache(Loader fileLoader) : loader(std::move(fileLoader)) {}

SkeletonData* SkeletonDataCache::get(const std::string& skeletonFile, const std::string& atlasFile,
                                     float scale) {
    // The scale is compared exactly as part of the key, so the same files at 0.5 and at 0.25 are
    // parsed twice and held as two entries.
    auto key = std::make_tuple(skeletonFile, atlasFile, scale);
    auto found = entries.find(key);
    if (found != entries.end()) {
        return found->second.get();
    }
    std::string json, atlas;
    RefPtr<SkeletonData> data;
    if (!loader || !loader(skeletonFile, json)) {
        logWarning("skeleton %s: cannot read the file", skeletonFile.c_str());
    } else if (!loader(atlasFile, atlas)) {
        logWarning("skeleton %s: cannot read the atlas %s", skeletonFile.c_str(), atlasFile.c_str());
    } else {
        data = SkeletonData::load(json, atlas, skeletonFile, scale);
    }
    return entries.emplace(std::move(key), std::move(data)).first->second.get();
}

} // namespace engine
