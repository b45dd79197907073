#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

enum class ResolutionPolicy {
    NoBorder, // one uniform scale, the larger ratio: the design area covers the frame, overflow cropped
    ShowAll,  // one uniform scale, the smaller ratio: all of the design area shows, bars at the sides
    ExactFit, // independent scales: the design area is stretched onto the frame
};

// The window or surface the game draws into: its frame size in pixels and how design points map
// onto it. World (design) points have y up; frame pixels have y down from the top-left corner.
class GLView {
public:
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Until a design resolution is set, it equals the frame size at scale 1.
    const Size& getDesignResolutionSize() const { return designSize; }
    ResolutionPolicy getResolutionPolicy() const { return policy; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // The design area in frame pixels (may reach outside the frame with NoBorder).
    const Rect& getViewPortRect() const { return viewPort; }
    // The part of the design area that is on screen, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Vec2 convertFramePointToWorld(const Vec2& framePixel) const;
    Vec2 convertWorldPointToFrame(const Vec2& world) const;
    // A world rectangle in frame pixels, y down (what a scissor box needs).
    Rect convertWorldRectToFrame(const Rect& world) const;

private:
    void updateScale();

    Size frameSize;                                // pixels
    Size designSize;                               // design points
    bool hasDesignSize = false;                    // set explicitly, otherwise follows the frame
    ResolutionPolicy policy = ResolutionPolicy::NoBorder;
    float scaleX = 1, scaleY = 1;                  // pixels per design point
    Rect viewPort;                                 // design area in frame pixels (y up from bottom)
};

} // namespace engine
