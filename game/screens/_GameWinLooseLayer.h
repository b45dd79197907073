#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
} // namespace engine

// A stand-in for the results screen while it is being built: a plain layer that names itself, so the screens
// that lead here already work. Replaced by the real class.
class _GameWinLooseLayer : public engine::LayerColor {
public:
    static engine::Scene* createScene();
    static _GameWinLooseLayer* create();
    bool init() override;
};
