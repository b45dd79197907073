#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
} // namespace engine

// A stand-in for the war preparation screen while it is being built: a plain layer that names itself, so the screens
// that lead here already work. Replaced by the real class.
class _PrepareForWarLayer : public engine::LayerColor {
public:
    static engine::Scene* createScene();
    static _PrepareForWarLayer* create();
    bool init() override;
};
