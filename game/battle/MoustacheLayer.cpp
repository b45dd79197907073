/*
 * Builds one hero unit from its stored upgrade level. The stored level is read first because the
 * base init takes the starting health as an argument. Once the base init has succeeded, damage,
 * rate, sizes, skeleton files and animation names are filled in, and addComponents runs last,
 * after all of these and the scale are set.
 */
#include "game/battle/MoustacheLayer.h"

#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "game/battle/ItemStats.h"

MoustacheLayer* MoustacheLayer::create(const engine::Vec2& position, int row) {
    auto* hero = new MoustacheLayer();
    if (!hero->init(position, row)) {
        // A failed init is deleted directly, since the object has not been handed to autorelease
        // yet.
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

bool MoustacheLayer::init(const engine::Vec2& position, int row) {
    // The upgrade level decides the health the hero starts with.
    const int startLevel = storedLevel(ItemStats::HERCULES);
    if (!HeroLayer::init(ItemStats::HERCULES, position, row,
                         ItemStats::heroHealth(ItemStats::HERCULES, startLevel))) {
        return false;
    }
    attackDamage = ItemStats::heroDamage(ItemStats::HERCULES, level);
    attackRate = ItemStats::heroAttackRate(ItemStats::HERCULES);
    unitHeight = rowHeight();
    designWidth = 120;
    designHeight = 324;
    timeScale = 2.0f;
    skeletonJson = "skeleton_moustached.json";
    skeletonAtlas = "skeleton_moustached.atlas";
    // Animation names exist for levels 1..5; a strange stored level reads the level-5 set, as
    // its numbers do.
    const int column = ItemStats::levelColumn(level);
    standAnimation = engine::format("moustached_stand_%d", column);
    attackAnimation = engine::format("moustached_attack_%d", column);

    engine::Director* director = engine::Director::current();
    const float visibleHeight = director ? director->getVisibleSize().height : 0;
    // A visible height of 640 gives 640 * 324 * 0.0000035, a scale of about 0.73.
    setScale(visibleHeight * 324 * 0.0000035f);
    addComponents();
    return true;
}
