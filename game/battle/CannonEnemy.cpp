/*
 * Builds a cannon unit in a fixed order: the EnemyLayer base first, then this kind's figures and
 * asset names, then the components.
 */
#include "game/battle/CannonEnemy.h"

#include "engine/scene/Director.h"

CannonEnemy* CannonEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new CannonEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool CannonEnemy::init(const engine::Vec2& position, int row) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : 0.0f;
    // The cast drops the fraction: a visible width of 1136 gives 68, and without a director the
    // value is 0.
    if (!EnemyLayer::init(CANNON, position, row, static_cast<int>(0.06 * width), 100)) {
        return false;
    }
    skeletonJson = "skeleton_cannon.json";
    skeletonAtlas = "skeleton_cannon.atlas";
    walkAnimation = "cannon_walk";
    attackAnimation = "cannon_fire";
    freezeAnimation = "cannon_freeze";
    attack = 25;
    attackRate = 0.5f;
    goldReward = 100;
    gemReward = 10;
    unitHeight = static_cast<float>(static_cast<double>(1.2f) * rowHeight());
    designWidth = 220;
    designHeight = 170;
    walkTimeScale = 2.0f;
    attackTimeScale = 1.0f;
    projectileDelay = 0.3f;
    // Stays last, so the components are added to a unit whose fields already hold this kind's
    // values.
    addComponents();
    return true;
}
