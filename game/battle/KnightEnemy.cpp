/*
 * Sets up the mounted unit: init() gives the base class its kind, place and starting numbers, then
 * fills in the animation, attack, reward and size fields before the components are added.
 */
#include "game/battle/KnightEnemy.h"

#include "engine/scene/Director.h"

KnightEnemy* KnightEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new KnightEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool KnightEnemy::init(const engine::Vec2& position, int row) {
    engine::Director* director = engine::Director::current();
    // With no director the width counts as 0, which makes both values derived from it 0 as well.
    const float width = director ? director->getVisibleSize().width : 0.0f;
    // The cast drops the fraction: a width of 960 gives 76.8, passed on as 76.
    if (!EnemyLayer::init(KNIGHT, position, row, static_cast<int>(0.08 * width), 150)) {
        return false;
    }
    skeletonJson = "skeleton_horseman.json";
    skeletonAtlas = "skeleton_horseman.atlas";
    walkAnimation = "horseman_run";
    attackAnimation = "horseman_attack";
    freezeAnimation = "horseman_freeze";
    attack = 25;
    attackRate = 0.5f;
    goldReward = 150;
    gemReward = 15;
    unitHeight = static_cast<float>(1.6 * rowHeight());
    designWidth = 80;
    designHeight = 160;
    // Grows with the screen width like the number given to the base: 960 wide gives 3.84.
    walkTimeScale = static_cast<float>(0.08 * width * 0.05);
    attackTimeScale = 1.0f;
    addComponents();
    return true;
}
