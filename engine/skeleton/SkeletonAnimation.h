#pragma once

#include "engine/base/Color.h"

#include <string>
#include <vector>

namespace engine {

class SkeletonPose;
struct SkeletonRegionAttachment;

// One named animation of a skeleton: keyframe timelines for bones (rotate, translate, scale,
// relative to the set-up pose) and slots (colour, attachment). Values between keys are linear;
// a key marked "stepped" holds until the next one. Before its first key a number timeline holds
// the first value and an attachment timeline leaves the slot alone; after the last key the last
// value holds.
class SkeletonAnimation {
public:
    struct Key {
        float time = 0;
        float x = 0, y = 0;   // rotate: x is the angle in degrees; translate and scale: x and y
        bool stepped = false; // hold this value until the next key
    };
    struct ColorKey {
        float time = 0;
        float r = 1, g = 1, b = 1, a = 1;
        bool stepped = false;
    };
    struct AttachmentKey {
        float time = 0;
        const SkeletonRegionAttachment* attachment = nullptr; // nullptr hides the slot's picture
        bool stepped = true;                                  // attachments always switch at their key
    };
    struct BoneTimeline {
        int bone = 0;
        std::vector<Key> rotate, translate, scale;
    };
    struct SlotTimeline {
        int slot = 0;
        std::vector<ColorKey> color;
        std::vector<AttachmentKey> attachment;
    };

    SkeletonAnimation() = default;
    SkeletonAnimation(std::string animationName, std::vector<BoneTimeline> boneTimelines,
                      std::vector<SlotTimeline> slotTimelines, float length);

    const std::string& getName() const { return name; }
    // The largest key time, in seconds.
    float getDuration() const { return duration; }
    const std::vector<BoneTimeline>& boneTimelines() const { return bones; }
    const std::vector<SlotTimeline>& slotTimelines() const { return slots; }

    // Poses the skeleton as the animation stands `time` seconds in. A looping animation wraps the
    // time by its duration, a single play holds its last pose. `alpha` blends from the pose as it is
    // (0) to the animation's values (1); attachments switch whatever the alpha.
    void apply(SkeletonPose& pose, float time, bool loop, float alpha = 1) const;

private:
    std::string name;                // the animation's name in its skeleton file
    std::vector<BoneTimeline> bones; // one per animated bone
    std::vector<SlotTimeline> slots; // one per animated slot
    float duration = 0;              // largest key time
};

} // namespace engine
