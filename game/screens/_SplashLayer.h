#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
} // namespace engine

// The first screen of every launch. For now it shows the home background and the game's name.
class _SplashLayer : public engine::LayerColor {
public:
    // A scene holding the layer, sized to the visible area and placed at its origin.
    static engine::Scene* createScene();
    static _SplashLayer* create();
    bool init() override;

protected:
    _SplashLayer() = default;
};
