#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it on its target, steps it
// every frame and stops it when it is done. An action runs on one target at a time.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action finishes (not when it is removed early).
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies progress t in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return target; }
    Node* getOriginalTarget() const { return originalTarget; }
    int getTag() const { return tag; }
    void setTag(int t) { tag = t; }

    // Set by the action manager when the action is removed while it may still be executing (for
    // example from one of its own callbacks); composite actions stop walking their parts then.
    void markCancelled() { cancelled = true; }
    bool isCancelled() const { return cancelled; }
    // An action that never finishes (isDone() is always false); the action manager then skips
    // the virtual isDone() call after every step.
    bool isEndless() const { return endless; }

protected:
    Action() = default;
    // For actions whose isDone() is always false.
    void markEndless() { endless = true; }

    Node* target = nullptr;         // the node being changed; retained by the action manager
    Node* originalTarget = nullptr; // the node the action was first started on

private:
    int tag = kInvalidTag; // caller's identifier for stopActionByTag
    bool cancelled = false;
    bool endless = false; // isDone() is false for ever
};

} // namespace engine
