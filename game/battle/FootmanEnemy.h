#pragma once

#include "game/battle/EnemyLayer.h"

// A foot soldier with a round shield: slow, and hits the wall twice a second.
class FootmanEnemy : public EnemyLayer {
public:
    static FootmanEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    FootmanEnemy() = default;
};
