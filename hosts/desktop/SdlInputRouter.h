#pragma once

#include <SDL.h>

#include "engine/base/Vec2.h"
#include "hosts/driver/HeadlessHost.h"

#include <cstdint>
#include <functional>
#include <map>

namespace engine {
class Director;
}

// Turns SDL input events into the director's input: the left mouse button and every finger are
// touches in frame pixels (y down), Escape and the Android Back key are the back key, and typing
// goes to the focused edit box (Backspace deletes there while a box has the focus and is the back
// key otherwise; Return submits). Window and lifecycle events are the host's business.
class SdlInputRouter {
public:
    // The touch id of the mouse; fingers get ids from kFirstFingerId up.
    static constexpr int kMouseTouchId = 1;
    static constexpr int kFirstFingerId = 2;

    // The director must outlive the router.
    explicit SdlInputRouter(engine::Director& director);

    // Frame pixels per window unit on each axis: mouse events come in window units, which a
    // high-DPI window has fewer of than pixels. 1 when they are the same.
    void setPixelsPerWindowUnit(float x, float y);

    // Delivers the event if it is input; false when it is not (the caller handles it).
    bool handleEvent(const SDL_Event& event);

    // Lifts every finger and the mouse (the window lost focus or the game went to the background).
    void cancelTouches();

    // Input given directly (the desktop's script verbs), the way the events give it: one phase of
    // a touch in frame pixels, or the back key.
    void touch(HeadlessHost::Input phase, int id, float frameX, float frameY);
    void backKey();
    // Told of every input the router gives, just before it is dispatched: touch points in world
    // coordinates, the back key with id 0 (a recorder). Empty for none.
    void setObserver(HeadlessHost::InputObserver observer) { inputObserver = std::move(observer); }

private:
    bool handleKey(const SDL_KeyboardEvent& key);
    int fingerId(SDL_FingerID finger, bool create);

    engine::Director& director;              // where input goes
    float pixelsPerUnitX = 1;                // window units to frame pixels
    float pixelsPerUnitY = 1;
    bool mouseDown = false;                  // the left button is pressed
    float mouseX = 0, mouseY = 0;            // its last position in frame pixels
    std::map<SDL_FingerID, int> fingers;     // fingers down and their touch ids
    std::map<int, SDL_FPoint> fingerAt;      // last frame position of each finger touch
    int nextFingerId = kFirstFingerId;       // ids are not reused within a run
    HeadlessHost::InputObserver inputObserver; // told of every input, may be empty
};
