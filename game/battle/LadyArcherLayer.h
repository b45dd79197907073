#pragma once

#include "game/battle/HeroLayer.h"

// Elena, the second hero: an archer who stops the enemies of her lane and shoots at the nearest
// enemy of her lane every two seconds (the battle runs her shots through startAttacking). Health
// and damage per arrow come from her upgrade level.
class LadyArcherLayer : public HeroLayer {
public:
    static LadyArcherLayer* create(const engine::Vec2& position, int row);
    using HeroLayer::init;
    bool init(const engine::Vec2& position, int row);

protected:
    LadyArcherLayer() = default;
};
