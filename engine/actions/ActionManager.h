#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once per frame, target by target in the order targets first got an
// action and, within a target, in the order actions were started.
//
// A running action and its target are retained until the action finishes or is removed. An action
// started during a frame is first stepped in the next one. Removing actions (even the one whose
// callback is executing, or all of a target's) is safe at any time: the removed action is cancelled
// and released once it has returned.
//
// Pausing applies to the actions a target has at that moment; a target whose last action went away
// forgets its paused state, so an action started later on it runs unless the node is off-scene.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first action with the tag.
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element;

    Element* find(const Node* target) const;
    // Notes that the element lost an action (or all of them) for the next compaction.
    void markChanged(Element& element);
    void removeActionAt(Element& element, size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> elements;        // in first-action order
    std::unordered_map<const Node*, Element*> elementIndex; // live entries of `elements`
    bool updating = false;                                 // inside update(): defer erasure
    uint64_t updateCount = 0;                              // updates begun, numbering fresh marks
    bool needsCompaction = false;                          // removed slots are waiting
    size_t detachedSinceCompaction = 0;                    // emptied elements not yet dropped
    std::vector<Action*> pendingRelease;                   // removed while updating
    std::vector<Element*> changed;                         // elements with removals since compaction
};

} // namespace engine
