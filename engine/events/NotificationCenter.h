#pragma once

#include "engine/base/RefPtr.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

// Named notifications. Observers are identified by their target object and name; posting calls
// every observer of the name whose filter object is null or the posted object. Observers may
// subscribe or unsubscribe from inside a callback (an unsubscribed one is not called again).
// Targets are not retained: an observer must remove itself before it is destroyed.
class NotificationCenter {
public:
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    void addObserver(Ref* target, const std::string& name, std::function<void(Ref* object)> callback,
                     Ref* filterObject = nullptr);
    template <class T, class U>
    void addObserver(T* target, void (U::*selector)(Ref*), const std::string& name, Ref* filterObject = nullptr) {
        U* self = target;
        addObserver(self, name, [self, selector](Ref* o) { (self->*selector)(o); }, filterObject);
    }
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        Ref* target = nullptr;
        std::string name;
        std::function<void(Ref*)> callback;
        Ref* filter = nullptr;
        bool removed = false;
    };
    void compact();

    std::vector<Observer> observers; // in subscription order
    int postDepth = 0;               // > 0 while callbacks run
};

} // namespace engine
