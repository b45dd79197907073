/*
 * Configures one enemy kind by filling in fields inherited from EnemyLayer. The factory hands a
 * good unit to the autorelease pool and deletes one whose init fails.
 */
#include "game/battle/ThrackusEnemy.h"

#include "engine/scene/Director.h"

ThrackusEnemy* ThrackusEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new ThrackusEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool ThrackusEnemy::init(const engine::Vec2& position, int row) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : 0.0f;
    // The width share is truncated: 960 gives 76 (from 76.8), and no director gives 0.
    if (!EnemyLayer::init(THRACKUS, position, row, static_cast<int>(0.08 * width), 2000)) {
        return false;
    }
    skeletonJson = "skeleton_thrakus.json";
    skeletonAtlas = "skeleton_thrakus.atlas";
    walkAnimation = "thrakus_walk";
    attackAnimation = "thrakus_attack";
    freezeAnimation = "";
    attack = 50;
    attackRate = 1.0f;
    goldReward = 40000;
    gemReward = 900;
    unitHeight = static_cast<float>(static_cast<double>(2.1f) * rowHeight());
    designWidth = 250;
    designHeight = 280;
    walkTimeScale = 1.0f;
    attackTimeScale = 1.0f;
    projectileDelay = 0.5f;
    // Comes last, so whatever it reads of the fields above is already this kind's.
    addComponents();
    return true;
}
