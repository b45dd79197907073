/*
 * Builds the giant: create allocates the unit, initialises it and hands it to the autorelease
 * pool, while init lays the kind's numbers, pictures and animation names over the shared enemy
 * set-up.
 */
#include "game/battle/GiantEnemy.h"

#include "engine/scene/Director.h"

GiantEnemy* GiantEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new GiantEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool GiantEnemy::init(const engine::Vec2& position, int row) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : 0.0f;
    // The share of the width is cut to a whole number: a width of 1280 gives 25.6, passed on as
    // 25. Without a director it is 0.
    if (!EnemyLayer::init(GIANT, position, row, static_cast<int>(0.02 * width), 500)) {
        return false;
    }
    skeletonJson = "skeleton_giant.json";
    skeletonAtlas = "skeleton_giant.atlas";
    walkAnimation = "giant_walk";
    attackAnimation = "giant_attack";
    freezeAnimation = "giant_freeze";
    attack = 40;
    attackRate = 0.4f;
    goldReward = 300;
    gemReward = 30;
    unitHeight = static_cast<float>(2.0 * rowHeight());
    designWidth = 120;
    designHeight = 230;
    walkTimeScale = 0.7f;
    attackTimeScale = 1.0f;
    // Comes last, so that the components are built from the values set above.
    addComponents();
    return true;
}
