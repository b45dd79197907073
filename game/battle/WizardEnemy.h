#pragma once

#include "game/battle/EnemyLayer.h"

// A wizard: stops far from the wall and casts magic balls at it.
class WizardEnemy : public EnemyLayer {
public:
    static WizardEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures, then the unit's components.
    virtual bool init(const engine::Vec2& position, int row);

protected:
    WizardEnemy() = default;
};
