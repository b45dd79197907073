#include "hosts/desktop/FramePacer.h"

#include "engine/scene/Director.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr double kStep = engine::Director::kFrameStep;
// A display refresh a little shorter than the step still steps once (vsync jitter).
constexpr double kTolerance = 0.002;

} // namespace

int FramePacer::framesDue(double realSeconds, int speed) {
    speed = std::max(speed, 1);
    due += std::max(realSeconds, 0.0) * speed;
    const int most = kMaxFramesPerDisplay * speed;
    int frames = 0;
    while (due >= kStep - kTolerance * speed && frames < most) {
        due -= kStep;
        ++frames;
    }
    if (due >= kStep) {
        due = 0; // fallen behind: drop the backlog rather than race to catch up
    }
    return frames;
}

double FramePacer::secondsUntilNextShownFrame(int speed) const {
    // What is due, in real time, counts towards the next shown frame's 1/60 s.
    return std::max(kStep - due / std::max(speed, 1), 0.0);
}

int FramePacer::nextSpeed(int speed) {
    const int* found = std::find(std::begin(kSpeeds), std::end(kSpeeds), speed);
    if (found == std::end(kSpeeds) || found + 1 == std::end(kSpeeds)) {
        return kSpeeds[0];
    }
    return *(found + 1);
}

bool FramePacer::isSpeed(int speed) {
    return std::find(std::begin(kSpeeds), std::end(kSpeeds), speed) != std::end(kSpeeds);
}
