#pragma once

#include "game/battle/EnemyLayer.h"

// Croctus, the first general: stops at the far side of the field and shoots volleys of three
// bolts at the wall and the archer. Ice arrows do not touch him.
class CroctusEnemy : public EnemyLayer {
public:
    static CroctusEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    CroctusEnemy() = default;
};
