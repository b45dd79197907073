#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action again and again until it is stopped. Time left over when one run ends is carried
// into the next, so the rhythm does not drift.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    FiniteTimeAction* reverse() const override;

private:
    explicit RepeatForever(ActionInterval* action) : inner(action) { markEndless(); }

    RefPtr<ActionInterval> inner; // the repeated action
};

} // namespace engine
