/*
 * Configures one enemy kind by filling in fields inherited from EnemyLayer. The factory hands a
 * good unit to the autorelease pool and deletes one whose init fails.
 */
#include "game/battle/WizardEnemy.h"

#include "engine/scene/Director.h"

WizardEnemy* WizardEnemy::create(const engine::Vec2& position, int row) {
    auto* unit = new WizardEnemy();
    if (!unit->init(position, row)) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

bool WizardEnemy::init(const engine::Vec2& position, int row) {
    engine::Director* director = engine::Director::current();
    const float width = director ? director->getVisibleSize().width : 0.0f;
    // The width share is truncated: 960 gives 19 (from 19.2), and no director gives 0.
    if (!EnemyLayer::init(WIZARD, position, row, static_cast<int>(0.02 * width), 100)) {
        return false;
    }
    skeletonJson = "skeleton_wizard.json";
    skeletonAtlas = "skeleton_wizard.atlas";
    walkAnimation = "wizard_walk";
    attackAnimation = "wizard_attack";
    freezeAnimation = "wizard_frost";
    attack = 50;
    attackRate = 0.5f;
    goldReward = 500;
    gemReward = 10;
    unitHeight = static_cast<float>(static_cast<double>(1.2f) * rowHeight());
    designWidth = 220;
    designHeight = 170;
    walkTimeScale = 2.0f;
    attackTimeScale = 1.0f;
    projectileDelay = 0.3f;
    // Comes last, so whatever it reads of the fields above is already this kind's.
    addComponents();
    return true;
}
