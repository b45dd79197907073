#pragma once

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <string>

namespace engine {
class Node;
class SkeletonNode;
} // namespace engine

// What screens do to node trees: freezing and thawing a whole tree, the button and popup
// animations, the end of one-shot effects, and the skeleton factory. A null node is ignored.
class NodeAnimations {
public:
    NodeAnimations() = delete;

    // Pause (resume) the scheduled callbacks and actions of the node and, depth first in child
    // order, of every descendant.
    static void pauseActionsAndSchedulers(engine::Node* node);
    static void resumeActionsAndSchedulers(engine::Node* node);
    // Forever: a relative Bézier drift of `duration` seconds to (20, 10) through (20, 10) and
    // (10, -10), then the same path back.
    static void buttonBezierAnimation(float duration, engine::Node* node);
    // Slides the node to `target` after `delay` seconds over `moveDuration` seconds and overshoots
    // once by a tenth of the visible width ("LEFT", "RIGHT") or height ("UP", "DOWN") for 0.2 s and
    // back for 0.2 s. Any other direction (the comparison is exact) does nothing.
    static void buttonBounceAnimation(engine::Node* node, const engine::Vec2& target, const std::string& direction,
                                      float moveDuration, float delay);
    // Scale to 1.0 at once, to 1.1 in 0.14 s, back to 1.0 in 0.07 s.
    static void openPopupAnimation(engine::Node* node);
    // Two endless animations at once: rotate +5 degrees in 1 s and back, and scale to 0.95 in 1 s
    // and back to 1.0.
    static void rotateScaleAnimation(engine::Node* node);
    // The end of one-shot effect sequences: removes the node from its parent with cleanup.
    static void removeNodeFromParentWithCleanUp(engine::Node* sender);
    // A skeleton node of the JSON and atlas pair at scale 1, with the content size, position and
    // time scale, playing the named animation. Not added to a parent; null when the pair cannot
    // be read.
    static engine::SkeletonNode* getSkeletonAnimationObject(const std::string& skeletonFile,
                                                            const std::string& atlasFile,
                                                            const std::string& animationName, float timeScale,
                                                            const engine::Vec2& position,
                                                            const engine::Size& contentSize, bool loop);
};
