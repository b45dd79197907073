/*
 * Builds a unit whose numbers are written here instead of read from the enemy table: the base init
 * sets the defaults, the kind's values replace them, and the components are built from the result.
 */
#include "game/battle/FootmanEnemy.h"

#include "engine/scene/Director.h"

FootmanEnemy* FootmanEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new FootmanEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool FootmanEnemy::init(const engine::Vec2& position, int row) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : 0.0f;
    // The speed is cut to a whole number: a width of 1136 gives 34.08, so 34.
    if (!EnemyLayer::init(FOOTMAN, position, row, static_cast<int>(0.03 * width), 170)) {
        return false;
    }
    skeletonJson = "skeleton_footman.json";
    skeletonAtlas = "skeleton_footman.atlas";
    walkAnimation = "animation";
    attackAnimation = "footman_attack";
    freezeAnimation = "footman_freeze";
    attack = 20;
    attackRate = 2.0f;
    goldReward = 150;
    gemReward = 15;
    unitHeight = static_cast<float>(1.4 * rowHeight());
    designWidth = 80;
    designHeight = 150;
    walkTimeScale = static_cast<float>(0.03 * width * 0.045);
    attackTimeScale = 2.0f;
    // Last, because it builds the picture and bar from the fields set above.
    addComponents();
    return true;
}
