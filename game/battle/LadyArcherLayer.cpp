#include "game/battle/LadyArcherLayer.h"

#include "engine/base/String.h"
#include "game/battle/ItemStats.h"

LadyArcherLayer* LadyArcherLayer::create(const engine::Vec2& position, int row) {
    auto* hero = new LadyArcherLayer();
    if (!hero->init(position, row)) {
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

bool LadyArcherLayer::init(const engine::Vec2& position, int row) {
    // The upgrade level decides the health the hero starts with.
    const int startLevel = storedLevel(ItemStats::ELENA);
    if (!HeroLayer::init(ItemStats::ELENA, position, row,
                         ItemStats::heroHealth(ItemStats::ELENA, startLevel))) {
        return false;
    }
    attackDamage = ItemStats::heroDamage(ItemStats::ELENA, level);
    attackRate = ItemStats::heroAttackRate(ItemStats::ELENA);
    unitHeight = 1.2f * rowHeight();
    designWidth = 100;
    designHeight = 180;
    timeScale = 2.0f;
    skeletonJson = "skeleton_female_archer.json";
    skeletonAtlas = "skeleton_female_archer.atlas";
    // Animation names exist for levels 1..5; a strange stored level reads the level-5 set, as
    // its numbers do.
    const int column = ItemStats::levelColumn(level);
    standAnimation = engine::format("female_stand_%d", column);
    attackAnimation = engine::format("female_fire_%d", column);
    addComponents();
    return true;
}
