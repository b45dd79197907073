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
//
// A kept layout: when the frame changes size under scenes already laid out (a desktop window
// resized), resizeFrameKeepingLayout keeps the visible area they were laid out on. That area is
// then shown whole in the new frame, as large as it fits and centred between bars, and the
// visible size and origin stay as they were, so the running scene (a battle in progress) goes on
// as it was. startNewLayout, when the next scene is made, lets the scenes made from then on see the
// frame's own layout; sceneReplaced, when such a scene runs, shows it as the frame's own too.
class GLView {
public:
    void setFrameSize(float width, float height);
    // The frame is now `width` x `height` pixels; the layout in force is kept (see above).
    // Repeated resizes keep the first layout until a new one starts.
    void resizeFrameKeepingLayout(float width, float height);
    // Scenes made from now on are laid out for the frame as it is.
    void startNewLayout();
    // A scene made after startNewLayout runs now: the kept layout is let go.
    void sceneReplaced();
    // Whether the drawing shows a kept layout (with bars where its shape differs from the frame's).
    bool isLayoutKept() const { return kept; }
    // The visible area of the kept layout, in design points (what the bars frame).
    const Rect& getKeptArea() const { return keptArea; }
    const Size& getFrameSize() const { return frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Until a design resolution is set, it equals the frame size at scale 1.
    const Size& getDesignResolutionSize() const { return designSize; }
    ResolutionPolicy getResolutionPolicy() const { return policy; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // The design area in frame pixels (may reach outside the frame with NoBorder, or lie inside
    // it between bars while a layout is kept).
    const Rect& getViewPortRect() const { return viewPort; }
    // The part of the design area that is on screen, in design points (the kept one while the
    // running scene's layout is kept).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Vec2 convertFramePointToWorld(const Vec2& framePixel) const;
    Vec2 convertWorldPointToFrame(const Vec2& world) const;
    // A world rectangle in frame pixels, y down (what a scissor box needs).
    Rect convertWorldRectToFrame(const Rect& world) const;

private:
    void updateScale();
    // The frame's own layout: the design resolution under its policy.
    void updateNaturalScale();

    Size frameSize;                                // pixels
    Size designSize;                               // design points
    bool hasDesignSize = false;                    // set explicitly, otherwise follows the frame
    ResolutionPolicy policy = ResolutionPolicy::NoBorder;
    float scaleX = 1, scaleY = 1;                  // pixels per design point, as drawn
    float naturalScaleX = 1, naturalScaleY = 1;    // the same for the frame's own layout
    Rect viewPort;                                 // design area in frame pixels (y up from bottom)
    bool kept = false;                             // a kept layout is drawn
    bool keptReported = false;                     // and the visible size and origin are still its
    Rect keptArea;                                 // its visible area, design points
};

} // namespace engine
