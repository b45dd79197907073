#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {

// One finger on the screen. Locations are world points (the scene's design coordinates, y up).
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return id; }
    const Vec2& getLocation() const { return location; }
    const Vec2& getPreviousLocation() const { return previousLocation; }
    const Vec2& getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
    // Moves the touch to a new location, keeping the old one as the previous location.
    void moveTo(const Vec2& newLocation);

private:
    Touch(int touchId, const Vec2& at) : id(touchId), location(at), previousLocation(at), startLocation(at) {}

    int id;                // finger identifier from the host
    Vec2 location;         // where the finger is
    Vec2 previousLocation; // where it was at the previous event
    Vec2 startLocation;    // where it went down
};

} // namespace engine
