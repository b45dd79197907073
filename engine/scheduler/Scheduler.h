#pragma once

#include "engine/scene/Selectors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// Runs scheduled callbacks as the director steps game time.
//
// Per step, in this order: the action manager's update (registered at the system priority), the
// per-frame update callbacks by priority (lower first, ties in registration order), then interval
// timers, target by target in the order the targets were first scheduled and, within a target, in
// the order the timers were added.
//
// Timers keep their remainder so they never drift: 60 steps of 1/60 s fire a 1.0 s timer exactly
// once. A timer scheduled during a step is first advanced by the next step. Callbacks may schedule
// and unschedule anything, their own timer included; a target stays alive while its callback runs.
//
// Pausing applies to the timers and update callback a target has at that moment; a target whose
// last timer went away forgets its paused state (new timers take the paused flag they are given).
// Pausing, resuming and unscheduling find a target's timers and its update callback through an
// index by target, so their cost does not grow with the number of other targets (a battle pauses
// and resumes units while hundreds of others run); the lists the steps walk keep their order.
class Scheduler {
public:
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls (target->*selector)(dt) every `interval` seconds (0 = every step), `repeat` + 1 times
    // (kRepeatForever = until unscheduled), the first time after `delay` seconds when delay > 0.
    // Scheduling the same selector again updates its interval, repeat and delay.
    void schedule(Ref* target, SelSchedule selector, float interval, unsigned repeat, float delay, bool paused);
    // The same for a function, identified by `key` within the target.
    void schedule(Ref* target, int key, std::function<void(float)> callback, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(Ref* target, SelSchedule selector);
    void unschedule(Ref* target, int key);
    bool isScheduled(const Ref* target, SelSchedule selector) const;

    // A callback every step, ordered by priority; one per target.
    void scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback);
    void unscheduleUpdate(Ref* target);

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Advances every callback by dt seconds of game time.
    void update(double dt);

private:
    struct Timer;
    struct TargetTimers;
    struct UpdateEntry;

    TargetTimers* findTimers(const Ref* target) const;
    UpdateEntry* findUpdate(const Ref* target) const;
    TargetTimers& timersFor(Ref* target, bool paused);
    void addTimer(Ref* target, std::unique_ptr<Timer> timer, bool paused);
    void runTimer(TargetTimers& owner, Timer& timer, double dt);
    void compact();

    std::vector<std::unique_ptr<TargetTimers>> targets;              // in first-scheduled order
    std::unordered_map<const Ref*, TargetTimers*> targetIndex;        // live entries of `targets`
    std::vector<std::unique_ptr<UpdateEntry>> updates;                // sorted by priority, stable
    std::unordered_map<const Ref*, UpdateEntry*> updateIndex;         // the live entry of `updates` per target
    bool updating = false;                                            // inside update(): defer erasure
    uint64_t stepCount = 0;                                           // steps begun, numbering fresh marks
    bool needsCompaction = false;                                     // dead entries are waiting
};

} // namespace engine
