/*
 * Scrolls by moving one child: the container's position is the content offset, and no second copy
 * of it is kept. Drags, the per-frame update and the offset setters each work out a new offset and
 * pass it to applyOffset, which moves the container and tells the delegate. A drag leaves a
 * velocity behind that the lift-off turns into a glide; a glide that stops past an end hands over
 * to a timed animation back into range. The motion field tells update() which of the two to run.
 */
#include "engine/widgets/ScrollView.h"

#include "engine/render/RenderContext.h"
#include "engine/widgets/ScrollViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The glide uses the same factor as an extra brake for each frame it spends past an end.
constexpr float kBounceResistance = 0.5f; // share of the finger's travel applied past an end
// With kDeceleration at 0.9 this cap limits a glide to just under 60 / (1 - 0.9) = 600 points
// along an axis.
constexpr float kMaxGlideSpeed = 60;      // points per frame
} // namespace

ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() { return create(Size(200, 200), nullptr); }

ScrollView* ScrollView::create(const Size& viewSize, Node* content) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, content)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* content) {
    if (!Layer::init()) {
        return false;
    }
    // No container exists yet, so this only sizes the view; the clamping in setViewSize starts
    // with later calls.
    setViewSize(viewSize);
    setContainer(content ? content : Node::create());
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    // The qualified call matters: this class's own setContentSize would size the container instead
    // of the view.
    Node::setContentSize(size);
    if (container) {
        applyOffset(clampOffset(getContentOffset()));
    }
}

// Passing null or the current container changes nothing, so the current one keeps its offset and
// is not removed and added again.
void ScrollView::setContainer(Node* node) {
    if (!node || node == container) {
        return;
    }
    if (container) {
        removeChild(container, true);
    }
    container = node;
    container->ignoreAnchorPointForPosition(false);
    // The offset arithmetic relies on the position being the content's lower-left corner. The new
    // container starts at offset zero without going through applyOffset, so the delegate hears
    // nothing.
    container->setAnchorPoint(Vec2(0, 0));
    container->setPosition(Vec2(0, 0));
    addChild(container);
}

void ScrollView::setContentSize(const Size& size) {
    if (!container) {
        // Layer::init sizes the node before the container exists.
        Node::setContentSize(size);
        return;
    }
    container->setContentSize(size);
    applyOffset(clampOffset(getContentOffset()));
}

const Size& ScrollView::getContainerSize() const {
    // The function returns a reference, so the empty case needs an object that outlives the call.
    static const Size none;
    return container ? container->getContentSize() : none;
}

Vec2 ScrollView::getContentOffset() const { return container ? container->getPosition() : Vec2(); }

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

// A view 200 high over content 500 high gives min y = -300, which shows the content's top, while 0
// shows its bottom. Content 80 high gives +120, above the maximum; clampOffset recognises short
// content by that.
Vec2 ScrollView::minContainerOffset() const {
    if (!container) {
        return Vec2(0, 0);
    }
    const Size& view = getViewSize();
    const Size& content = container->getContentSize();
    return Vec2(view.width - content.width * container->getScaleX(),
                view.height - content.height * container->getScaleY());
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Short content: left-aligned across, top-aligned down.
    float x = lo.x > hi.x ? hi.x : std::clamp(offset.x, lo.x, hi.x);
    // std::clamp needs lo <= hi, so short content is handled apart. With lo.y = 120 for 80 points
    // of content in a 200 point view, the content spans 120 to 200 and touches the top.
    float y = lo.y > hi.y ? lo.y : std::clamp(offset.y, lo.y, hi.y);
    return Vec2(x, y);
}

// clampOffset hands an offset within range back unchanged, so a difference means it lies past an
// end on some axis.
bool ScrollView::isOutOfBounds(const Vec2& offset) const { return clampOffset(offset) != offset; }

