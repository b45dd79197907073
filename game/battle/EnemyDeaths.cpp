/*
 * Turns a unit that has run out of health into loot, counts and a short show. killEnemy is the way
 * in: it takes the unit off the enemy list, credits its loot and passes it on to be announced,
 * counted and removed from the scene. The show runs as a sequence on the battle layer, not on the
 * unit, which leaves the scene in the same call. Its steps read the fallen unit's position later,
 * and those that draw do nothing without a battlefield. The profile is written from these steps
 * too, not at the moment of the kill.
 */
#include "game/battle/EnemyDeaths.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/DailyKillCounter.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/GameSession.h"
#include "game/shell/ProfileKeys.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Color3B;
using engine::Size;
using engine::Vec2;

EnemyDeaths::EnemyDeaths(BattleContext& context)
    : battle(context), layer(context.layer), session(context.session), state(context.state) {}

void EnemyDeaths::killEnemy(EnemyLayer* unit) {
    // The list may hold the last reference to the unit, so this one keeps it valid for the calls
    // after its removal.
    engine::RefPtr<EnemyLayer> keep(unit);
    unit->stopAllActions();
    state.enemies->removeObject(unit);
    // Loot comes before the announcement, so whoever handles unitKilled finds this unit's gold and
    // gems already in the counters.
    updateScore(unit);
    removeEnemyAfterDie(unit);
}

void EnemyDeaths::updateScore(EnemyLayer* unit) {
    state.battleGold += unit->getGoldReward();
    state.battleGems += unit->getGemReward();
    battle.events.lootCredited();
}

void EnemyDeaths::removeEnemyAfterDie(EnemyLayer* unit) {
    // The death show below keeps the unit alive until it has run.
    engine::RefPtr<EnemyLayer> keep(unit);
    battle.events.unitKilled(*unit);
    // Raised after the event, so a handler called by it still reads the count without this kill.
    state.killedCount += 1;
    // Wraps one member function as a layer callback that gets the fallen unit as its argument; the
    // cast holds because only an EnemyLayer is ever passed in.
    auto step = [this](void (EnemyDeaths::*part)(EnemyLayer*), EnemyLayer* fallen) {
        return engine::CallFuncO::create(
            &layer, [this, part](engine::Ref* dead) { (this->*part)(static_cast<EnemyLayer*>(dead)); }, fallen);
    };
    layer.runAction(engine::Sequence::create({step(&EnemyDeaths::coinFlipAnimationForEnemy, unit),
                                              step(&EnemyDeaths::addGrave, unit), engine::DelayTime::create(0.1f),
                                              step(&EnemyDeaths::addGhost, unit)}));
    // At once: the show uses the unit's last position.
    unit->removeFromParentAndCleanup(true);
}

