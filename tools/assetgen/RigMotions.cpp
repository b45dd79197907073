/*
 * Appends ready-made keys to an animation builder, mostly by walking a rig's slots, so one motion
 * fits figures with different slots. The rig is read and left unchanged, while the keys pile up in
 * the builder. Key times after 0 are fractions of the duration passed in, so a motion stretches
 * with it.
 */
#include "tools/assetgen/RigMotions.h"

namespace assetgen {

void RigMotions::freeze(const SkeletonRig& rig, SkeletonAnimationBuilder& anim, double d) {
    for (const SkeletonRig::Slot& slot : rig.slotList()) {
        if (slot.name == "shadow") {
            continue;
        }
        if (slot.name == kIceSlot) {
            anim.show(kIceSlot, 0, "ice_crust");
            // With d = 2 the crust goes from clear to mostly opaque by 1 and holds until 2, in
            // step with the tint below.
            anim.color(kIceSlot, {{0, "ffffff00"}, {d * 0.5, "ffffffd0"}, {d, "ffffffd0"}});
        } else {
            anim.color(slot.name, {{0, "ffffffff"}, {d * 0.5, kIceTint}, {d, kIceTint}});
        }
    }
}

void RigMotions::die(const SkeletonRig& rig, SkeletonAnimationBuilder& anim, double d, const std::string& bone,
                     double facing, double drop) {
    anim.rotate(bone, {{0, 0}, {d * 0.15, -facing * 10}, {d * 0.6, facing * 82}, {d, facing * 85}});
    // A small lift comes before the sink: drop = 20 gives +2 at 15% and -20 from 60% on.
    anim.translate(bone, {{0, 0, 0}, {d * 0.15, 0, drop * 0.1}, {d * 0.6, 0, -drop}, {d, 0, -drop}});
    for (const SkeletonRig::Slot& slot : rig.slotList()) {
        if (slot.name != kIceSlot) {
            anim.color(slot.name, {{0, "ffffffff"}, {d * 0.55, "ffffffff"}, {d, "ffffff00"}});
        }
    }
}

void RigMotions::showOnly(const SkeletonRig& rig, SkeletonAnimationBuilder& anim,
                          const std::vector<std::pair<std::string, std::string>>& shown) {
    for (const SkeletonRig::Slot& slot : rig.slotList()) {
        bool found = false;
        for (const auto& entry : shown) {
            if (entry.first == slot.name) {
                anim.show(slot.name, 0, entry.second);
                found = true;
            }
        }
        if (!found) {
            anim.hide(slot.name, 0);
        }
    }
}

std::vector<std::pair<double, double>> RigMotions::sway(double d, double amount, double phase) {
    // Both lists end on their starting value, so a looped motion has no jump.
    if (phase > 0) {
        return {{0, amount * 0.7}, {d * 0.25, 0}, {d * 0.5, -amount}, {d * 0.75, 0}, {d, amount * 0.7}};
    }
    return {{0, 0}, {d * 0.25, amount}, {d * 0.5, 0}, {d * 0.75, -amount}, {d, 0}};
}

} // namespace assetgen
