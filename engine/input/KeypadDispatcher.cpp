/*
 * Calls the registered delegates for a back or menu key. Removal marks entries, and compact erases
 * them when the outermost dispatch has ended, so the loop's indexes survive handlers that register
 * or unregister. dispatchDepth tracks the nesting.
 */
#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Ref.h"
#include "engine/input/KeypadDelegate.h"

#include <algorithm>

namespace engine {

KeypadDispatcher::KeypadDispatcher() = default;
KeypadDispatcher::~KeypadDispatcher() = default;

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || isRegistered(delegate)) {
        return;
    }
    // The cast yields null for a delegate that is not a Ref; nothing is retained then, and such a
    // delegate must unregister before it is destroyed.
    entries.push_back({delegate, RefPtr<Ref>(dynamic_cast<Ref*>(delegate)), false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (auto& e : entries) {
        if (e.delegate == delegate) {
            e.removed = true;
        }
    }
    if (dispatchDepth == 0) {
        compact();
    }
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.delegate == delegate && !e.removed; });
}

void KeypadDispatcher::dispatchBackKey() { dispatch(true); }
void KeypadDispatcher::dispatchMenuKey() { dispatch(false); }

void KeypadDispatcher::dispatch(bool back) {
    ++dispatchDepth;
    // Fixes the range, so delegates added by a handler wait for the next dispatch.
    const size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        if (entries[i].removed) {
            continue;
        }
        // Copied out of the entry because a handler may add a delegate and reallocate the vector.
        KeypadDelegate* delegate = entries[i].delegate;
        RefPtr<Ref> keep = entries[i].owner;
        if (back) {
            delegate->onKeyBackClicked();
        } else {
            delegate->onKeyMenuClicked();
        }
    }
    --dispatchDepth;
    if (dispatchDepth == 0) {
        compact();
    }
}

void KeypadDispatcher::compact() {
    // Releasing an owner can run a destructor that calls back into removeDelegate. The dropped
    // entries are therefore moved aside and released only after entries is consistent again.
    std::vector<Entry> dropped;
    auto it = std::stable_partition(entries.begin(), entries.end(), [](const Entry& e) { return !e.removed; });
    std::move(it, entries.end(), std::back_inserter(dropped));
    entries.erase(it, entries.end());
    dropped.clear();
}

} // namespace engine
