#pragma once

#include "engine/scene/LayerColor.h"

// An invisible layer that swallows every touch while it is on screen. It registers at the lowest
// priority number (INT_MIN), so only handlers registered after it at that same priority still get
// touches: everything already on screen, whatever its priority, is blocked.
class TouchDisableLayer : public engine::LayerColor {
public:
    static TouchDisableLayer* create();
    bool init() override;

    void registerWithTouchDispatcher() override;
    // Claims every touch.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

protected:
    TouchDisableLayer() = default;
};
