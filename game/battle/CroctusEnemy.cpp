/*
 * Builds a Croctus unit in stages: the EnemyLayer base, which can refuse, then the figures and
 * asset names of the kind, then the components.
 */
#include "game/battle/CroctusEnemy.h"

#include "engine/scene/Director.h"

CroctusEnemy* CroctusEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new CroctusEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool CroctusEnemy::init(const engine::Vec2& position, int row) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : 0.0f;
    // A visible width of 1136 gives 45 here, because the cast drops the fraction of 45.44.
    if (!EnemyLayer::init(CROCTUS, position, row, static_cast<int>(0.04 * width), 500)) {
        return false;
    }
    skeletonJson = "skeleton_croctus.json";
    skeletonAtlas = "skeleton_croctus.atlas";
    walkAnimation = "general_walk";
    attackAnimation = "general_attack";
    freezeAnimation = "";
    attack = 20;
    attackRate = 0.3f;
    goldReward = 10000;
    gemReward = 300;
    // Scales with the row: a row height of 100 gives a unit height of about 210.
    unitHeight = static_cast<float>(static_cast<double>(2.1f) * rowHeight());
    designWidth = 180;
    designHeight = 250;
    walkTimeScale = 0.4f;
    attackTimeScale = 1.0f;
    addComponents();
    return true;
}
