/*
 * Sets up the mace unit in the same order as the knight: the base class is initialised first, then
 * the animation, attack, reward and size fields are filled in, and the components are added last.
 */
#include "game/battle/MaceEnemy.h"

#include "engine/scene/Director.h"

MaceEnemy* MaceEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new MaceEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool MaceEnemy::init(const engine::Vec2& position, int row) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : 0.0f;
    // The fraction is cut off: a width of 1136 gives 56.8, passed on as 56, and without a director
    // it is 0.
    if (!EnemyLayer::init(MACE, position, row, static_cast<int>(0.05 * width), 50)) {
        return false;
    }
    skeletonJson = "skeleton_mace.json";
    skeletonAtlas = "skeleton_mace.atlas";
    walkAnimation = "animation";
    attackAnimation = "mace_attack";
    freezeAnimation = "mace_freeze";
    attack = 15;
    attackRate = 1.0f;
    goldReward = 100;
    gemReward = 10;
    unitHeight = static_cast<float>(static_cast<double>(1.2f) * rowHeight());
    designWidth = 80;
    designHeight = 150;
    // A fixed pace, unlike the knight's, which is worked out from the screen width.
    walkTimeScale = 1.56f;
    attackTimeScale = 1.0f;
    addComponents();
    return true;
}
