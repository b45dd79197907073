#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

namespace engine {

class ScrollViewDelegate;

// A window onto a larger content node (the container) that the player drags.
//
// The scroll view's own content box is its view (setViewSize); the container is its child, placed
// by its lower-left corner at the content offset. setContentSize sizes the container, not the
// view. Offsets range per axis from min = view size - content size (scaled by the zoom) to max = 0;
// content smaller than the view sits at the view's top (vertical) and left (horizontal).
//
// Touches: a touch handler at its touch priority that claims touches starting inside its view
// rectangle in world space while it and its ancestors are visible, and by default does not swallow
// them, so the menus inside it still see the tap. From the touch down to the lift-off it is
// "dragging"; once the finger has moved kMoveThreshold points the touch has "moved" and the
// container follows the finger along the allowed direction. With bounce on the content may be
// pulled past its ends (at half the finger's speed) and settles back; with bounce off it stops
// hard at them. After a drag the content glides on, slowing down by a fixed factor every frame.
// Every change of the offset is reported to the delegate.
//
// Drawing: children are clipped to the view rectangle (a clip push around the visit).
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    // Finger travel, in points, before a touch counts as a drag.
    static constexpr float kMoveThreshold = 8;
    // Length of an animated offset change and of the settle after a bounce, in seconds.
    static constexpr float kAnimationDuration = 0.15f;
    // The glide's speed is multiplied by this every frame; it stops below kStopSpeed points/frame.
    static constexpr float kDeceleration = 0.9f;
    static constexpr float kStopSpeed = 0.5f;

    static ScrollView* create();
    // A null container makes an empty node to hold the content.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return getContentSize(); }
    // Replaces the container (the old one is removed with cleanup).
    void setContainer(Node* container);
    Node* getContainer() const { return container; }
    // Sizes the scrolled content (the container) and clamps the offset into the new range.
    void setContentSize(const Size& size) override;
    const Size& getContainerSize() const;

    // Moves the content, clamped into [min, max]. Animated: over kAnimationDuration.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // Scales the container about its lower-left corner and tells the delegate.
    void setZoomScale(float scale);
    float getZoomScale() const;

    void setDirection(Direction d) { direction = d; }
    Direction getDirection() const { return direction; }
    void setBounceable(bool bounce) { bounceable = bounce; }
    bool isBounceable() const { return bounceable; }
    void setClippingToBounds(bool clip) { clipping = clip; }
    bool isClippingToBounds() const { return clipping; }
    void setDelegate(ScrollViewDelegate* d) { delegate = d; }
    ScrollViewDelegate* getDelegate() const { return delegate; }

    // A claimed touch is down.
    bool isDragging() const { return dragging; }
    // The current (or last) touch travelled past the threshold.
    bool isTouchMoved() const { return touchMoved; }
    // The content is gliding or animating towards an offset.
    bool isMoving() const { return motion != Motion::None; }

    // The view rectangle in world points (its axis-aligned bounds when rotated).
    Rect getViewRectInWorld() const;
    // Whether any of the node's box is inside the view (false: scrolled out).
    bool isNodeVisible(const Node* node) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    void update(float dt) override;
    void visit(RenderContext& context) override;

protected:
    ScrollView() = default;
    ~ScrollView() override;

private:
    enum class Motion { None, Gliding, Animating };

    Vec2 clampOffset(const Vec2& offset) const;
    bool isOutOfBounds(const Vec2& offset) const;
    // Moves the container and tells the delegate when it actually moved.
    void applyOffset(const Vec2& offset);
    void startAnimation(const Vec2& target, float duration);
    void stopMotion();
    // Ends a touch: glide on after a drag, or settle back when pulled past an end.
    void finishTouch(bool glide);

    Node* container = nullptr;               // the scrolled content, a child
    ScrollViewDelegate* delegate = nullptr;  // told of scrolls and zooms (not retained)
    Direction direction = Direction::Both;   // allowed drag axes
    bool bounceable = true;                  // may be pulled past the ends
    bool clipping = true;                    // children drawn only inside the view
    bool dragging = false;                   // a claimed touch is down
    bool touchMoved = false;                 // that touch passed the threshold
    RefPtr<Touch> trackedTouch;              // the claimed touch
    Vec2 lastTouchPoint;                     // its last location, in this node's space
    Vec2 velocity;                           // glide speed, points per frame
    Motion motion = Motion::None;            // what update() is doing
    Vec2 animationFrom, animationTo;         // animated offset change
    float animationElapsed = 0;              // seconds into it
    float animationDuration = 0;             // its length
};

} // namespace engine
