#pragma once

#include "tools/assetgen/SkeletonRig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Draws a rig posed at a moment of one of its animations, the way a skeleton runtime would (keys
// relative to the set-up pose, linear between keys, colours multiplied), so the figures and their
// motions can be looked at without the game. Used by `morvek-assetgen --preview`.
class SkeletonPreview {
public:
    // A contact sheet: the set-up pose, then each animation at five moments, one row each. The
    // authored box (`width` x `height` units) is fitted to a cell; `rootLift` says how far the
    // root sits above the box's centre.
    static std::vector<uint8_t> sheet(const SkeletonRig& rig, int width, int height, double rootLift);
};

} // namespace assetgen
