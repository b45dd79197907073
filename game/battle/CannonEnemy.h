#pragma once

#include "game/battle/EnemyLayer.h"

// A cannon with its gunner: stops far from the wall and fires cannon balls at it.
class CannonEnemy : public EnemyLayer {
public:
    static CannonEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    CannonEnemy() = default;
};
