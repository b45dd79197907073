#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Selectors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Action;
class Director;
class RenderContext;
class Touch;

// A node of the scene graph: a transform, a content box, a colour and opacity, children ordered by
// local z-order (ties keep insertion order), actions and scheduled callbacks.
//
// Lifecycle: a node is "running" while it is part of the running scene. Actions and schedules of a
// node that is not running do not advance; entering the scene resumes them, leaving pauses them.
// Removing a node with cleanup also stops its actions and schedules and those of its descendants.
// The parent retains its children.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();

    // --- hierarchy ---
    virtual void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child);
    Node* getChildByTag(int tag) const;
    // Children in drawing order: by local z-order, ties in insertion order.
    const std::vector<Node*>& getChildren() const { return children; }
    size_t getChildrenCount() const { return children.size(); }
    Node* getParent() const { return parent; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    // Moves a child to a new z-order; it goes after the children already at that z-order.
    virtual void reorderChild(Node* child, int zOrder);

    // --- geometry ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position; }
    float getPositionX() const { return position.x; }
    float getPositionY() const { return position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position.y)); }
    void setPositionY(float y) { setPosition(Vec2(position.x, y)); }
    // Anchor as a fraction of the content size; (0.5, 0.5) is the centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When on, the position places the node's lower-left corner instead of its anchor (the anchor
    // still centres rotation and scale). Layers and scenes have it on.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    // The uniform scale; asserts in debug builds when x and y differ.
    float getScale() const;
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation; }

    // --- identity and ordering ---
    void setTag(int t) { tag = t; }
    int getTag() const { return tag; }
    // Changes the local z-order (and re-sorts the node among its siblings).
    virtual void setZOrder(int zOrder);
    int getZOrder() const { return zOrder; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible; }
    // An object the owner may hang on the node (retained).
    void setUserObject(Ref* object) { userObject = object; }
    Ref* getUserObject() const { return userObject.get(); }

    // --- colour and opacity ---
    // Opacity and colour apply to this node's own drawing. They reach the children only when the
    // node cascades them (off by default; menus and buttons turn it on).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor; }
    // The opacity and colour this node is drawn with, after what its ancestors cascade.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // --- transforms and coordinate spaces ---
    // Cached: the geometry setters (position, anchor, content size, scale, rotation, ignoring the
    // anchor) mark it stale, and the members they set are private to Node.
    AffineTransform nodeToParentTransform() const {
        if (transformDirty) {
            updateTransform();
        }
        return localTransform;
    }
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    // World points are the scene's coordinates (design points, y up).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // As above, but relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content box in the parent's space (axis-aligned bounds when rotated).
    Rect boundingBox() const;

    // --- lifecycle ---
    bool isRunning() const { return running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops this node's actions and schedules and those of every descendant.
    virtual void cleanup();

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // --- scheduled callbacks (member functions of this node or a subclass) ---
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        scheduleSelector(static_cast<SelSchedule>(selector), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        scheduleSelector(static_cast<SelSchedule>(selector), 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) {
        unscheduleSelector(static_cast<SelSchedule>(selector));
    }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const {
        return isSelectorScheduled(static_cast<SelSchedule>(selector));
    }
    void scheduleSelector(SelSchedule selector, float interval, unsigned repeat, float delay);
    void unscheduleSelector(SelSchedule selector);
    bool isSelectorScheduled(SelSchedule selector) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void unscheduleAllSelectors();
    // Pauses (resumes) this node's own actions and scheduled callbacks; children are not touched.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ---
    // Appends this node and its visible descendants to the draw list (children with z < 0 first,
    // then this node, then the rest).
    virtual void visit(RenderContext& context);
    // Draws this node's own content. The context holds its world transform, colour and opacity.
    virtual void draw(RenderContext& context);

    // The C++ class name of the object, for dumps and diagnostics.
    std::string getClassName() const;

protected:
    Node();
    ~Node() override;
    Director* director() const;

private:
    void updateTransform() const;
    // A plain Node without children: visiting it would push and pop its state for no drawing.
    bool isBare() const { return drawsNothing && children.empty(); }
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool doCleanup);

    Vec2 position;                // in the parent's space
    Vec2 anchorPoint;             // fraction of the content size
    Size contentSize;             // untransformed size in points
    float scaleX = 1, scaleY = 1; // scale about the anchor
    float rotation = 0;           // degrees, clockwise, about the anchor
    int tag = kInvalidTag;        // caller's identifier
    int zOrder = 0;               // local z-order among siblings
    uint64_t orderOfArrival = 0;  // insertion stamp, breaks z-order ties
    bool visible = true;          // invisible nodes and their children are not drawn
    bool ignoreAnchor = false;    // position places the lower-left corner
    bool running = false;         // part of the running scene
    Color3B color;                // own tint
    uint8_t opacity = 255;        // own opacity
    bool cascadeOpacity = false;  // children inherit this node's displayed opacity
    bool cascadeColor = false;    // children inherit this node's displayed colour
    Node* parent = nullptr;       // not retained (the parent retains us)
    std::vector<Node*> children;  // retained, in drawing order once sorted
    RefPtr<Ref> userObject;       // owner's attachment
    mutable AffineTransform localTransform; // node to parent, valid while transformDirty is off
    mutable bool transformDirty = true;     // a geometry setter ran since localTransform was made
    bool drawsNothing = false;              // a plain Node from Node::create: no drawing of its own
};

} // namespace engine
