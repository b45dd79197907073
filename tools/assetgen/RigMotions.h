#pragma once

#include "tools/assetgen/SkeletonAnimationBuilder.h"
#include "tools/assetgen/SkeletonRig.h"

#include <string>
#include <vector>

namespace assetgen {

// Motions every kind of figure shares: the freeze (every slot tinted ice blue, an ice crust shown,
// then held), the fall of a death, and the plumbing that keys a slot list at once.
class RigMotions {
public:
    static constexpr const char* kIceSlot = "ice";
    static constexpr const char* kIceTint = "a8dcf5ff";

    // Tints every slot but the crust towards ice blue over half the animation and shows the crust.
    static void freeze(const SkeletonRig& rig, SkeletonAnimationBuilder& anim, double duration);
    // Topples the figure about `bone` (backwards for its facing), sinks it by `drop` and fades it.
    static void die(const SkeletonRig& rig, SkeletonAnimationBuilder& anim, double duration, const std::string& bone,
                    double facing, double drop);
    // Shows exactly the listed slots' set attachments and hides the others, at time 0.
    static void showOnly(const SkeletonRig& rig, SkeletonAnimationBuilder& anim,
                         const std::vector<std::pair<std::string, std::string>>& shown);
    // A key list for a smooth back-and-forth: 0 at the start and end, +amount and -amount between.
    static std::vector<std::pair<double, double>> sway(double duration, double amount, double phase = 0);
};

} // namespace assetgen
