#pragma once

#include "engine/scene/LayerColor.h"

#include <functional>
#include <string>

namespace engine {
class SkeletonNode;
} // namespace engine

// A colour layer (transparent unless asked to be opaque black) that carries one skeleton node at
// its bottom centre, and can call back once an animation has played through.
class CustomSkeletonAnimation : public engine::LayerColor {
public:
    // A layer of the size at the position and scale; `opaque` makes it an opaque black rectangle.
    static CustomSkeletonAnimation* createWithSize(const engine::Size& size, const engine::Vec2& position,
                                                   bool opaque, float scale);
    // createWithSize((100, 100), (0, 0), opaque, 1).
    static CustomSkeletonAnimation* create(bool opaque);
    bool initWithSize(const engine::Size& size, const engine::Vec2& position, bool opaque, float scale);

    // Creates the skeleton node of the pair at scale 1, at (0.5 x width, 0) of the layer, as a child.
    void addSkeletonAnimationObj(const std::string& skeletonFile, const std::string& atlasFile);
    engine::SkeletonNode* getSkeletonAnimationObj() const { return skeleton; }

    void setLayerPosition(const engine::Vec2& position) { setPosition(position); }
    void setLayerContentSize(const engine::Size& size) { setContentSize(size); }
    void setLayerScale(float scale) { setScale(scale); }
    // These act on the carried skeleton; without one they do nothing.
    void setSkeletonPosition(const engine::Vec2& position);
    void setSkeletonScale(float scale);
    void setSkeletonAnimation(const std::string& animationName, bool loop);
    // Starts the animation, then calls target->selector(layer) once after the animation's duration
    // as stored in the skeleton data (also when it loops). An unknown animation calls back at once.
    template <class T, class U, class N>
    void setSkeletonAnimationWithCallFunction(const std::string& animationName, bool loop, T* target,
                                              void (U::*selector)(N*)) {
        U* self = target;
        setSkeletonAnimationWithCallFunction(
            animationName, loop, self,
            [self, selector](engine::Node* layer) { (self->*selector)(static_cast<N*>(layer)); });
    }
    void setSkeletonAnimationWithCallFunction(const std::string& animationName, bool loop,
                                              engine::Ref* target,
                                              std::function<void(engine::Node*)> callback);

protected:
    CustomSkeletonAnimation() = default;

private:
    engine::SkeletonNode* skeleton = nullptr; // child, set by addSkeletonAnimationObj
};
