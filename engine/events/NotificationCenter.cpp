/*
 * Keeps a list of subscriptions and calls the matching ones when a name is posted. Removal only
 * marks an entry, and compact erases the marked ones once no post is running, so indexes stay
 * valid while callbacks change the list. postDepth counts nested posts.
 */
#include "engine/events/NotificationCenter.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserver(Ref* target, const std::string& name, std::function<void(Ref*)> callback,
                                     Ref* filterObject) {
    for (const auto& o : observers) {
        // A repeated subscription keeps the first callback and filter, even if the new ones
        // differ. A removed entry does not count, so a target can subscribe again within the same
        // post.
        if (!o.removed && o.target == target && o.name == name) {
            return; // already subscribed
        }
    }
    observers.push_back({target, name, std::move(callback), filterObject, false});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : observers) {
        if (o.target == target && o.name == name) {
            o.removed = true;
        }
    }
    if (postDepth == 0) {
        compact();
    }
}

void NotificationCenter::removeAllObservers(Ref* target) {
    for (auto& o : observers) {
        if (o.target == target) {
            o.removed = true;
        }
    }
    if (postDepth == 0) {
        compact();
    }
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++postDepth;
    // Observers added by a callback land beyond this count and first hear a later post, including
    // one nested in this one.
    const size_t count = observers.size();
    for (size_t i = 0; i < count && i < observers.size(); ++i) {
        if (observers[i].removed || observers[i].name != name) {
            continue;
        }
        // A post with a null object reaches only the observers without a filter.
        if (observers[i].filter && observers[i].filter != object) {
            continue;
        }
        // Called through a copy, because the callback may add observers and make the vector
        // reallocate, moving the stored function while it runs.
        auto callback = observers[i].callback;
        callback(object);
    }
    --postDepth;
    if (postDepth == 0) {
        compact();
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(observers.begin(), observers.end(),
                                             [&](const Observer& o) { return !o.removed && o.name == name; }));
}

void NotificationCenter::compact() {
    observers.erase(std::remove_if(observers.begin(), observers.end(), [](const Observer& o) { return o.removed; }),
                    observers.end());
}

} // namespace engine
