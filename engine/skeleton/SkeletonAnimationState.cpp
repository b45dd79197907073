/*
 * Keeps the play position, queue and crossfade of each track and turns them into a pose.
 * setAnimation and addAnimation fill tracks, update moves time on and hands over to queued
 * entries, and apply reads the result without changing it. Each switch of animation goes through
 * start, which decides whether the old entry lives on as the source of a crossfade. Completions
 * are gathered while the tracks advance and delivered once all of them are done, so listeners can
 * call back into the state.
 */
#include "engine/skeleton/SkeletonAnimationState.h"

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Negative, NaN and infinite lengths of time count as none.
float nonNegative(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

} // namespace

// With no data in a release build the state still works, but lookUp then finds no animation and
// nothing can be started.
SkeletonAnimationState::SkeletonAnimationState(SkeletonData* skeletonData) : data(skeletonData) {
    assert(skeletonData && "SkeletonAnimationState needs skeleton data");
}

SkeletonAnimationState::Track* SkeletonAnimationState::trackAt(int track, bool create) {
    assert(track >= 0 && track < kMaxTracks && "skeleton track index out of range");
    if (track < 0 || track >= kMaxTracks) {
        logWarning("skeleton %s: track %d is out of range", data ? data->getName().c_str() : "?", track);
        return nullptr;
    }
    if (static_cast<size_t>(track) >= tracks.size()) {
        if (!create) {
            return nullptr;
        }
        // Growing the vector can move the tracks, so a Track pointer or reference must not be kept
        // across a call that may create one.
        tracks.resize(static_cast<size_t>(track) + 1);
    }
    return &tracks[static_cast<size_t>(track)];
}

const SkeletonAnimationState::Track* SkeletonAnimationState::trackAt(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks.size()) {
        return nullptr;
    }
    return &tracks[static_cast<size_t>(track)];
}

const SkeletonAnimation* SkeletonAnimationState::lookUp(std::string_view name) const {
    if (!data) {
        return nullptr;
    }
    const SkeletonAnimation* animation = data->findAnimation(name);
    if (!animation) {
        data->reportMissingAnimation(name);
    }
    return animation;
}

// Makes the entry current from its beginning. A switch during a crossfade drops the older source:
// the entry playing until now becomes the one to fade from. The queue is left to the caller.
void SkeletonAnimationState::start(Track& track, Entry entry) {
    entry.mixDuration = 0;
    track.hasPrevious = false;
    if (track.hasCurrent) {
        // The mix must be looked up before track.current is overwritten, as it depends on both
        // names.
        entry.mixDuration = getMix(track.current.animation->getName(), entry.animation->getName());
        if (entry.mixDuration > 0) {
            track.previous = track.current;
            track.hasPrevious = true;
            track.mixTime = 0;
        }
    }
    track.current = entry;
    track.hasCurrent = true;
    // The new entry begins at time 0, so whatever is queued behind it starts waiting at 0 too.
    track.queueBase = 0;
}

bool SkeletonAnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const SkeletonAnimation* animation = lookUp(name);
    // The name is resolved first, so an unknown one neither creates a track nor touches its queue.
    Track* target = animation ? trackAt(track, true) : nullptr;
    if (!target) {
        return false;
    }
    target->queue.clear();
    Entry entry;
    entry.animation = animation;
    entry.loop = loop;
    start(*target, entry);
    return true;
}

bool SkeletonAnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    const SkeletonAnimation* animation = lookUp(name);
    Track* target = animation ? trackAt(track, true) : nullptr;
    if (!target) {
        return false;
    }
    Entry entry;
    entry.animation = animation;
    entry.loop = loop;
    entry.delay = nonNegative(delay);
    if (!target->hasCurrent) {
        start(*target, entry);
        return true;
    }
    // Only the front entry's wait is measured from here. Later entries get their base when start
    // resets it to 0.
    if (target->queue.empty()) {
        target->queueBase = target->current.time;
    }
    target->queue.push_back(entry);
    return true;
}

void SkeletonAnimationState::setMix(std::string_view from, std::string_view to, float duration) {
    if (!lookUp(from) || !lookUp(to)) {
        return;
    }
    // The pair is directional: a mix from one animation to another says nothing about the way
    // back. A stored 0 still counts as found and gives a hard cut in spite of a longer default.
    mixes[{std::string(from), std::string(to)}] = nonNegative(duration);
}

void SkeletonAnimationState::setDefaultMix(float duration) {
    defaultMix = nonNegative(duration);
}

float SkeletonAnimationState::getMix(std::string_view from, std::string_view to) const {
    auto found = mixes.find({std::string(from), std::string(to)});
    return found == mixes.end() ? defaultMix : found->second;
}

void SkeletonAnimationState::setTimeScale(float scale) {
    timeScale = nonNegative(scale);
}

void SkeletonAnimationState::clearTracks() {
    for (size_t i = 0; i < tracks.size(); ++i) {
        clearTrack(static_cast<int>(i));
    }
}

void SkeletonAnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks.size()) {
        return;
    }
    Track& target = tracks[static_cast<size_t>(track)];
    // The listener belongs to the track and not to what plays on it, so it is carried over the
    // reset. Entries cleared this way report no completion.
    CompletionListener listener = std::move(target.listener);
    target = Track();
    target.listener = std::move(listener);
}

