/*
 * Turns keyframe timelines into bone and slot values for one moment. apply settles the time and
 * alpha, asks locate for the key in force and the fraction towards the next, interpolates, and
 * blends the result into what the pose already holds, so successive calls on one pose build on
 * each other. Key lists must be sorted by time for the search to work.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Index of the last key at or before `time` (0 when `time` is before every key) and how far the
// time is towards the following key (0..1; 0 when the key holds).
template <class K> size_t locate(const std::vector<K>& keys, float time, float& fraction) {
    // Finds the first key later than `time`, so among keys with equal times the last one wins.
    // With keys at 0, 1 and 2, a time of 1.5 gives index 1 and fraction 0.5.
    auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& key) { return t < key.time; });
    fraction = 0;
    if (after == keys.begin()) {
        return 0;
    }
    size_t index = static_cast<size_t>(after - keys.begin()) - 1;
    // The fraction exceeds 0 only where a following key exists, which is what lets apply read key
    // i + 1 whenever t > 0.
    if (after != keys.end() && !keys[index].stepped) {
        float span = after->time - keys[index].time;
        fraction = span > 0 ? (time - keys[index].time) / span : 1;
    }
    return index;
}

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

// Blends an angle towards a target the short way round, so a crossfade never spins a bone.
float blendAngle(float current, float target, float alpha) {
    if (alpha >= 1) {
        return target;
    }
    // From 350 to 10 degrees the raw difference is -340, which remainder turns into 20, so half
    // way is 360 and not 180.
    float difference = std::remainder(target - current, 360.0f);
    return current + difference * alpha;
}

uint8_t toChannel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

SkeletonAnimation::SkeletonAnimation(std::string animationName, std::vector<BoneTimeline> boneTimelines,
                                     std::vector<SlotTimeline> slotTimelines, float length)
    : name(std::move(animationName)), bones(std::move(boneTimelines)), slots(std::move(slotTimelines)),
      duration(length) {}

void SkeletonAnimation::apply(SkeletonPose& pose, float time, bool loop, float alpha) const {
    // Written as a negation so that NaN becomes 0 along with negative times.
    if (!(time >= 0)) {
        time = 0;
    }
    // The duration test keeps fmod from dividing by zero. With a duration of 2, a time of 5 wraps
    // to 1 and a time of exactly 4 to 0.
    if (loop && duration > 0) {
        time = std::fmod(time, duration);
    } else {
        time = std::min(time, duration);
    }
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    std::vector<SkeletonPose::Bone>& poseBones = pose.bones();
    std::vector<SkeletonPose::Slot>& poseSlots = pose.slots();
    float t = 0;

    for (const BoneTimeline& timeline : bones) {
        // A negative index becomes a huge one in the cast, so this one test covers both ends.
        if (static_cast<size_t>(timeline.bone) >= poseBones.size()) {
            continue;
        }
        SkeletonPose::Bone& bone = poseBones[static_cast<size_t>(timeline.bone)];
        const SkeletonData::Bone& setup = *bone.setup;
        if (!timeline.rotate.empty()) {
            size_t i = locate(timeline.rotate, time, t);
            float angle = timeline.rotate[i].x;
            if (t > 0) {
                angle = lerp(angle, timeline.rotate[i + 1].x, t);
            }
            // Between keys the angle runs straight, so keys of 0 and 360 make a full turn; only
            // the blend into the pose takes the short way.
            bone.rotation = blendAngle(bone.rotation, setup.rotation + angle, alpha);
        }
        if (!timeline.translate.empty()) {
            size_t i = locate(timeline.translate, time, t);
            const Key& key = timeline.translate[i];
            float x = key.x, y = key.y;
            if (t > 0) {
                x = lerp(x, timeline.translate[i + 1].x, t);
                y = lerp(y, timeline.translate[i + 1].y, t);
            }
            bone.x = lerp(bone.x, setup.x + x, alpha);
            bone.y = lerp(bone.y, setup.y + y, alpha);
        }
        if (!timeline.scale.empty()) {
            size_t i = locate(timeline.scale, time, t);
            const Key& key = timeline.scale[i];
            float x = key.x, y = key.y;
            if (t > 0) {
                x = lerp(x, timeline.scale[i + 1].x, t);
                y = lerp(y, timeline.scale[i + 1].y, t);
            }
            // Scale keys multiply the set-up scale, where rotation and translation keys add to
            // theirs.
            bone.scaleX = lerp(bone.scaleX, setup.scaleX * x, alpha);
            bone.scaleY = lerp(bone.scaleY, setup.scaleY * y, alpha);
        }
    }

    for (const SlotTimeline& timeline : slots) {
        if (static_cast<size_t>(timeline.slot) >= poseSlots.size()) {
            continue;
        }
        SkeletonPose::Slot& slot = poseSlots[static_cast<size_t>(timeline.slot)];
        if (!timeline.color.empty()) {
            size_t i = locate(timeline.color, time, t);
            ColorKey c = timeline.color[i];
            if (t > 0) {
                const ColorKey& next = timeline.color[i + 1];
                c.r = lerp(c.r, next.r, t);
                c.g = lerp(c.g, next.g, t);
                c.b = lerp(c.b, next.b, t);
                c.a = lerp(c.a, next.a, t);
            }
            slot.color = Color4B(toChannel(lerp(slot.color.r / 255.0f, c.r, alpha)),
                                 toChannel(lerp(slot.color.g / 255.0f, c.g, alpha)),
                                 toChannel(lerp(slot.color.b / 255.0f, c.b, alpha)),
                                 toChannel(lerp(slot.color.a / 255.0f, c.a, alpha)));
        }
        if (!timeline.attachment.empty()) {
            size_t i = locate(timeline.attachment, time, t);
            // locate returns 0 for a time before the first key too, so the key's own time has to
            // be checked.
            if (time >= timeline.attachment[i].time) {
                slot.attachment = timeline.attachment[i].attachment;
            }
        }
    }
}

} // namespace engine
