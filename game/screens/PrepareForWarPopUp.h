#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
} // namespace engine

// A stand-in for the buy and upgrade popup while it is being built: a plain layer that names itself, so the screens
// that lead here already work. Replaced by the real class.
class PrepareForWarPopUp : public engine::LayerColor {
public:
    static PrepareForWarPopUp* create();
    bool init() override;
};