void SkeletonAnimationState::update(float dt) {
    float scaled = nonNegative(dt) * timeScale;
    // Two finite factors can still overflow to infinity. A step of zero, as with a frozen time
    // scale, hands over nothing and reports nothing.
    if (!std::isfinite(scaled) || scaled <= 0) {
        return;
    }
    std::vector<Completion> completions;
    for (size_t i = 0; i < tracks.size(); ++i) {
        advance(static_cast<int>(i), tracks[i], scaled, completions);
    }
    // Listeners may start animations or release this state's owner: from here on only the local
    // copies are touched.
    for (const Completion& completion : completions) {
        if (completion.listener) {
            completion.listener(completion.track, completion.animation, completion.loopCount);
        }
    }
}

// Moves one track on by an already scaled step: the running crossfade first, then the current
// entry and its completions, then as many queued entries as fall due within the step.
void SkeletonAnimationState::advance(int index, Track& track, float dt,
                                     std::vector<Completion>& completions) {
    if (!track.hasCurrent) {
        return;
    }
    if (track.hasPrevious) {
        track.previous.time += dt;
        track.mixTime += dt;
        if (track.mixTime >= track.current.mixDuration) {
            track.hasPrevious = false;
        }
    }
    // Kept to tell how much of this step lies after a hand-over.
    float before = track.current.time;
    track.current.time += dt;
    reportCompletions(index, track, completions);

    // Hand over to queued entries whose time has come; the time past the hand-over carries on into
    // the next entry, so a chain keeps its rhythm whatever the frame length.
    while (!track.queue.empty()) {
        const Entry& current = track.current;
        const Entry& next = track.queue.front();
        float duration = current.animation->getDuration();
        float startAt = duration;
        if (next.delay > 0) {
            startAt = next.delay;
        } else if (current.loop && duration > 0) {
            // Waits for the end of the loop that was running when the entry was queued. With a
            // duration of 2 and a base of 4.5 that is (2 + 1) * 2 = 6.
            startAt = (std::floor(track.queueBase / duration) + 1) * duration;
        }
        if (current.time < startAt) {
            break;
        }
        // Going from 1.9 to 2.1 with a start at 2 leaves 0.1. If the start was already past when
        // the entry was queued, `before` is the later of the two, so the new entry never gets more
        // than this step.
        float leftover = current.time - std::max(startAt, before);
        // Copied out because pop_front destroys the element that `next` refers to.
        Entry entry = next;
        track.queue.pop_front();
        start(track, entry);
        // start set the mix time to 0, but the crossfade began at the hand-over and is as old as
        // the new entry. A mix shorter than the leftover is over at once.
        if (track.hasPrevious) {
            track.mixTime = leftover;
            if (track.mixTime >= track.current.mixDuration) {
                track.hasPrevious = false;
            }
        }
        track.current.time = leftover;
        before = 0;
        reportCompletions(index, track, completions);
    }
}

// Compares the plays finished so far with those already reported. A step across several loops
// gives one completion with the latest count: with a duration of 1, going from 0.9 to 3.2 reports
// 3 once.
void SkeletonAnimationState::reportCompletions(int index, Track& track,
                                               std::vector<Completion>& completions) {
    Entry& entry = track.current;
    float duration = entry.animation->getDuration();
    int done = 0;
    if (duration <= 0) {
        done = 1; // nothing to play: done at once, and only once
    } else if (entry.loop) {
        // The cap keeps the conversion within the range of int.
        done = static_cast<int>(std::min(std::floor(entry.time / duration), 1e9f));
    } else {
        done = entry.time >= duration ? 1 : 0;
    }
    if (done > entry.completions) {
        entry.completions = done;
        // Listener and name are copied, so replacing the listener in a callback does not affect
        // completions already gathered.
        completions.push_back({track.listener, index, entry.animation->getName(), done});
    }
}

void SkeletonAnimationState::apply(SkeletonPose& pose) const {
    for (const Track& track : tracks) {
        if (!track.hasCurrent) {
            continue;
        }
        const Entry& current = track.current;
        if (track.hasPrevious && current.mixDuration > 0) {
            // Crossfade: the old animation's pose, then the new one blended over it.
            track.previous.animation->apply(pose, track.previous.time, track.previous.loop, 1);
            // With a mix of 0.4 seconds, 0.1 seconds in gives an alpha of 0.25.
            float alpha = std::min(1.0f, track.mixTime / current.mixDuration);
            current.animation->apply(pose, current.time, current.loop, alpha);
        } else {
            current.animation->apply(pose, current.time, current.loop, 1);
        }
    }
}

std::string SkeletonAnimationState::getCurrentAnimationName(int track) const {
    const Track* target = trackAt(track);
    return target && target->hasCurrent ? target->current.animation->getName() : std::string();
}

float SkeletonAnimationState::getTrackTime(int track) const {
    const Track* target = trackAt(track);
    return target && target->hasCurrent ? target->current.time : 0;
}

bool SkeletonAnimationState::isPlaying(int track) const {
    const Track* target = trackAt(track);
    if (!target || !target->hasCurrent) {
        return false;
    }
    // A looping entry counts as playing for as long as it is the track's current one.
    return target->current.loop || target->current.time < target->current.animation->getDuration();
}

void SkeletonAnimationState::setCompletionListener(int track, CompletionListener listener) {
    // Creates the track if needed, so a listener can be set before anything plays there.
    if (Track* target = trackAt(track, true)) {
        target->listener = std::move(listener);
    }
}

} // namespace engine
