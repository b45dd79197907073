#pragma once

#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

// A node the size of the design area that can take touches and the back key. While it is part of
// the running scene and touch handling is on, it is registered with the touch dispatcher through
// registerWithTouchDispatcher (by default a targeted handler at the layer's touch priority that
// does not swallow); keypad handling registers it for the back key the same way.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority; }
    void setSwallowsTouches(bool swallows) { swallowsTouches = swallows; }
    bool isSwallowsTouches() const { return swallowsTouches; }
    // Override to register differently (another priority, swallowing).
    virtual void registerWithTouchDispatcher();
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer() = default;
    ~Layer() override;

private:
    void unregisterTouch();

    bool touchEnabled = false;    // wants touches
    bool keypadEnabled = false;   // wants the back key
    int touchPriority = 0;        // used by the default registration
    bool swallowsTouches = false; // used by the default registration
    bool touchRegistered = false; // currently registered with the dispatcher
};

} // namespace engine
