#pragma once

#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleSession.h"
#include "tests/shell/ShellFixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Battles played the way a player plays them: the game launched on a headless host with a
// "levels.txt" of the test's own searched first, the battle of a level built, and START tapped once
// the loading panel has risen (through BattleSession, as `morvek battle` does).
class BattleFixture : public ::testing::Test {
protected:
    ~BattleFixture() override { session.reset(); }

    // The test's level script, one level per line (line 0 is the tutorial).
    void writeLevels(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        assets.write("levels.txt", text);
    }

    BattleOptions options(int level, float width = 1136, float height = 640) const {
        BattleOptions o;
        o.level = level;
        o.frameWidth = width;
        o.frameHeight = height;
        o.extraAssetDirs = {assets.root.string()};
        o.clockSeconds = 1000000;
        return o;
    }

    // Starts the battle of the level; the layer, with START pressed (its content comes a second
    // later).
    GamePlayLayer* startBattle(const BattleOptions& o) {
        // One host at a time: a host hands the engine back to whatever ran before it.
        session.reset();
        session = std::make_unique<BattleSession>(o);
        std::string error;
        EXPECT_EQ(session->start(error), BattleSession::StartResult::Started) << error;
        return session->battle();
    }
    GamePlayLayer* startBattle(int level, float width = 1136, float height = 640) {
        return startBattle(options(level, width, height));
    }
    // Starts the battle and steps until its first timer tick.
    GamePlayLayer* startBattleAtFirstTick(int level, float width = 1136, float height = 640) {
        GamePlayLayer* layer = startBattle(level, width, height);
        if (layer) {
            EXPECT_TRUE(stepUntil([&] { return layer->getState().elapsedSeconds >= 1; }, 5));
        }
        return layer;
    }

    HeadlessHost& host() { return session->host(); }
    // The launched game's session: the level and what the battle hands the next screen.
    GameSession& gameSession() { return session->host().session(); }
    engine::KeyValueStore& store() { return session->host().profile(); }
    engine::Size visible() { return host().director().getVisibleSize(); }
    void step(int frames = 1) { host().stepFrames(frames); }
    void stepSeconds(double seconds) { host().advanceSeconds(seconds); }
    bool stepUntil(const std::function<bool()>& done, double maxSeconds) { return host().runUntil(done, maxSeconds); }
    // Steps to the next timer tick of the layer (a second of battle time).
    bool stepToTick(GamePlayLayer* layer, int tick) {
        return stepUntil([&] { return layer->getState().elapsedSeconds >= tick || session->hasEnded(); }, tick + 5.0);
    }

    std::vector<EnemyLayer*> enemies(GamePlayLayer* layer) {
        std::vector<EnemyLayer*> out;
        for (engine::Ref* object : *layer->getState().enemies.get()) {
            out.push_back(static_cast<EnemyLayer*>(object));
        }
        return out;
    }
    // The values of the events of that name, in order (one parameter each).
    std::vector<std::string> analyticsValues(const std::string& name) {
        std::vector<std::string> values;
        for (const auto& record : host().analytics().records()) {
            if (record.kind == engine::JsonLinesAnalytics::RecordKind::Event && record.name == name &&
                !record.params.empty()) {
                values.push_back(record.params.begin()->second);
            }
        }
        return values;
    }

    engine::AutoreleasePool pool;
    shelltest::TempDir assets;
    shelltest::LogLines log;
    std::unique_ptr<BattleSession> session;
};
