#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
} // namespace engine

// A stand-in for the battle while it is being built: a plain layer that names itself, so the screens
// that lead here already work. Replaced by the real class.
class _GamePlayLayer : public engine::LayerColor {
public:
    static engine::Scene* createScene();
    static _GamePlayLayer* create();
    bool init() override;
};
