/*
 * Collects keyframes into one track per bone and one per slot, which the JSON writer and the
 * preview later read straight from the public lists. A track appears the first time its bone or
 * slot is named, and the adding methods return the builder so calls can be chained. Names are not
 * checked against a rig here; SkeletonRig::validate() does that.
 */
#include "tools/assetgen/SkeletonAnimationBuilder.h"

#include <algorithm>

namespace assetgen {

// The reference points into a vector, so it may dangle once another bone is added. The callers
// here use it at once and let it go.
SkeletonAnimationBuilder::BoneTrack& SkeletonAnimationBuilder::boneTrack(const std::string& bone) {
    for (auto& entry : bones) {
        if (entry.first == bone) {
            return entry.second;
        }
    }
    bones.emplace_back(bone, BoneTrack{});
    return bones.back().second;
}

SkeletonAnimationBuilder::SlotTrack& SkeletonAnimationBuilder::slotTrack(const std::string& slot) {
    for (auto& entry : slots) {
        if (entry.first == slot) {
            return entry.second;
        }
    }
    slots.emplace_back(slot, SlotTrack{});
    return slots.back().second;
}

SkeletonAnimationBuilder& SkeletonAnimationBuilder::rotate(const std::string& bone,
                                                           std::vector<std::pair<double, double>> keys) {
    auto& track = boneTrack(bone).rotate;
    for (const auto& k : keys) {
        track.push_back({k.first, k.second, 0});
    }
    return *this;
}

SkeletonAnimationBuilder& SkeletonAnimationBuilder::translate(const std::string& bone, std::vector<Key> keys) {
    auto& track = boneTrack(bone).translate;
    // Keys are appended as given, without sorting, so calls for the same bone must come in time
    // order: the preview searches them front to back.
    track.insert(track.end(), keys.begin(), keys.end());
    return *this;
}

SkeletonAnimationBuilder& SkeletonAnimationBuilder::scale(const std::string& bone, std::vector<Key> keys) {
    auto& track = boneTrack(bone).scale;
    track.insert(track.end(), keys.begin(), keys.end());
    return *this;
}

SkeletonAnimationBuilder& SkeletonAnimationBuilder::color(const std::string& slot, std::vector<ColorKey> keys) {
    auto& track = slotTrack(slot).color;
    track.insert(track.end(), keys.begin(), keys.end());
    return *this;
}

SkeletonAnimationBuilder& SkeletonAnimationBuilder::show(const std::string& slot, double time,
                                                         const std::string& attachment) {
    slotTrack(slot).attachment.push_back({time, attachment});
    return *this;
}

SkeletonAnimationBuilder& SkeletonAnimationBuilder::hide(const std::string& slot, double time) {
    // A key with no name is still a key. Without it the earlier attachment would stay visible.
    slotTrack(slot).attachment.push_back({time, std::nullopt});
    return *this;
}

// Keys at 0.5 and 2 in one track and at 1.2 in another give 2. With no keys at all the result is
// 0.
double SkeletonAnimationBuilder::duration() const {
    double longest = 0;
    for (const auto& entry : bones) {
        for (const auto* keys : {&entry.second.rotate, &entry.second.translate, &entry.second.scale}) {
            for (const Key& k : *keys) {
                longest = std::max(longest, k.time);
            }
        }
    }
    for (const auto& entry : slots) {
        for (const ColorKey& k : entry.second.color) {
            longest = std::max(longest, k.time);
        }
        for (const AttachmentKey& k : entry.second.attachment) {
            longest = std::max(longest, k.time);
        }
    }
    return longest;
}

} // namespace assetgen
