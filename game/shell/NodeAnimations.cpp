/*
 * Runs ready-made action sequences on the nodes it is given, and walks node trees to pause or
 * resume them. The animation methods build their actions, hand them to runAction and return
 * without tracking when the motion ends. No state is kept between calls, and nothing here stops
 * earlier actions before a method adds new ones to the same node.
 */
#include "game/shell/NodeAnimations.h"

#include "engine/actions/BezierBy.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"

#include <vector>

using engine::Vec2;

void NodeAnimations::pauseActionsAndSchedulers(engine::Node* node) {
    if (!node) {
        return;
    }
    node->pauseSchedulerAndActions();
    // Loops over a copy of the child list, so a change to the list during the recursion cannot
    // invalidate the loop; the copy holds plain pointers and does not keep a child alive.
    for (engine::Node* child : std::vector<engine::Node*>(node->getChildren())) {
        pauseActionsAndSchedulers(child);
    }
}

void NodeAnimations::resumeActionsAndSchedulers(engine::Node* node) {
    if (!node) {
        return;
    }
    // No record is kept of what was paused before, so a node paused on its own earlier is resumed
    // with the rest.
    node->resumeSchedulerAndActions();
    for (engine::Node* child : std::vector<engine::Node*>(node->getChildren())) {
        resumeActionsAndSchedulers(child);
    }
}

void NodeAnimations::buttonBezierAnimation(float duration, engine::Node* node) {
    if (!node) {
        return;
    }
    engine::BezierConfig path;
    path.endPosition = Vec2(20, 10);
    path.controlPoint1 = Vec2(20, 10);
    path.controlPoint2 = Vec2(10, -10);
    engine::BezierBy* out = engine::BezierBy::create(duration, path);
    // The two halves are relative and cancel out, so each cycle of twice `duration` ends where it
    // began and the repeats do not wander off.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({out, out->reverse()})));
}

void NodeAnimations::buttonBounceAnimation(engine::Node* node, const Vec2& target, const std::string& direction,
                                           float moveDuration, float delay) {
    engine::Director* director = engine::Director::current();
    if (!node || !director) {
        return;
    }
    const engine::Size visible = director->getVisibleSize();
    Vec2 overshoot;
    if (direction == "LEFT") {
        engine::log("left");
        overshoot = Vec2(-0.1f * visible.width, 0);
    } else if (direction == "RIGHT") {
        engine::log("right");
        overshoot = Vec2(0.1f * visible.width, 0);
    } else if (direction == "UP") {
        engine::log("up");
        overshoot = Vec2(0, -0.1f * visible.height);
    } else if (direction == "DOWN") {
        engine::log("down");
        overshoot = Vec2(0, 0.1f * visible.height);
    } else {
        // Leaves before runAction, so the node does not even move to the target.
        return;
    }
    // With a visible width of 800, "LEFT" gives (-80, 0): the node reaches the target, goes 80
    // past it, and the opposite move brings it back. The whole run takes delay + moveDuration +
    // 0.4 s.
    node->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay), engine::MoveTo::create(moveDuration, target),
                                  engine::MoveBy::create(0.2f, overshoot), engine::MoveBy::create(0.2f, -overshoot)}));
}

void NodeAnimations::openPopupAnimation(engine::Node* node) {
    if (!node) {
        return;
    }
    // The zero-length first step makes the pop start from 1.0 whatever scale the node had; a node
    // laid out at another scale ends at 1.0 too.
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.0f, 1.0f), engine::ScaleTo::create(0.14f, 1.1f),
                                              engine::ScaleTo::create(0.07f, 1.0f)}));
}

void NodeAnimations::rotateScaleAnimation(engine::Node* node) {
    if (!node) {
        return;
    }
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::RotateBy::create(1.0f, 5.0f), engine::DelayTime::create(0.0f),
                                  engine::RotateBy::create(1.0f, -5.0f)})));
    // Lasts 2 s a cycle, like the turn above. The turn is relative to the node's own angle, but
    // this scale is absolute: a node at 2.0 shrinks to 0.95 and then stays between 0.95 and 1.0.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(1.0f, 0.95f), engine::DelayTime::create(0.0f), engine::ScaleTo::create(1.0f, 1.0f)})));
}

void NodeAnimations::removeNodeFromParentWithCleanUp(engine::Node* sender) {
    if (sender) {
        sender->removeFromParentAndCleanup(true);
    }
}

engine::SkeletonNode* NodeAnimations::getSkeletonAnimationObject(const std::string& skeletonFile,
                                                                 const std::string& atlasFile,
                                                                 const std::string& animationName, float timeScale,
                                                                 const Vec2& position, const engine::Size& contentSize,
                                                                 bool loop) {
    engine::SkeletonNode* skeleton = engine::SkeletonNode::create(skeletonFile, atlasFile, 1.0f);
    if (!skeleton) {
        return nullptr;
    }
    skeleton->setContentSize(contentSize);
    skeleton->setPosition(position);
    skeleton->setTimeScale(timeScale);
    skeleton->setAnimation(animationName, loop);
    return skeleton;
}
