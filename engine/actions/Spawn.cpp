/*
 * Runs all parts on one shared clock whose length is the longest part. Each update converts
 * overall progress to seconds, then to progress within each part, and skips parts that have
 * already finished.
 */
#include "engine/actions/Spawn.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        assert(action && "Spawn: null part");
        if (action) {
            spawn->parts.emplace_back(action);
            longest = std::max(longest, action->getDuration());
        }
    }
    spawn->initWithDuration(longest);
    spawn->autorelease();
    return spawn;
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Clears the flags for a fresh run; without this a restarted spawn would skip its parts.
    finished.assign(parts.size(), false);
    for (auto& part : parts) {
        part->startWithTarget(t);
    }
}

// Parts are stopped here and not when they finish, so a short part stays started until the whole
// spawn stops.
void Spawn::stop() {
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    RefPtr<Spawn> keepAlive(this);
    const double now = static_cast<double>(t) * duration;
    // One part's update may cancel the spawn or clear its target, in which case the later parts do
    // not run.
    for (size_t i = 0; i < parts.size() && !isCancelled() && target; ++i) {
        if (finished[i]) {
            continue;
        }
        double d = parts[i]->getDuration();
        // With a total of 4 seconds, t = 0.125 puts a 1-second part at 0.5. Zero-length parts
        // complete on the first update.
        double local = (d > 0 && t < 1) ? std::min(1.0, now / d) : 1.0;
        if (local + kTimeEpsilon >= 1) {
            local = 1;
            finished[i] = true;
        }
        parts[i]->update(static_cast<float>(local));
    }
}

FiniteTimeAction* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto& part : parts) {
        FiniteTimeAction* back = part->reverse();
        if (!back) {
            return nullptr;
        }
        reversed.push_back(back);
    }
    return Spawn::create(reversed);
}

} // namespace engine