void ScrollView::applyOffset(const Vec2& offset) {
    if (!container || container->getPosition() == offset) {
        return;
    }
    container->setPosition(offset);
    if (delegate) {
        // The delegate may release this view during the callback; the reference keeps it alive
        // until the callback returns.
        RefPtr<ScrollView> keepSelf(this);
        delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    // A glide or animation left running would overwrite the new offset on the next update.
    stopMotion();
    applyOffset(clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    Vec2 target = clampOffset(offset);
    // An animation arrives only through update() calls, so a node that is not running takes the
    // target at once.
    if (duration <= 0 || !isRunning()) {
        stopMotion();
        applyOffset(target);
        return;
    }
    startAnimation(target, duration);
}

void ScrollView::setZoomScale(float scale) {
    if (!container || scale <= 0 || scale == container->getScaleX()) {
        return;
    }
    container->setScale(scale);
    // The zoom moves the minimum: a 200 point view over 300 points of content goes from -100 at
    // zoom 1 to -400 at zoom 2. The clamp may therefore send a scroll callback before the zoom
    // callback.
    applyOffset(clampOffset(getContentOffset()));
    if (delegate) {
        RefPtr<ScrollView> keepSelf(this);
        delegate->scrollViewDidZoom(this);
    }
}

float ScrollView::getZoomScale() const { return container ? container->getScaleX() : 1.0f; }

Rect ScrollView::getViewRectInWorld() const {
    const Size& view = getViewSize();
    return nodeToWorldTransform().apply(Rect(0, 0, view.width, view.height));
}

bool ScrollView::isNodeVisible(const Node* node) const {
    if (!node) {
        return false;
    }
    const Size& size = node->getContentSize();
    Rect box = node->nodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
    Rect view = getViewRectInWorld();
    // Touching edges do not count: nothing of the node shows.
    return box.getMinX() < view.getMaxX() && view.getMinX() < box.getMaxX() && box.getMinY() < view.getMaxY() &&
           view.getMinY() < box.getMaxY();
}

// --- motion ---

void ScrollView::startAnimation(const Vec2& target, float duration) {
    // Takes over from whatever motion was on. Starting from the current offset keeps the content
    // from jumping when an animation is replaced midway.
    motion = Motion::Animating;
    animationFrom = getContentOffset();
    animationTo = target;
    animationElapsed = 0;
    animationDuration = duration;
    scheduleUpdate();
}

void ScrollView::stopMotion() {
    // When idle the velocity is left alone: during a drag it holds the finger's last step, which
    // finishTouch needs for the glide.
    if (motion == Motion::None) {
        return;
    }
    motion = Motion::None;
    velocity = Vec2();
    unscheduleUpdate();
}

void ScrollView::update(float dt) {
    if (motion == Motion::Animating) {
        animationElapsed += dt;
        // Capped at 1 so a long frame cannot overshoot. The easing below turns t = 0.5 into 1 -
        // 0.5 * 0.5 = 0.75 of the way.
        float t = animationDuration > 0 ? std::min(1.0f, animationElapsed / animationDuration) : 1.0f;
        // Ease out: quick at first, gentle on arrival.
        float eased = 1 - (1 - t) * (1 - t);
        Vec2 target = animationTo;
        applyOffset(t >= 1 ? target : animationFrom + (target - animationFrom) * eased);
        if (t >= 1 && motion == Motion::Animating) {
            stopMotion();
        }
        return;
    }
    if (motion != Motion::Gliding) {
        return;
    }
    // Velocity is in points per frame, so dt plays no part in the glide.
    Vec2 next = getContentOffset() + velocity;
    if (!bounceable) {
        Vec2 clamped = clampOffset(next);
        // Only the blocked axis loses its speed; a diagonal glide carries on along the other one.
        if (clamped.x != next.x) velocity.x = 0;
        if (clamped.y != next.y) velocity.y = 0;
        next = clamped;
    } else if (isOutOfBounds(next)) {
        // Past an end the glide brakes hard, then the content settles back.
        velocity = velocity * kBounceResistance;
    }
    // Past an end with bounce on, both factors apply: a speed of 20 becomes 20 * 0.5 * 0.9 = 9,
    // against 18 within range.
    velocity = velocity * kDeceleration;
    applyOffset(next);
    if (motion != Motion::Gliding) {
        return; // the delegate changed the offset itself
    }
    // A glide that starts at 60 along one axis and stays in range drops below 0.5 after 46 frames.
    if (velocity.length() < kStopSpeed) {
        stopMotion();
        Vec2 offset = getContentOffset();
        if (isOutOfBounds(offset)) {
            startAnimation(clampOffset(offset), kAnimationDuration);
        }
    }
}

void ScrollView::finishTouch(bool glide) {
    trackedTouch.reset();
    dragging = false;
    // The range check below also serves a touch that never became a drag: it may have halted a
    // glide past an end, and the content still has to settle.
    Vec2 offset = getContentOffset();
    if (glide && velocity.length() >= kStopSpeed && isRunning()) {
        motion = Motion::Gliding;
        scheduleUpdate();
    } else if (isOutOfBounds(offset)) {
        if (isRunning()) {
            startAnimation(clampOffset(offset), kAnimationDuration);
        } else {
            applyOffset(clampOffset(offset));
        }
    }
}

// --- touches ---

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger at a time: further touches are refused until the tracked one ends.
    if (trackedTouch) {
        return false;
    }
    // A node's own flag says nothing about its ancestors, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    if (!getViewRectInWorld().containsPoint(touch->getLocation())) {
        return false;
    }
    // A finger on a gliding list stops it where it is.
    if (motion == Motion::Gliding) {
        stopMotion();
    }
    trackedTouch = touch;
    dragging = true;
    touchMoved = false;
    velocity = Vec2();
    // Measured in the view's space, not the container's, because the container moves under the
    // finger during the drag.
    lastTouchPoint = convertToNodeSpace(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch != trackedTouch.get()) {
        return;
    }
    if (!touchMoved) {
        if (touch->getLocation().distance(touch->getStartLocation()) < kMoveThreshold) {
            // lastTouchPoint stays at the touch-down point until the threshold is passed, so the
            // first drag step makes up all the travel so far.
            return;
        }
        touchMoved = true;
        stopMotion();
    }
    Vec2 point = convertToNodeSpace(touch->getLocation());
    Vec2 delta = point - lastTouchPoint;
    lastTouchPoint = point;
    // The locked axis is dropped before the offset and the velocity are computed, so the glide
    // keeps to the allowed direction too.
    if (direction == Direction::Vertical) {
        delta.x = 0;
    } else if (direction == Direction::Horizontal) {
        delta.y = 0;
    }
    Vec2 offset = getContentOffset();
    Vec2 next = offset + delta;
    if (bounceable) {
        // Pulled past an end the content follows the finger at a reduced rate.
        if (isOutOfBounds(next)) {
            next = offset + delta * kBounceResistance;
        }
    } else {
        next = clampOffset(next);
    }
    // Taken from the finger's step, not from the reduced or clamped movement of the content.
    velocity = Vec2(std::clamp(delta.x, -kMaxGlideSpeed, kMaxGlideSpeed),
                    std::clamp(delta.y, -kMaxGlideSpeed, kMaxGlideSpeed));
    applyOffset(next);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch != trackedTouch.get()) {
        return;
    }
    // A touch that stayed under the threshold was a tap and starts no glide.
    finishTouch(touchMoved);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch != trackedTouch.get()) {
        return;
    }
    // A cancelled touch does not glide however far it moved, but content pulled past an end still
    // settles.
    finishTouch(false);
}

// onTouchBegan refuses touches while one is tracked, so a leftover touch would block the view
// after it enters a scene again.
void ScrollView::onExit() {
    // The dispatcher drops us with the scene: the tracked touch will not end here.
    trackedTouch.reset();
    dragging = false;
    Layer::onExit();
}

// --- drawing ---

void ScrollView::visit(RenderContext& context) {
    if (!isVisible()) {
        return;
    }
    if (!clipping) {
        Layer::visit(context);
        return;
    }
    // Push and pop must stay paired around the visit. Turning clipping off affects drawing only;
    // touches are still tested against the view rectangle.
    context.getDrawList().pushClip(this, getViewRectInWorld());
    Layer::visit(context);
    context.getDrawList().popClip(this);
}

} // namespace engine
