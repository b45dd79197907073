/*
 * Routes each touch from the host to the registered handlers. A began event creates a Touch,
 * stores it by id and offers it to the handlers in order; one that claims it records the touch,
 * and later moves, ends and cancels go only to handlers holding that claim. All of this shares
 * dispatchDepth: while it is above zero, additions wait in toAdd and removals only set a flag, and
 * the outermost dispatch settles both through applyPending when it finishes.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

#include <algorithm>
#include <cassert>
#include <set>

namespace engine {

struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    RefPtr<Ref> owner;          // the delegate as an engine object, kept alive while registered
    int priority = 0;
    bool swallows = false;
    bool removed = false;       // unregistered; skipped and erased after the dispatch
    std::set<const Touch*> claimed; // touches this handler claimed
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    dispatchDepth = 0;
    handlers.clear();
    toAdd.clear();
    activeTouches.clear();
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    assert(delegate && "addTargetedDelegate: delegate is null");
    if (!delegate) {
        return;
    }
    // Removed entries do not count, so a delegate removed and added again within one dispatch gets
    // a fresh handler while the old one waits to be erased.
    auto alreadyThere = [&](const std::vector<std::shared_ptr<Handler>>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& h) { return h->delegate == delegate && !h->removed; });
    };
    if (alreadyThere(handlers) || alreadyThere(toAdd)) {
        return; // registering twice keeps the first registration
    }
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    // The cast gives null for a delegate that is not a Ref. Such a delegate is not kept alive here
    // and must be removed before it is destroyed.
    handler->owner = dynamic_cast<Ref*>(delegate);
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    // Waiting in toAdd hides the handler even from a nested dispatch, which copies only
    // `handlers`.
    if (dispatchDepth > 0) {
        toAdd.push_back(std::move(handler));
        return;
    }
    // In front of every handler of the same priority, behind those with a lower number.
    auto it = std::find_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h->priority >= priority; });
    // With priorities 0, 5, 5 in the list, a new 5 lands at index 1, ahead of both older ones.
    handlers.insert(it, std::move(handler));
}

// Sets a flag instead of erasing, because a running dispatch may hold the same Handler in its
// snapshot and must see that it is gone. A delegate that was not registered matches nothing.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto* list : {&handlers, &toAdd}) {
        for (auto& h : *list) {
            if (h->delegate == delegate) {
                h->removed = true;
            }
        }
    }
    if (dispatchDepth == 0) {
        applyPending();
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&handlers, &toAdd}) {
        for (auto& h : *list) {
            h->removed = true;
        }
    }
    if (dispatchDepth == 0) {
        applyPending();
    }
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto& h : handlers) {
        if (h->delegate == delegate && !h->removed) {
            h->priority = priority;
        }
    }
    if (dispatchDepth == 0) {
        // Stability matters for ties: with A at 1 and B at 5, raising A to 5 leaves A ahead of B.
        std::stable_sort(handlers.begin(), handlers.end(),
                         [](const auto& a, const auto& b) { return a->priority < b->priority; });
    }
}

// A handler still waiting in toAdd counts as registered, although orderedDelegates does not list
// it yet.
bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    for (auto* list : {&handlers, &toAdd}) {
        for (auto& h : *list) {
            if (h->delegate == delegate && !h->removed) {
                return true;
            }
        }
    }
    return false;
}

std::vector<TouchDelegate*> TouchDispatcher::orderedDelegates() const {
    std::vector<TouchDelegate*> result;
    for (auto& h : handlers) {
        if (!h->removed) {
            result.push_back(h->delegate);
        }
    }
    return result;
}

void TouchDispatcher::applyPending() {
    // Release removed handlers only after the list is consistent: a release may destroy a layer
    // whose destructor comes back here.
    std::vector<std::shared_ptr<Handler>> dropped;
    for (auto* list : {&handlers, &toAdd}) {
        auto it = std::stable_partition(list->begin(), list->end(), [](const auto& h) { return !h->removed; });
        // The pointers are copied before the erase, so no handler is destroyed while its list is
        // being changed.
        dropped.insert(dropped.end(), it, list->end());
        list->erase(it, list->end());
    }
    std::vector<std::shared_ptr<Handler>> added;
    added.swap(toAdd);
    for (auto& handler : added) {
        int priority = handler->priority;
        auto it = std::find_if(handlers.begin(), handlers.end(),
                               [&](const auto& h) { return h->priority >= priority; });
        // Going in one by one in registration order, each ahead of its equals, the last one
        // registered is asked first, just as it would be outside a dispatch.
        handlers.insert(it, std::move(handler));
    }
    dropped.clear();
}

void TouchDispatcher::dispatchBegan(Touch* touch) {
    ++dispatchDepth;
    std::vector<std::shared_ptr<Handler>> snapshot = handlers;
    for (auto& handler : snapshot) {
        if (handler->removed) {
            continue;
        }
        RefPtr<Ref> keep = handler->owner;
        bool claimed = handler->delegate->onTouchBegan(touch);
        // A handler that was unregistered during its own callback gets no claim, and the touch
        // goes on to the next handler even if this one swallows.
        if (claimed && !handler->removed) {
            handler->claimed.insert(touch);
            if (handler->swallows) {
                break;
            }
        }
    }
    --dispatchDepth;
    if (dispatchDepth == 0) {
        applyPending();
    }
}

void TouchDispatcher::dispatchFollowUp(Touch* touch, Phase phase) {
    ++dispatchDepth;
    std::vector<std::shared_ptr<Handler>> snapshot = handlers;
    for (auto& handler : snapshot) {
        if (handler->removed || handler->claimed.count(touch) == 0) {
            continue;
        }
        RefPtr<Ref> keep = handler->owner;
        // An end or cancel finishes the claim; a move leaves it in place for the next event.
        if (phase != Phase::Moved) {
            handler->claimed.erase(touch);
        }
        switch (phase) {
        case Phase::Moved:
            handler->delegate->onTouchMoved(touch);
            break;
        case Phase::Ended:
            handler->delegate->onTouchEnded(touch);
            break;
        case Phase::Cancelled:
            handler->delegate->onTouchCancelled(touch);
            break;
        }
        if (handler->swallows) {
            break;
        }
    }
    --dispatchDepth;
    if (dispatchDepth == 0) {
        applyPending();
    }
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    if (activeTouches.count(id)) {
        touchCancelled(id, location);
    }
    RefPtr<Touch> touch(Touch::create(id, location));
    // Recorded even while events are off. Nobody claims such a touch, so its later moves and end
    // reach no handler, even if events are turned on meanwhile.
    activeTouches[id] = touch;
    if (dispatchEvents) {
        dispatchBegan(touch.get());
    }
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) {
    auto it = activeTouches.find(id);
    if (it == activeTouches.end()) {
        return;
    }
    // This reference keeps the Touch alive if a handler ends or cancels the same id from its
    // callback, which erases the map entry.
    RefPtr<Touch> touch = it->second;
    touch->moveTo(location);
    if (dispatchEvents) {
        dispatchFollowUp(touch.get(), Phase::Moved);
    }
}

void TouchDispatcher::touchEnded(int id, const Vec2& location) {
    auto it = activeTouches.find(id);
    if (it == activeTouches.end()) {
        return;
    }
    RefPtr<Touch> touch = it->second;
    // Erased before the dispatch, so a handler that calls cancelAllTouches, or begins a touch with
    // this id, does not finish this one twice.
    activeTouches.erase(it);
    touch->moveTo(location);
    if (dispatchEvents) {
        dispatchFollowUp(touch.get(), Phase::Ended);
    }
    // With events off no dispatch ran and the claims are still set. They are bare addresses, so
    // they must go before a later Touch can be allocated at the same place.
    for (auto& h : handlers) {
        h->claimed.erase(touch.get());
    }
}

void TouchDispatcher::touchCancelled(int id, const Vec2& location) {
    auto it = activeTouches.find(id);
    if (it == activeTouches.end()) {
        return;
    }
    RefPtr<Touch> touch = it->second;
    activeTouches.erase(it);
    touch->moveTo(location);
    if (dispatchEvents) {
        dispatchFollowUp(touch.get(), Phase::Cancelled);
    }
    for (auto& h : handlers) {
        h->claimed.erase(touch.get());
    }
}

void TouchDispatcher::cancelAllTouches() {
    // touchCancelled takes its entry out of the map before calling handlers, so starting from
    // begin() each time avoids holding an iterator across callbacks that may change the map.
    while (!activeTouches.empty()) {
        auto it = activeTouches.begin();
        touchCancelled(it->first, it->second->getLocation());
    }
}

} // namespace engine