void EnemyDeaths::coinFlipAnimationForEnemy(EnemyLayer* unit) {
    session.audio.playEffect("Enemy_die_Gold_Coin.mp3");
    // The key comes before the battlefield check, so the player gets it even when there is nowhere
    // to draw coins.
    if (unit->isKeyCarrier()) {
        addGameChanceKey(unit);
    }
    if (!state.battlefield) {
        return;
    }
    const Size visible = BattleLayout::visibleSize();
    const double w = visible.width;
    const double h = visible.height;
    // Whole points, truncated towards 0.
    const int offsets[] = {static_cast<int>(0.02 * w),  static_cast<int>(0.04 * w),  static_cast<int>(0.06 * w),
                           static_cast<int>(-0.02 * w), static_cast<int>(-0.04 * w), static_cast<int>(-0.06 * w),
                           0};
    const int heights[] = {static_cast<int>(0.04 * h), static_cast<int>(0.05 * h), static_cast<int>(0.06 * h)};
    // Each coin takes one number from the shared sequence, so another number of coins would shift
    // every later draw. That one r sets the coin's flip speed, jump and fade.
    for (int i = 0; i < 7; ++i) {
        // The session's random numbers, which the map's drifting buttons draw from too.
        const int r = static_cast<int>(session.random.next() % 4);
        engine::Sprite* coin = engine::Sprite::create("coin.png");
        coin->setScale(0.33f);
        coin->setPosition(unit->getPosition());
        state.battlefield->addChild(coin);

        const float t = r / 100.0f + 1.0f / 15.0f;
        std::vector<engine::FiniteTimeAction*> flip;
        // The coin turns over and over: squashed flat, then back with a little growth.
        const int turnsBeforeDelay[] = {1, 1, 1, 2, 1};
        // Six turns in five groups. With r = 0 they last 12 × 0.067 + 5 × 0.05 = 1.05 seconds,
        // longer than the one-second flight, so the coin is still turning when its flight ends.
        for (int group = 0; group < 5; ++group) {
            for (int turn = 0; turn < turnsBeforeDelay[group]; ++turn) {
                flip.push_back(engine::ScaleBy::create(t, 1.0f, 0.1f));
                // Height goes 0.1 × 11 = 1.1, the same as the width, so a full turn keeps the
                // coin's proportions and makes it a tenth larger.
                flip.push_back(engine::ScaleBy::create(t, 1.1f, 11.0f));
            }
            flip.push_back(engine::DelayTime::create(0.05f));
        }
        coin->runAction(engine::Sequence::create(flip));

        // On a 1136 × 640 screen, coin 4 with r = 3 jumps 32 + 6.4 × 3 × 4 = 108.8 high and lands
        // -45 + 3 = -42 across.
        const auto jumpHeight = static_cast<float>(heights[i % 3] + (h / 100.0) * r * 4.0);
        const Vec2 jump(static_cast<float>(offsets[i] + r), static_cast<float>(0.05 * h));
        coin->runAction(engine::Sequence::create(
            {engine::Spawn::create(
                 {engine::JumpBy::create(1.0f, jump, jumpHeight, 1),
                  engine::Sequence::create({engine::DelayTime::create(0.5f),
                                            engine::FadeOut::create(std::fabs(r / 10.0f) + 0.2f)})}),
             engine::CallFuncN::create(&layer, &GamePlayLayer::removeNodeFromParent)}));
    }
}

void EnemyDeaths::addGrave(EnemyLayer* unit) {
    // Counted before the battlefield check, so the daily tasks get the kill even if no grave can
    // be drawn.
    if (!session.isTutorial && state.profile) {
        DailyKillCounter::countKill(*state.profile, unit->getEnemyType(), ActivityCalls::getElapsedTime());
    }
    if (!state.battlefield) {
        return;
    }
    engine::Sprite* grave = engine::Sprite::create("grave.png");
    grave->setScale(0.6f);
    grave->setPosition(unit->getPositionX(), unit->getPositionY() - 0.1f * unit->getContentSize().height);
    engine::log("Grave added >.......");
    grave->runAction(engine::FadeIn::create(0.8f));
    state.battlefield->addChild(grave, -1);
}

void EnemyDeaths::addGhost(EnemyLayer* unit) {
    if (!state.battlefield) {
        return;
    }
    engine::Sprite* ghost = engine::Sprite::create("ghost.png");
    ghost->setScale(0.3f);
    ghost->setColor(Color3B(220, 220, 220));
    ghost->setPosition(unit->getPositionX(), unit->getPositionY() - 0.1f * unit->getContentSize().height + 10);
    state.battlefield->addChild(ghost);
    ghost->runAction(engine::Spawn::create(
        {engine::MoveBy::create(2.5f, Vec2(0, 0.5f * unit->getContentSize().height)), engine::FadeOut::create(1.5f)}));
}

void EnemyDeaths::addGameChanceKey(EnemyLayer* unit) {
    const std::string takenKey = ProfileKeys::itemKey("life_saver_taken", session.currentLevel);
    if (!state.profile || state.profile->getBoolForKey(takenKey)) {
        engine::log("ELSE");
        return;
    }
    // The flag is set along with the award, so a later key carrier on this level stops at the
    // check above.
    state.profile->setBoolForKey(takenKey, true);
    const int count = state.profile->addToIntegerForKey("life_saver_count", 1);
    engine::log("Count ::%d", count);
    battle.events.keyWon(unit->getPosition(), count);
}
