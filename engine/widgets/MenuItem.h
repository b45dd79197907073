#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Selectors.h"

#include <functional>

namespace engine {

// Something a menu can press: enabled and selected states, a callback, and the press and release
// hooks the menu calls as a finger goes down on it, leaves it or lifts off. Anchor (0.5, 0.5).
//
// The callback is a member function of a target object (called with the item as its argument) or
// a plain function. The target is retained while the item is part of the running scene and while
// the callback runs, so it cannot vanish under a tap. It is not retained outside the running scene:
// the usual target is the screen that owns the item, and holding it there would keep both alive
// forever.
class MenuItem : public Node {
public:
    static MenuItem* create();
    template <class T, class U, class N>
    static MenuItem* create(T* target, void (U::*selector)(N*)) {
        MenuItem* item = create();
        if (item) {
            item->setTarget(target, selector);
        }
        return item;
    }
    static MenuItem* create(std::function<void(Node*)> callback);
    bool init() override;

    // Calls the callback with this item, when the item is enabled.
    virtual void activate();
    // Press hook: a finger went down on the item (or moved onto it).
    virtual void selected();
    // Release hook: the finger left the item, lifted off or was cancelled.
    virtual void unselected();
    bool isSelected() const { return selectedState; }
    // A disabled item is skipped by the menu's hit test and its activate() does nothing.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }

    // The item's box in its parent's space (scale and rotation included).
    Rect rect() const { return boundingBox(); }

    template <class T, class U, class N>
    void setTarget(T* target, void (U::*selector)(N*)) {
        U* self = target;
        setCallback(self, [self, selector](Node* sender) { (self->*selector)(static_cast<N*>(sender)); });
    }
    void setCallback(std::function<void(Node*)> callback) { setCallback(nullptr, std::move(callback)); }
    // The callback with the object it works on, which the item keeps alive while it is running.
    void setCallback(Ref* owner, std::function<void(Node*)> function);
    // Drops the callback and the target.
    void clearCallback() { setCallback(nullptr, nullptr); }
    Ref* getTarget() const { return target; }

    void onEnter() override;
    void onExit() override;

protected:
    MenuItem() = default;

private:
    bool enabled = true;                 // takes touches and activates
    bool selectedState = false;          // between the press and release hooks
    std::function<void(Node*)> callback; // what activate() calls
    Ref* target = nullptr;               // the callback's object, if any
    RefPtr<Ref> heldTarget;              // `target`, retained while the item is running
};

} // namespace engine
