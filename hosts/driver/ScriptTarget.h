#pragma once

#include "engine/base/Vec2.h"

namespace engine {
class Director;
} // namespace engine

// What a script acts on: a host running the game, its director, and its ways of giving input as a
// player would (touches at world points, the back key) and of moving the app's clock. The headless
// host and the desktop host are both targets, so one script runs the same on either.
class ScriptTarget {
public:
    // The phases of a touch, and the back key.
    enum class Input { Began, Moved, Ended, Cancelled, Back };

    virtual ~ScriptTarget();

    virtual engine::Director& director() = 0;
    // One phase of a touch at a world point (or the back key, with id 0), dispatched now the way
    // the host's platform dispatches input.
    virtual void give(Input input, int id, const engine::Vec2& world) = 0;
    // A touch id no finger is using.
    virtual int freshTouchId() = 0;
    // The app's seconds clock and the time of day jump `seconds` on (a day passing).
    virtual void advanceClock(double seconds) = 0;
};
