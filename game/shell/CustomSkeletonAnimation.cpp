/*
 * Wraps one skeleton in a node of a given size and forwards position, scale and animation to it.
 * addSkeletonAnimationObj has to succeed first; until then the forwarding methods do nothing. The
 * one exception is the callback of setSkeletonAnimationWithCallFunction, which arrives even
 * without a skeleton, because its delay runs on this node and not on the skeleton.
 */
#include "game/shell/CustomSkeletonAnimation.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>

CustomSkeletonAnimation* CustomSkeletonAnimation::createWithSize(const engine::Size& size,
                                                                 const engine::Vec2& position, bool opaque,
                                                                 float scale) {
    auto* layer = new CustomSkeletonAnimation();
    if (!layer->initWithSize(size, position, opaque, scale)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CustomSkeletonAnimation* CustomSkeletonAnimation::create(bool opaque) {
    return createWithSize(engine::Size(100, 100), engine::Vec2(0, 0), opaque, 1.0f);
}

bool CustomSkeletonAnimation::initWithSize(const engine::Size& size, const engine::Vec2& position,
                                           bool opaque, float scale) {
    if (!init()) {
        return false;
    }
    // Without the flag the opacity stays as init left it.
    if (opaque) {
        setOpacity(255);
    }
    setContentSize(size);
    setPosition(position);
    setScale(scale);
    return true;
}

void CustomSkeletonAnimation::addSkeletonAnimationObj(const std::string& skeletonFile,
                                                      const std::string& atlasFile) {
    engine::SkeletonNode* node = engine::SkeletonNode::create(skeletonFile, atlasFile, 1.0f);
    // The new skeleton is made before the old one is removed, so a failed load leaves the old one
    // in place. After a swap, scale, animation and any custom position must be set again, as
    // nothing is carried over.
    if (!node) {
        return;
    }
    if (skeleton) {
        removeChild(skeleton, true); // one carried skeleton at a time
    }
    // Centred on the bottom edge: x is 50 for the default width of 100. It is worked out once, so
    // a later change of size doesn't move the skeleton.
    node->setPosition(0.5f * getContentSize().width, 0);
    addChild(node);
    skeleton = node;
}

void CustomSkeletonAnimation::setSkeletonPosition(const engine::Vec2& position) {
    if (skeleton) {
        skeleton->setPosition(position);
    }
}

void CustomSkeletonAnimation::setSkeletonScale(float scale) {
    if (skeleton) {
        skeleton->setScale(scale);
    }
}

void CustomSkeletonAnimation::setSkeletonAnimation(const std::string& animationName, bool loop) {
    if (skeleton) {
        skeleton->setAnimation(animationName, loop);
    }
}

void CustomSkeletonAnimation::setSkeletonAnimationWithCallFunction(
    const std::string& animationName, bool loop, engine::Ref* target,
    std::function<void(engine::Node*)> callback) {
    // Stays 0 without a skeleton, so the callback then follows with no delay.
    float duration = 0;
    if (skeleton) {
        skeleton->setAnimation(animationName, loop);
        // A negative duration is raised to 0 before it is used as a delay.
        duration = std::max(0.0f, skeleton->getAnimationDuration(animationName));
    }
    if (!callback) {
        return;
    }
    engine::RefPtr<engine::Ref> keepTarget(target != this ? target : nullptr);
    // The wait is one pass of the animation, measured now. A looping animation therefore calls
    // back once, after its first pass, and starting another animation meanwhile neither cancels
    // nor moves the callback. A second call adds its own sequence beside this one.
    runAction(
        engine::Sequence::create({engine::DelayTime::create(duration),
                                  engine::CallFuncN::create([keepTarget, callback](engine::Node* layer) {
                                      (void)keepTarget;
                                      callback(layer);
                                  })}));
}
