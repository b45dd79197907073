#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// The keyframes of one animation as they are written to the skeleton JSON. Values are relative to
// the set-up pose: rotations add (degrees, counter-clockwise), translations add, scales multiply.
class SkeletonAnimationBuilder {
public:
    struct Key {
        double time = 0;
        double x = 0, y = 0; // rotate: x is the angle
    };
    struct ColorKey {
        double time = 0;
        std::string color; // "rrggbbaa"
    };
    struct AttachmentKey {
        double time = 0;
        std::optional<std::string> name; // none hides the slot
    };
    struct BoneTrack {
        std::vector<Key> rotate, translate, scale;
    };
    struct SlotTrack {
        std::vector<ColorKey> color;
        std::vector<AttachmentKey> attachment;
    };

    SkeletonAnimationBuilder& rotate(const std::string& bone, std::vector<std::pair<double, double>> keys);
    SkeletonAnimationBuilder& translate(const std::string& bone, std::vector<Key> keys);
    SkeletonAnimationBuilder& scale(const std::string& bone, std::vector<Key> keys);
    SkeletonAnimationBuilder& color(const std::string& slot, std::vector<ColorKey> keys);
    SkeletonAnimationBuilder& show(const std::string& slot, double time, const std::string& attachment);
    SkeletonAnimationBuilder& hide(const std::string& slot, double time);

    // The largest key time of every track.
    double duration() const;

    // Bone and slot tracks in first-use order, so the JSON comes out the same every run.
    std::vector<std::pair<std::string, BoneTrack>> bones;
    std::vector<std::pair<std::string, SlotTrack>> slots;

private:
    BoneTrack& boneTrack(const std::string& bone);
    SlotTrack& slotTrack(const std::string& slot);
};

} // namespace assetgen
