#pragma once

#include "game/battle/EnemyLayer.h"

// A giant with a club: slow, tough, and hits the wall hard.
class GiantEnemy : public EnemyLayer {
public:
    static GiantEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    GiantEnemy() = default;
};
