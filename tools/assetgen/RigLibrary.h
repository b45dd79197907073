#pragma once

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/SkeletonRig.h"

#include <string>

namespace assetgen {

// Builds the figure a manifest skeleton names as its rig, with every animation the manifest lists
// for it. Returns false with a reason for an unknown rig or motion.
class RigLibrary {
public:
    static bool build(const SkeletonEntry& entry, SkeletonRig& rig, std::string& error);
    // Atlas resolution of a rig, in pixels per skeleton unit.
    static double pixelsPerUnit(const std::string& rigName);
    // How far the rig's root sits above the centre of its authored box (for previews): figures
    // standing on their root are negative.
    static double rootLift(const SkeletonEntry& entry);
};

} // namespace assetgen
