#pragma once

#include "engine/base/RefPtr.h"

#include <vector>

namespace engine {

class Ref;
class KeypadDelegate;

// Delivers the back and menu keys to every registered delegate, in registration order. Layers
// register while they are part of the running scene and keypad handling is enabled on them.
// Delegates may register or unregister from inside a key handler: a removed delegate is not called
// again, an added one hears the next key.
class KeypadDispatcher {
public:
    KeypadDispatcher();
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;

    void dispatchBackKey();
    void dispatchMenuKey();

private:
    struct Entry {
        KeypadDelegate* delegate = nullptr;
        RefPtr<Ref> owner; // kept alive while registered
        bool removed = false;
    };
    void dispatch(bool back);
    void compact();

    std::vector<Entry> entries; // registration order
    int dispatchDepth = 0;      // > 0 while delegates are being called
};

} // namespace engine
