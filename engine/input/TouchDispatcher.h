#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

#include <climits>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class Ref;
class Touch;
class TouchDelegate;

// Delivers touches to targeted handlers.
//
// Handlers are asked in order of priority, lowest number first; among equal priorities the most
// recently registered is asked first. A handler that claims a touch (onTouchBegan returns true)
// receives its moves and end; if it swallows, handlers after it never see that touch.
//
// Handlers may be added or removed from inside a handler: a removed handler is not called again,
// not even for the touch being dispatched; an added one takes part from the next touch event.
// Handlers that are engine objects are retained while registered.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;
    // When off, touches are dropped (the host keeps sending them).
    void setDispatchEvents(bool enabled) { dispatchEvents = enabled; }
    bool isDispatchEvents() const { return dispatchEvents; }

    // Host entry points, in world points. Unknown ids on move/end are ignored; a second began for a
    // finger that is down ends the old touch as cancelled first.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Cancels every touch that is down (the app went to the background).
    void cancelAllTouches();

    // Registered handlers in the order they are asked (for tests and diagnostics).
    std::vector<TouchDelegate*> orderedDelegates() const;

private:
    struct Handler;
    enum class Phase { Moved, Ended, Cancelled };

    void dispatchBegan(Touch* touch);
    void dispatchFollowUp(Touch* touch, Phase phase);
    void applyPending();

    std::vector<std::shared_ptr<Handler>> handlers; // asking order
    std::vector<std::shared_ptr<Handler>> toAdd;    // registered during a dispatch
    std::map<int, RefPtr<Touch>> activeTouches;     // fingers that are down, by id
    int dispatchDepth = 0;                          // > 0 while handlers are being called
    bool dispatchEvents = true;
};

} // namespace engine
