#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
} // namespace engine

// A stand-in for the shop while it is being built: a plain layer that names itself, so the screens
// that lead here already work. Replaced by the real class.
class ShopLayer : public engine::LayerColor {
public:
    static ShopLayer* create();
    bool init() override;
};
