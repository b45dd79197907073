#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A progress bar placeholder: the percentage the progress actions drive. The widget set completes
// it with its sprite and drawing.
class ProgressTimer : public Node {
public:
    // 0 to 100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage; }

protected:
    ProgressTimer() = default;

private:
    float percentage = 0; // how much of the bar shows
};

} // namespace engine
