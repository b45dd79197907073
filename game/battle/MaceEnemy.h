#pragma once

#include "game/battle/EnemyLayer.h"

// A soldier with a spiked ball on a chain: weak, and swings at the wall once a second.
class MaceEnemy : public EnemyLayer {
public:
    static MaceEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    MaceEnemy() = default;
};
