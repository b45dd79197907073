#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action slow at both ends, fast in the middle.
class EaseInOut : public ActionInterval {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    EaseInOut(ActionInterval* action, float r);

    RefPtr<ActionInterval> inner; // the eased action
    float rate;                   // curve exponent
};

} // namespace engine
