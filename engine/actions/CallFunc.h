#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/RefPtr.h"

#include <functional>

namespace engine {

class Node;

// Call-back actions. The member-function forms retain their target object while the action
// exists, so the callback can never reach a deleted object.

// Calls a function with no argument.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    template <class T, class U>
    static CallFunc* create(T* object, void (U::*selector)()) {
        U* self = object;
        return create(self, [self, selector]() { (self->*selector)(); });
    }
    // A function that keeps `keep` alive while the action exists (the object whose part it calls).
    static CallFunc* create(Ref* keep, std::function<void()> callback);
    void update(float t) override;

private:
    CallFunc() = default;

    std::function<void()> callback; // what to call
    RefPtr<Ref> callbackTarget;     // kept alive for the callback
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    template <class T, class U, class N>
    static CallFuncN* create(T* object, void (U::*selector)(N*)) {
        U* self = object;
        return create(self, [self, selector](Node* node) { (self->*selector)(static_cast<N*>(node)); });
    }
    // A function that keeps `keep` alive while the action exists (the object whose part it calls).
    static CallFuncN* create(Ref* keep, std::function<void(Node*)> callback);
    void update(float t) override;

private:
    CallFuncN() = default;

    std::function<void(Node*)> callback; // what to call
    RefPtr<Ref> callbackTarget;          // kept alive for the callback
};

// Calls a function with an object given at creation (retained by the action).
class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(std::function<void(Ref*)> callback, Ref* object);
    template <class T, class U, class A>
    static CallFuncO* create(T* target, void (U::*selector)(A*), Ref* object) {
        U* self = target;
        return create(self, [self, selector](Ref* o) { (self->*selector)(static_cast<A*>(o)); }, object);
    }
    // A function that keeps `keep` alive while the action exists (the object whose part it calls).
    static CallFuncO* create(Ref* keep, std::function<void(Ref*)> callback, Ref* object);
    void update(float t) override;

private:
    CallFuncO() = default;

    std::function<void(Ref*)> callback; // what to call
    RefPtr<Ref> callbackTarget;         // kept alive for the callback
    RefPtr<Ref> object;                 // the argument
};

// Calls a function with the node the action runs on and an object given at creation.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, Ref*)> callback, Ref* object);
    template <class T, class U, class N, class A>
    static CallFuncND* create(T* target, void (U::*selector)(N*, A*), Ref* object) {
        U* self = target;
        return create(
            self, [self, selector](Node* n, Ref* o) { (self->*selector)(static_cast<N*>(n), static_cast<A*>(o)); },
            object);
    }
    // A function that keeps `keep` alive while the action exists (the object whose part it calls).
    static CallFuncND* create(Ref* keep, std::function<void(Node*, Ref*)> callback, Ref* object);
    void update(float t) override;

private:
    CallFuncND() = default;

    std::function<void(Node*, Ref*)> callback; // what to call
    RefPtr<Ref> callbackTarget;                // kept alive for the callback
    RefPtr<Ref> object;                        // the argument
};

} // namespace engine
