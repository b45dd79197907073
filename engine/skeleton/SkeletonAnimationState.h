#pragma once

#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SkeletonAnimation;
class SkeletonPose;

// Which animations play on one skeleton instance, and how far in. Tracks 0, 1, ... each play one
// animation at a time; higher tracks are applied later and so win where both key the same value.
// Starting an animation while another plays crossfades from the old one over the mix duration set
// for that pair (or the default mix). Unknown animation names are refused and change nothing.
class SkeletonAnimationState {
public:
    // Called when an animation finishes (single play) or completes a loop (looping: `loopCount` is
    // the number of loops done so far). Runs at the end of `update`, after the state has moved on,
    // so it may start other animations or drop the skeleton's owner.
    using CompletionListener =
        std::function<void(int track, const std::string& animationName, int loopCount)>;

    static constexpr int kMaxTracks = 16;

    explicit SkeletonAnimationState(SkeletonData* data);

    // Plays the named animation on the track at once, dropping what was queued there. Returns
    // false, with nothing changed, when the skeleton has no such animation.
    bool setAnimation(int track, std::string_view name, bool loop);
    // Queues the animation after the track's last queued (or current) entry. It starts `delay`
    // seconds after that entry started, or with delay <= 0 when that entry finishes its play (or,
    // looping, its current loop). On an empty track it starts at once. False when unknown.
    bool addAnimation(int track, std::string_view name, bool loop, float delay = 0);

    // Crossfade length, in seconds, when `to` starts while `from` plays.
    void setMix(std::string_view from, std::string_view to, float duration);
    void setDefaultMix(float duration);
    float getMix(std::string_view from, std::string_view to) const;

    // Speed of every track: 1 is as authored, 2 twice as fast, 0 frozen. Negative counts as 0.
    void setTimeScale(float scale);
    float getTimeScale() const { return timeScale; }

    void clearTracks();
    void clearTrack(int track);

    // Advances every track by `dt` seconds of game time (times the time scale), starts queued
    // entries whose time has come and then reports completions.
    void update(float dt);
    // Poses the skeleton from every track, lowest first. The owner usually resets or keeps the pose
    // beforehand and works out world transforms afterwards.
    void apply(SkeletonPose& pose) const;

    // Name of the animation playing on the track; empty when none.
    std::string getCurrentAnimationName(int track) const;
    // Seconds played of the track's current animation (scaled time, not wrapped); 0 when none.
    float getTrackTime(int track) const;
    // True while a single-play animation on the track has not reached its end.
    bool isPlaying(int track) const;

    void setCompletionListener(int track, CompletionListener listener);

private:
    struct Entry {
        const SkeletonAnimation* animation = nullptr;
        bool loop = false;
        float time = 0;        // seconds played
        float delay = 0;       // queued: start this long after the previous entry started
        float mixDuration = 0; // crossfade from the entry it replaced
        int completions = 0;   // loops (or the single play) already reported
    };
    struct Track {
        bool hasCurrent = false;
        Entry current; // what plays
        bool hasPrevious = false;
        Entry previous;              // what it is crossfading from
        float mixTime = 0;           // seconds into the crossfade
        std::deque<Entry> queue;     // what plays next, in order
        float queueBase = 0;         // current's time when the front of the queue started waiting
        CompletionListener listener; // told when an entry of this track completes
    };
    // A completion found during update, held until the state is done changing.
    struct Completion {
        CompletionListener listener; // a copy, so it outlives the state if the call drops it
        int track;
        std::string animation;
        int loopCount;
    };

    Track* trackAt(int track, bool create);
    const Track* trackAt(int track) const;
    const SkeletonAnimation* lookUp(std::string_view name) const;
    void start(Track& track, Entry entry);
    void advance(int index, Track& track, float dt, std::vector<Completion>& completions);
    void reportCompletions(int index, Track& track, std::vector<Completion>& completions);

    RefPtr<SkeletonData> data;                                  // where animations are looked up
    std::vector<Track> tracks;                                  // by index; grows on demand
    std::map<std::pair<std::string, std::string>, float> mixes; // (from, to) → seconds
    float defaultMix = 0;                                       // crossfade for pairs without their own
    float timeScale = 1;                                        // speed of every track
};

} // namespace engine
