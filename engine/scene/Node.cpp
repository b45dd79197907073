/*
 * Maintains the scene tree and carries geometry, lifecycle, timing and drawing through it. A
 * parent holds one reference to each child in a list sorted by z, and the child points back
 * without owning. Geometry setters mark the local matrix dirty, updateTransform rebuilds it, and
 * world conversions combine it with those of the ancestors. Actions and schedules live in the
 * current Director's managers under this node as target; they are added paused while the node is
 * not running, resumed by onEnter and paused by onExit. Subclasses that override onEnter or onExit
 * must call the base version, which also passes the event on to the children.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/input/Touch.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
} // namespace

Node::Node() = default;

Node::~Node() {
    if (Director* d = Director::current()) {
        d->getScheduler().unscheduleAllForTarget(this);
        d->getActionManager().removeAllActionsFromTarget(this);
    }
    // A child may outlive this node if something else retains it, so its parent pointer is cleared
    // before the list's reference is given up.
    for (Node* child : children) {
        child->parent = nullptr;
        child->release();
    }
    children.clear();
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    // Exactly a Node (subclasses have factories of their own), so draw() is the empty base one.
    node->drawsNothing = true;
    node->autorelease();
    return node;
}

bool Node::init() { return true; }

Director* Node::director() const { return Director::current(); }

// --- hierarchy ---

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder : 0, child ? child->tag : kInvalidTag); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag : kInvalidTag); }

void Node::addChild(Node* child, int z, int childTag) {
    assert(child && "addChild: child is null");
    assert(child != this && "addChild: a node cannot be its own child");
    assert(!child->parent && "addChild: child already has a parent");
    // With asserts compiled out, the same misuses end here and leave the tree unchanged.
    if (!child || child == this || child->parent) {
        return;
    }
    // This reference belongs to the children list; detachChild or the destructor releases it.
    child->retain();
    child->tag = childTag;
    child->parent = this;
    insertChild(child, z);
    // A child joining a running parent missed the parent's own enter calls, so it gets both here,
    // after it is linked into the tree.
    if (running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    // The counter is shared by all nodes inserted on the same thread, and a reorder draws a new
    // number too.
    static thread_local uint64_t arrivalCounter = 0;
    child->zOrder = z;
    child->orderOfArrival = ++arrivalCounter;
    // Keep children sorted by z; a newcomer goes after every sibling of the same z.
    auto it = std::upper_bound(children.begin(), children.end(), z,
                               [](int value, const Node* n) { return value < n->zOrder; });
    // With siblings at z -1, 0, 0, 2, a newcomer at z 0 goes in at index 3, just before the 2.
    children.insert(it, child);
}

// Looks at direct children only; if several share the tag, the first in z order wins.
Node* Node::getChildByTag(int childTag) const {
    for (Node* child : children) {
        if (child->tag == childTag) {
            return child;
        }
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (parent) {
        parent->removeChild(this, doCleanup);
    }
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) {
        return;
    }
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) {
        detachChild(child, static_cast<size_t>(it - children.begin()), doCleanup);
    }
}

void Node::removeChildByTag(int childTag, bool doCleanup) {
    if (Node* child = getChildByTag(childTag)) {
        removeChild(child, doCleanup);
    }
}

void Node::detachChild(Node* child, size_t index, bool doCleanup) {
    // Keep the child alive through its exit and cleanup callbacks, which may touch the tree.
    child->retain();
    children.erase(children.begin() + static_cast<long>(index));
    child->release(); // the reference the children list held
    // The child has left the list but still has its parent pointer, so its onExit and cleanup can
    // reach the former parent.
    if (child->running) {
        child->onExit();
    }
    // Without cleanup, the child's actions and schedules remain, paused by onExit, and go on when
    // it is added to a running parent again.
    if (doCleanup) {
        child->cleanup();
    }
    child->parent = nullptr;
    child->release();
}

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    // The list is read afresh each round because exit callbacks may change it. Taking the last
    // child means no other elements have to shift.
    while (!children.empty()) {
        detachChild(children.back(), children.size() - 1, doCleanup);
    }
}

void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children.begin(), children.end(), child);
    assert(it != children.end() && "reorderChild: not a child of this node");
    if (it == children.end()) {
        return;
    }
    // The list's reference simply moves along, so no retain or release is needed. The child lands
    // behind siblings of equal z, even if its own z is unchanged.
    children.erase(it);
    insertChild(child, z);
}

// --- geometry ---

void Node::setPosition(const Vec2& p) {
    position = p;
    transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint = anchor;
    transformDirty = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint.x * contentSize.width, anchorPoint.y * contentSize.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor = ignore;
    transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    contentSize = size;
    transformDirty = true;
}

void Node::setScale(float s) {
    setScaleX(s);
    setScaleY(s);
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

// Only meaningful while both scales are equal; otherwise the assert fires, or x is returned where
// asserts are compiled out.
float Node::getScale() const {
    assert(scaleX == scaleY && "getScale: scale x and y differ");
    return scaleX;
}

void Node::setScaleX(float sx) {
    scaleX = sx;
    transformDirty = true;
}

void Node::setScaleY(float sy) {
    scaleY = sy;
    transformDirty = true;
}

void Node::setRotation(float degrees) {
    rotation = degrees;
    transformDirty = true;
}

void Node::setZOrder(int z) {
    // The parent's list is sorted by z, so the value must not change without moving the child. A
    // node without a parent just stores it, and addChild without a z uses it later.
    if (parent) {
        parent->reorderChild(this, z);
    } else {
        zOrder = z;
    }
}

void Node::setVisible(bool v) { visible = v; }

void Node::setColor(const Color3B& c) { color = c; }
void Node::setOpacity(uint8_t o) { opacity = o; }

// Multiplies in the ancestors' opacities up to the first one that does not cascade; nothing above
// that one counts. Each step rounds down: 128 under a cascading parent of 128 gives 128 * 128 /
// 255 = 64.
uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity;
    for (const Node* p = parent; p && p->cascadeOpacity; p = p->parent) {
        value = value * p->opacity / 255;
    }
    return static_cast<uint8_t>(value);
}

// Tints channel by channel in the same way as the opacity, but follows the separate cascadeColor
// flag. An ancestor channel of 255 leaves the value as it is.
Color3B Node::getDisplayedColor() const {
    unsigned r = color.r, g = color.g, b = color.b;
    for (const Node* p = parent; p && p->cascadeColor; p = p->parent) {
        r = r * p->color.r / 255;
        g = g * p->color.g / 255;
        b = b * p->color.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// --- transforms ---

void Node::updateTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    float x = position.x, y = position.y;
    // This offset cancels the anchor shift below when the node is neither scaled nor rotated. For
    // a 100x50 box with anchor (0.5, 0.5) at position (10, 10), the translation becomes (60, 35)
    // and then (10, 10) again; at scale 2 it ends at (-40, -15), so the box grows about its
    // centre.
    if (ignoreAnchor) {
        x += anchor.x;
        y += anchor.y;
    }
    // Rotation is clockwise in degrees, so the mathematical angle is its negative.
    float radians = -rotation * kPi / 180.0f;
    float c = 1, s = 0;
    // Skipping the trigonometry keeps unrotated matrices at exactly 1 and 0.
    if (rotation != 0) {
        c = std::cos(radians);
        s = std::sin(radians);
    }
    // The first pair is where the node's x axis points and the second its y axis. At 90 degrees c
    // is about 0 and s about -1, so x points down, which is clockwise with y up.
    AffineTransform t{c * scaleX, s * scaleX, -s * scaleY, c * scaleY, x, y};
    if (anchor.x != 0 || anchor.y != 0) {
        // Scale and rotate about the anchor: move the anchor to the origin first.
        t.tx += t.a * -anchor.x + t.c * -anchor.y;
        t.ty += t.b * -anchor.x + t.d * -anchor.y;
    }
    localTransform = t;
    transformDirty = false;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Walks to the root on every call, as only the local matrix is cached; each ancestor's matrix
    // applies after those below it.
    for (const Node* p = parent; p; p = p->parent) {
        t = p->nodeToParentTransform().concat(t);
    }
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

// The AR variants measure from the node's anchor point instead of its lower-left corner.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// The result is in the parent's coordinates and covers this node's content size only, not its
// children.
Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, contentSize.width, contentSize.height));
}

// --- lifecycle ---

void Node::onEnter() {
    // Set before the children are entered, so a child added to this node from one of their
    // callbacks is entered by addChild.
    running = true;
    resumeSchedulerAndActions();
    // Children may leave the tree from their own onEnter; walk a retained snapshot.
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot) {
        // Skips a child that has left in the meantime, or that was removed and added again and so
        // has already entered.
        if (child->parent == this && !child->running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot) {
        if (child->parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so anything they schedule or run on this node from then on
    // is added paused.
    running = false;
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot) {
        if (child->parent == this && child->running) {
            child->onExit();
        }
    }
}

// Removes actions and schedules for the whole subtree, where onExit only pauses them; they do not
// come back when the node enters again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot) {
        child->cleanup();
    }
}

// --- actions ---

Action* Node::runAction(Action* action) {
    assert(action && "runAction: action is null");
    Director* d = director();
    assert(d && "runAction: no director");
    if (!action || !d) {
        return action;
    }
    // The last argument adds the action paused if the node is not running yet, so it can be set up
    // before the node is shown; onEnter resumes it.
    d->getActionManager().addAction(action, this, !running);
    return action;
}

void Node::stopAllActions() {
    if (Director* d = director()) {
        d->getActionManager().removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    if (Director* d = director()) {
        // Only the action is passed, not this node, unlike the removal by tag below.
        d->getActionManager().removeAction(action);
    }
}

void Node::stopActionByTag(int actionTag) {
    if (Director* d = director()) {
        d->getActionManager().removeActionByTag(actionTag, this);
    }
}

Action* Node::getActionByTag(int actionTag) const {
    Director* d = director();
    return d ? d->getActionManager().getActionByTag(actionTag, this) : nullptr;
}

unsigned Node::numberOfRunningActions() const {
    Director* d = director();
    return d ? d->getActionManager().numberOfRunningActionsInTarget(this) : 0;
}

// --- scheduling ---

void Node::scheduleSelector(SelSchedule selector, float interval, unsigned repeat, float delay) {
    Director* d = director();
    assert(d && "schedule: no director");
    if (d) {
        d->getScheduler().schedule(this, selector, interval, repeat, delay, !running);
    }
}

void Node::unscheduleSelector(SelSchedule selector) {
    if (Director* d = director()) {
        d->getScheduler().unschedule(this, selector);
    }
}

bool Node::isSelectorScheduled(SelSchedule selector) const {
    Director* d = director();
    return d && d->getScheduler().isScheduled(this, selector);
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    Director* d = director();
    assert(d && "scheduleUpdate: no director");
    if (d) {
        // The callback holds a bare pointer to this node and keeps no reference, which is why the
        // destructor must unschedule the target.
        d->getScheduler().scheduleUpdate(this, priority, !running,
                                         [this](float dt) { update(dt); });
    }
}

void Node::unscheduleUpdate() {
    if (Director* d = director()) {
        d->getScheduler().unscheduleUpdate(this);
    }
}

void Node::update(float) {}

void Node::unscheduleAllSelectors() {
    if (Director* d = director()) {
        d->getScheduler().unscheduleAllForTarget(this);
    }
}

void Node::pauseSchedulerAndActions() {
    if (Director* d = director()) {
        d->getScheduler().pauseTarget(this);
        d->getActionManager().pauseTarget(this);
    }
}

void Node::resumeSchedulerAndActions() {
    if (Director* d = director()) {
        d->getScheduler().resumeTarget(this);
        d->getActionManager().resumeTarget(this);
    }
}

// --- drawing ---

void Node::visit(RenderContext& context) {
    // Children are reached only through their parent's visit, so an invisible node hides its whole
    // subtree. Returning before pushNode keeps push and pop paired.
    if (!visible || isBare()) {
        return;
    }
    context.pushNode(*this);
    // Bare children are skipped here without the call: their visit is this one, which would return.
    size_t i = 0;
    const size_t n = children.size();
    // As the list is sorted, one index splits it: with z -2, -1, 0, 3 the first two are drawn
    // behind this node, then the node itself, then the other two in front.
    for (; i < n && children[i]->zOrder < 0; ++i) {
        if (!children[i]->isBare()) {
            children[i]->visit(context);
        }
    }
    draw(context);
    // Carries on from the index where the first loop stopped, and reads the size again because
    // draw() ran in between.
    for (; i < children.size(); ++i) {
        if (!children[i]->isBare()) {
            children[i]->visit(context);
        }
    }
    context.popNode();
}

void Node::draw(RenderContext&) {}

std::string Node::getClassName() const {
    // Applied to *this, typeid yields the class of the actual object, so subclasses report their
    // own name without overriding.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used instead.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // __cxa_demangle allocates the buffer with malloc and leaves it to the caller; freeing null
    // after a failure does nothing.
    std::free(demangled);
    return name;
}

} // namespace engine
