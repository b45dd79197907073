#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action with progress t^(1/rate): fast start, slow end.
class EaseOut : public ActionInterval {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    EaseOut(ActionInterval* action, float r);

    RefPtr<ActionInterval> inner; // the eased action
    float rate;                   // curve exponent
};

} // namespace engine
