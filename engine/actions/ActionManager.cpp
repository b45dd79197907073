#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

namespace engine {

struct ActionManager::Element {
    Node* target = nullptr;       // retained while the element is alive
    std::vector<Action*> actions; // retained; null once removed (while updating)
    bool paused = false;
    bool dead = false;
    bool listed = false;          // in `changed`, waiting for the next compaction
    size_t freshFrom = 0;         // in update number freshUpdate, actions from here on were added
    uint64_t freshUpdate = 0;     // the update freshFrom belongs to; older values mean "none fresh"
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    updating = false;
    removeAllActions();
    compact();
}

void ActionManager::markChanged(Element& element) {
    needsCompaction = true;
    if (!element.listed) {
        element.listed = true;
        changed.push_back(&element);
    }
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = elementIndex.find(target);
    return it == elementIndex.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target && "addAction: action and target are required");
    if (!action || !target) {
        return;
    }
    Element* element = find(target);
    if (!element) {
        auto fresh = std::make_unique<Element>();
        fresh->target = target;
        fresh->paused = paused;
        fresh->freshFrom = 0;
        fresh->freshUpdate = updating ? updateCount : 0;
        target->retain();
        element = fresh.get();
        elements.push_back(std::move(fresh));
        elementIndex[target] = element;
    } else if (updating && element->freshUpdate != updateCount) {
        element->freshFrom = element->actions.size();
        element->freshUpdate = updateCount;
    }
    assert(std::find(element->actions.begin(), element->actions.end(), action) == element->actions.end() &&
           "addAction: the action is already running on this target");
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Element& element, size_t index) {
    Action* action = element.actions[index];
    if (!action) {
        return;
    }
    action->markCancelled();
    if (updating) {
        element.actions[index] = nullptr;
        pendingRelease.push_back(action);
        markChanged(element);
    } else {
        element.actions.erase(element.actions.begin() + static_cast<long>(index));
        action->release();
        if (element.actions.empty()) {
            element.dead = true;
            markChanged(element);
        }
    }
}

void ActionManager::removeAllActions() {
    // Each removal compacts the element list (and may destroy nodes), so work from a snapshot of
    // the targets; an element keeps its target alive until the element itself is removed.
    std::vector<Node*> targets;
    for (const auto& element : elements) {
        if (!element->dead) {
            targets.push_back(element->target);
        }
    }
    for (Node* target : targets) {
        removeAllActionsFromTarget(target);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) {
        return;
    }
    elementIndex.erase(target);
    element->dead = true;
    markChanged(*element);
    if (updating) {
        // The element may be the one being stepped: cancel now, release after the update.
        for (size_t i = element->actions.size(); i-- > 0;) {
            removeActionAt(*element, i);
        }
        return;
    }
    // Let go of everything at once; the empty element is dropped at the next compaction, so
    // tearing down a big scene does not walk the element list once per node.
    std::vector<Action*> actions;
    actions.swap(element->actions);
    element->target = nullptr;
    ++detachedSinceCompaction;
    for (Action* action : actions) {
        if (action) {
            action->markCancelled();
            action->release();
        }
    }
    target->release(); // may destroy the node, whose destructor may come back here
    if (detachedSinceCompaction > 256 && detachedSinceCompaction * 2 > elements.size()) {
        compact();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    Node* target = action->getOriginalTarget();
    Element* element = find(target);
    if (!element) {
        return;
    }
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) {
        removeActionAt(*element, static_cast<size_t>(it - element->actions.begin()));
    }
    if (!updating) {
        compact();
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) {
        return;
    }
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag) {
            removeActionAt(*element, i);
            break;
        }
    }
    if (!updating) {
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* element = find(target)) {
        for (Action* action : element->actions) {
            if (action && action->getTag() == tag) {
                return action;
            }
        }
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    unsigned count = 0;
    if (Element* element = find(target)) {
        for (Action* action : element->actions) {
            count += action != nullptr;
        }
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    assert(!updating && "ActionManager::update re-entered");
    compact();
    updating = true;
    // Numbers this update, so fresh marks from earlier ones lapse without a pass to clear them.
    ++updateCount;
    const size_t count = elements.size();
    for (size_t i = 0; i < count; ++i) {
        Element* element = elements[i].get();
        if (element->dead || element->paused) {
            continue;
        }
        const size_t size = element->actions.size();
        const size_t limit = element->freshUpdate == updateCount ? std::min(size, element->freshFrom) : size;
        for (size_t j = 0; j < limit; ++j) {
            if (element->dead || element->paused) {
                break;
            }
            Action* action = element->actions[j];
            if (!action) {
                continue;
            }
            // Not retained around the step: while updating, a removed action only moves to
            // pendingRelease, which lets go of it after the update.
            action->step(dt);
            // The step may have removed the action (or all of the target's actions).
            if (element->actions[j] == action && !action->isEndless() && action->isDone()) {
                action->stop();
                if (element->actions[j] == action) {
                    removeActionAt(*element, j);
                }
            }
        }
    }
    updating = false;
    compact();
}

void ActionManager::compact() {
    if (!needsCompaction || updating) {
        return;
    }
    needsCompaction = false;
    detachedSinceCompaction = 0;
    // Only elements that lost an action since the last compaction can hold removed slots or be
    // empty, so the others are not walked unless one of these has to leave the list.
    bool anyDead = false;
    for (Element* element : changed) {
        element->listed = false;
        auto& actions = element->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        if (actions.empty()) {
            element->dead = true;
        }
        anyDead = anyDead || element->dead;
    }
    changed.clear();
    // Keep live elements in order; collect the dead ones whose references are still held.
    std::vector<std::unique_ptr<Element>> deadElements;
    size_t kept = 0;
    for (size_t i = 0; anyDead && i < elements.size(); ++i) {
        std::unique_ptr<Element>& element = elements[i];
        if (!element->dead) {
            if (kept != i) {
                elements[kept] = std::move(element);
            }
            ++kept;
            continue;
        }
        if (element->target) {
            auto it = elementIndex.find(element->target);
            if (it != elementIndex.end() && it->second == element.get()) {
                elementIndex.erase(it);
            }
            deadElements.push_back(std::move(element));
        }
    }
    if (anyDead) {
        elements.resize(kept);
    }
    std::vector<Action*> actionsToRelease;
    actionsToRelease.swap(pendingRelease);
    // Releasing may destroy nodes whose destructors come back here; the lists are consistent now.
    for (Action* action : actionsToRelease) {
        action->release();
    }
    for (auto& element : deadElements) {
        for (Action* action : element->actions) {
            if (action) {
                action->release();
            }
        }
        element->target->release();
    }
}

} // namespace engine
