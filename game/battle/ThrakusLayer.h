#pragma once

#include "battle/EnemyLayer.h"

// Thrackus, the last general: stops past the middle of the field and throws axes at the archer.
// Ice arrows do not touch him.
class ThrakusLayer : public EnemyLayer {
public:
    static ThrakusLayer* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    ThrakusLayer() = default;
};
