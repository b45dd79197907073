#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Moves the target to a position over the duration.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, const Vec2& end) : ActionInterval(duration), endPosition(end) {}

    Vec2 endPosition;   // where the target ends
    Vec2 startPosition; // target position at start
};

} // namespace engine
