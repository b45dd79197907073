#pragma once

#include "engine/input/TouchDispatcher.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowIconMenuItemImage.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/FrostGiantEnemy.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"
#include "tests/battle/BattleFixture.h"

#include <cmath>
#include <string>
#include <vector>

// A battle of the test's own day 1 line at its first tick (the content placed, the units of second
// 1 spawned), with profile values set before the battle is built. Units can be held still at a
// point of the battlefield so shots and projectiles meet them where the test wants.
class CombatBattleFixture : public BattleFixture {
protected:
    GamePlayLayer* startDay(const std::string& spawns, const std::vector<std::string>& sets = {},
                             int gameTime = 200) {
        writeLevels(
            {"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@" + std::to_string(gameTime) + spawns});
        BattleOptions o = options(1);
        o.profileSets = sets;
        layer = startBattle(o);
        EXPECT_NE(layer, nullptr);
        if (layer) {
            EXPECT_TRUE(stepUntil([&] { return layer->getState().elapsedSeconds >= 1; }, 5));
        }
        return layer;
    }

    // The unit stops walking and stands at the battlefield point (its lower-left corner).
    EnemyLayer* hold(EnemyLayer* unit, float x, float y) {
        unit->stopAllActions();
        unit->setPosition(x, y);
        return unit;
    }
    EnemyLayer* unitAt(size_t index) { return enemies(layer)[index]; }
    // A unit's box and centre in battle-layer coordinates.
    engine::Rect box(EnemyLayer* unit) {
        return layer->getBoundingBoxToNodeSpace(layer->getState().battlefield, unit, layer);
    }
    engine::Vec2 centre(EnemyLayer* unit) {
        const engine::Rect b = box(unit);
        return engine::Vec2(b.getMidX(), b.getMidY());
    }
    engine::Vec2 archerAt() { return layer->getState().archer->getPosition(); }
    // A battle-layer point at `degrees` from the archer, `distance` away.
    engine::Vec2 aimPoint(double degrees, double distance) {
        const double radians = degrees * 3.14159265358979323846 / 180.0;
        return engine::Vec2(static_cast<float>(archerAt().x + distance * std::cos(radians)),
                            static_cast<float>(archerAt().y + distance * std::sin(radians)));
    }
    // A finger down and up at a battle-layer point.
    void tapLayer(const engine::Vec2& point) { host().tapAt(layer->convertToWorldSpace(point)); }
    // One arrow of the kind straight from the archer at the point; steps until no arrow flies.
    void shoot(int kind, const engine::Vec2& at) {
        layer->getShots().fireArrow(kind, archerAt(), at);
        EXPECT_TRUE(stepUntil([&] { return layer->getState().arrows.get()->empty(); }, 3));
    }
    // A battle-layer sprite put on a projectile list, as a launch would.
    engine::Sprite* addProjectile(int kind, const std::string& picture, const engine::Vec2& at, int tag = -1) {
        engine::Sprite* sprite = engine::Sprite::create(picture);
        sprite->setPosition(at);
        sprite->setTag(tag);
        layer->addChild(sprite, 2);
        layer->getAttacks().addProjectile(kind, sprite);
        return sprite;
    }

    GamePlayLayer* layer = nullptr;
};
