#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action with progress t^rate: slow start, fast end.
class EaseIn : public ActionInterval {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    EaseIn(ActionInterval* action, float r);

    RefPtr<ActionInterval> inner; // the eased action
    float rate;                   // curve exponent
};

} // namespace engine
