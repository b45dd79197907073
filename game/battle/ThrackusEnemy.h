#pragma once

#include "game/battle/EnemyLayer.h"

// Thrackus, the last general: stops past the middle of the field and throws axes at the archer.
// Ice arrows do not touch him.
class ThrackusEnemy : public EnemyLayer {
public:
    static ThrackusEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    ThrackusEnemy() = default;
};
