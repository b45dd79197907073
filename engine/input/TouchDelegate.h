#pragma once

namespace engine {

class Touch;

// Receives touches from the touch dispatcher. A handler that returns true from onTouchBegan claims
// the touch and then receives its moves and its end (or cancellation).
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

} // namespace engine
