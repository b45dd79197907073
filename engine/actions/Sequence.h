#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// Runs actions one after another. Steps whose times fall inside one frame all happen in that
// frame, in order. If the sequence is removed by one of its own steps (a callback that stops the
// node's actions or removes the node), the steps after it do not run.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The reversed steps in reverse order, or nullptr when a step cannot be reversed.
    FiniteTimeAction* reverse() const override;

private:
    Sequence() = default;
    void startStep(size_t index);
    // Runs the steps due by progress t (now seconds in), finishing and starting steps as it goes.
    void advance(float t, double now);

    std::vector<RefPtr<FiniteTimeAction>> steps; // the actions, in order
    long current = -1;                           // index of the running step, -1 before the first
    double currentStart = 0;                     // start time of the running step
};

} // namespace engine
