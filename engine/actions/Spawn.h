#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    Spawn() = default;

    std::vector<RefPtr<FiniteTimeAction>> parts; // run together
    std::vector<bool> finished;                  // part has had its final update
};

} // namespace engine
