#pragma once

#include "game/battle/EnemyLayer.h"

// A knight on horseback: the fastest walker, one lance charge every two seconds.
class KnightEnemy : public EnemyLayer {
public:
    static KnightEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    KnightEnemy() = default;
};
