#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration; }
    void setDuration(float d) { duration = d; }
    // The action that undoes this one, or nullptr when it has none.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    FiniteTimeAction() = default;

    float duration = 0; // seconds
};

} // namespace engine
