#pragma once

#include "engine/actions/BezierBy.h"

namespace engine {

// Moves the target along a cubic Bézier path given in the parent's coordinates.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override { return nullptr; }

private:
    BezierTo(float duration, const BezierConfig& c) : BezierBy(duration, c), absolute(c) {}

    BezierConfig absolute; // the path as given
};

} // namespace engine
