#include "engine/scheduler/Scheduler.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// Tolerance for comparing accumulated step times with intervals: far below one frame, far above
// the rounding of summed 1/60 s steps.
constexpr double kTimeEpsilon = 1e-6;
// A timer fires at most this often in one step, so a huge step cannot spin for ever.
constexpr int kMaxFiresPerStep = 64;
} // namespace

struct Scheduler::Timer {
    SelSchedule selector = nullptr;     // member-function callback, or
    int key = 0;                        // key of a function callback
    std::function<void(float)> function; // function callback
    double interval = 0;                // seconds between calls, 0 = every step
    double delay = 0;                   // seconds before the first call
    bool useDelay = false;              // still waiting for the delay
    bool forever = true;                // repeat until unscheduled
    unsigned repeat = 0;                // extra calls after the first
    unsigned timesExecuted = 0;         // calls made
    double elapsed = 0;                 // time since the last call (or since scheduling)
    bool dead = false;                  // unscheduled; erased at compaction
    uint64_t freshIn = 0;               // the step it was scheduled in (0: none), skipped by that step
};

struct Scheduler::TargetTimers {
    Ref* target = nullptr;                      // not retained; nodes unschedule in their destructor
    std::vector<std::unique_ptr<Timer>> timers; // in the order added
    bool paused = false;
    bool dead = false;
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    int priority = 0;
    std::function<void(float)> callback; // set once: never reassigned while the entry lives
    bool paused = false;
    bool dead = false;
    uint64_t freshIn = 0;                // the step it was scheduled in (0: none), skipped by that step
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetTimers* Scheduler::findTimers(const Ref* target) const {
    auto it = targetIndex.find(target);
    return it == targetIndex.end() ? nullptr : it->second;
}

Scheduler::TargetTimers& Scheduler::timersFor(Ref* target, bool paused) {
    if (TargetTimers* existing = findTimers(target)) {
        return *existing;
    }
    auto entry = std::make_unique<TargetTimers>();
    entry->target = target;
    entry->paused = paused;
    TargetTimers& ref = *entry;
    targets.push_back(std::move(entry));
    targetIndex[target] = &ref;
    return ref;
}

void Scheduler::addTimer(Ref* target, std::unique_ptr<Timer> timer, bool paused) {
    timer->freshIn = updating ? stepCount : 0;
    TargetTimers& owner = timersFor(target, paused);
    owner.timers.push_back(std::move(timer));
}

static void configure(double interval, unsigned repeat, double delay, double& outInterval, unsigned& outRepeat,
                      double& outDelay, bool& outUseDelay, bool& outForever) {
    outInterval = interval > 0 ? interval : 0;
    outRepeat = repeat;
    outForever = repeat == kRepeatForever;
    outDelay = delay > 0 ? delay : 0;
    outUseDelay = delay > 0;
}

void Scheduler::schedule(Ref* target, SelSchedule selector, float interval, unsigned repeat, float delay,
                         bool paused) {
    assert(target && selector && "schedule: target and selector are required");
    if (!target || !selector) {
        return;
    }
    if (TargetTimers* owner = findTimers(target)) {
        for (auto& t : owner->timers) {
            if (!t->dead && t->selector == selector) {
                configure(interval, repeat, delay, t->interval, t->repeat, t->delay, t->useDelay, t->forever);
                return;
            }
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->selector = selector;
    configure(interval, repeat, delay, timer->interval, timer->repeat, timer->delay, timer->useDelay, timer->forever);
    addTimer(target, std::move(timer), paused);
}

void Scheduler::schedule(Ref* target, int key, std::function<void(float)> callback, float interval, unsigned repeat,
                         float delay, bool paused) {
    assert(target && callback && "schedule: target and callback are required");
    if (!target || !callback) {
        return;
    }
    if (TargetTimers* owner = findTimers(target)) {
        for (auto& t : owner->timers) {
            if (!t->dead && !t->selector && t->key == key) {
                t->function = std::move(callback);
                configure(interval, repeat, delay, t->interval, t->repeat, t->delay, t->useDelay, t->forever);
                return;
            }
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->function = std::move(callback);
    configure(interval, repeat, delay, timer->interval, timer->repeat, timer->delay, timer->useDelay, timer->forever);
    addTimer(target, std::move(timer), paused);
}

void Scheduler::unschedule(Ref* target, SelSchedule selector) {
    if (TargetTimers* owner = findTimers(target)) {
        for (auto& t : owner->timers) {
            if (!t->dead && t->selector == selector) {
                t->dead = true;
                needsCompaction = true;
            }
        }
    }
    if (!updating) {
        compact();
    }
}

void Scheduler::unschedule(Ref* target, int key) {
    if (TargetTimers* owner = findTimers(target)) {
        for (auto& t : owner->timers) {
            if (!t->dead && !t->selector && t->key == key) {
                t->dead = true;
                needsCompaction = true;
            }
        }
    }
    if (!updating) {
        compact();
    }
}

bool Scheduler::isScheduled(const Ref* target, SelSchedule selector) const {
    if (TargetTimers* owner = findTimers(target)) {
        for (auto& t : owner->timers) {
            if (!t->dead && t->selector == selector) {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback) {
    if (updateIndex.count(target)) {
        return; // one update callback per target, as registered first
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    entry->callback = std::move(callback);
    entry->freshIn = updating ? stepCount : 0;
    updateIndex[target] = entry.get();
    auto it = std::upper_bound(updates.begin(), updates.end(), priority,
                               [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    updates.insert(it, std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = updateIndex.find(target);
    if (it != updateIndex.end()) {
        it->second->dead = true;
        updateIndex.erase(it);
        needsCompaction = true;
    }
    if (!updating) {
        compact();
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (TargetTimers* owner = findTimers(target)) {
        for (auto& t : owner->timers) {
            t->dead = true;
        }
        owner->dead = true;
        targetIndex.erase(target);
        needsCompaction = true;
    }
    unscheduleUpdate(target);
    if (!updating) {
        compact();
    }
}

void Scheduler::unscheduleAll() {
    for (auto& owner : targets) {
        for (auto& t : owner->timers) {
            t->dead = true;
        }
        owner->dead = true;
    }
    targetIndex.clear();
    for (auto& u : updates) {
        u->dead = true;
    }
    updateIndex.clear();
    needsCompaction = true;
    if (!updating) {
        compact();
    }
}

Scheduler::UpdateEntry* Scheduler::findUpdate(const Ref* target) const {
    auto it = updateIndex.find(target);
    return it == updateIndex.end() ? nullptr : it->second;
}

void Scheduler::pauseTarget(Ref* target) {
    if (TargetTimers* owner = findTimers(target)) {
        owner->paused = true;
    }
    if (UpdateEntry* entry = findUpdate(target)) {
        entry->paused = true;
    }
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetTimers* owner = findTimers(target)) {
        owner->paused = false;
    }
    if (UpdateEntry* entry = findUpdate(target)) {
        entry->paused = false;
    }
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    if (TargetTimers* owner = findTimers(target)) {
        return owner->paused;
    }
    if (UpdateEntry* entry = findUpdate(target)) {
        return entry->paused;
    }
    return false;
}

void Scheduler::runTimer(TargetTimers& owner, Timer& timer, double dt) {
    auto fire = [&](float arg) {
        // The callback may release the last reference to its target; keep it alive meanwhile.
        Ref* target = owner.target;
        target->retain();
        ++timer.timesExecuted;
        if (timer.selector) {
            (target->*timer.selector)(arg);
        } else {
            auto callback = timer.function; // the timer may be rescheduled from inside
            callback(arg);
        }
        target->release();
    };
    auto finished = [&]() { return !timer.forever && timer.timesExecuted > timer.repeat; };

    timer.elapsed += dt;
    if (timer.useDelay) {
        if (timer.elapsed + kTimeEpsilon < timer.delay) {
            return;
        }
        timer.useDelay = false;
        timer.elapsed -= timer.delay;
        fire(static_cast<float>(timer.delay));
        if (finished()) {
            timer.dead = true;
            needsCompaction = true;
        }
        // The delay's call is this step's call; the interval counts from the remainder.
        return;
    }
    if (timer.interval <= 0) {
        timer.elapsed = 0;
        fire(static_cast<float>(dt));
        if (finished()) {
            timer.dead = true;
            needsCompaction = true;
        }
        return;
    }
    for (int fires = 0; fires < kMaxFiresPerStep && timer.elapsed + kTimeEpsilon >= timer.interval; ++fires) {
        timer.elapsed -= timer.interval;
        if (timer.elapsed < 0) {
            timer.elapsed = 0;
        }
        fire(static_cast<float>(timer.interval));
        if (finished()) {
            timer.dead = true;
            needsCompaction = true;
            return;
        }
        if (timer.dead || owner.dead || owner.paused) {
            return;
        }
    }
}

void Scheduler::update(double dt) {
    assert(!updating && "Scheduler::update re-entered");
    updating = true;
    // Numbers this step, so fresh marks from earlier steps lapse without a pass to clear them.
    ++stepCount;

    for (size_t i = 0; i < updates.size(); ++i) {
        UpdateEntry* entry = updates[i].get();
        if (entry->dead || entry->paused || entry->freshIn == stepCount) {
            continue;
        }
        Ref* target = entry->target;
        target->retain();
        // Called in place: entries are not erased while updating and their callback never changes.
        entry->callback(static_cast<float>(dt));
        target->release();
        // A callback may register an update that sorts before this one; nothing is erased while
        // updating, so this entry can only have moved towards the end. Continue after it.
        while (updates[i].get() != entry) {
            ++i;
        }
    }

    const size_t targetCount = targets.size();
    for (size_t i = 0; i < targetCount; ++i) {
        TargetTimers* owner = targets[i].get();
        const size_t timerCount = owner->timers.size();
        for (size_t j = 0; j < timerCount; ++j) {
            if (owner->dead || owner->paused) {
                break;
            }
            Timer* timer = owner->timers[j].get();
            if (timer->dead || timer->freshIn == stepCount) {
                continue;
            }
            runTimer(*owner, *timer, dt);
        }
    }

    updating = false;
    compact();
}

void Scheduler::compact() {
    if (!needsCompaction) {
        return;
    }
    needsCompaction = false;
    updates.erase(std::remove_if(updates.begin(), updates.end(), [](const auto& u) { return u->dead; }),
                  updates.end());
    for (auto& owner : targets) {
        auto& timers = owner->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->dead; }),
                     timers.end());
        if (timers.empty() && !owner->dead) {
            // A target without timers forgets its paused state, as a fresh one would.
            owner->dead = true;
            auto it = targetIndex.find(owner->target);
            if (it != targetIndex.end() && it->second == owner.get()) {
                targetIndex.erase(it);
            }
        }
    }
    targets.erase(std::remove_if(targets.begin(), targets.end(), [](const auto& o) { return o->dead; }),
                  targets.end());
}

} // namespace engine
