#include "tests/battle/BattleFixture.h"

#include "game/battle/BattleDefences.h"
#include "game/battle/EnemyDeaths.h"
#include "game/battle/EnemyKinds.h"

#include "engine/scene/Scene.h"
#include "game/battle/Wall.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/MapLayer.h"

#include <algorithm>

namespace {

// --- the level script read by the battle ---

class LevelReaderTest : public BattleFixture {};

TEST_F(LevelReaderTest, TheLineIndexIsTheLevelAndEveryBuildIsReported) {
    writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@30#footman@1:2",
                 "Day 2#game_time@45#key_number@1#knight@2:3,4:5#giant@5:9"});
    GamePlayLayer* layer = startBattle(2);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getState().gameTime, 45);
    EXPECT_EQ(layer->getState().spawnNames, (std::vector<std::string>{"knight", "knight", "giant"}));
    // Lanes in the script count from 1 at the top and rows from 0 at the bottom, so row = 5 -
    // lane: lanes 2, 4 and 5 become rows 3, 1 and 0.
    EXPECT_EQ(layer->getState().spawnRows, (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(layer->getState().spawnSeconds, (std::vector<int>{3, 5, 9}));
    // key_number counts spawns from 0 after the entries are spread out, so 1 names the second
    // knight and not the giant.
    EXPECT_EQ(layer->getState().keyCarrierIndex, 1);
    EXPECT_EQ(analyticsValues("LEVELS_ANALYTICS"), std::vector<std::string>{"DAY2"});
    EXPECT_EQ(log.count("Current Level::2"), 1u);
}

TEST_F(LevelReaderTest, LinesEndingInCarriageReturnsReadTheSame) {
    // The last number on each line is followed directly by the carriage return, so the 40 is where
    // a leftover character would show.
    assets.write("levels.txt", "Tutorial#game_time@60#footman@3:1\r\nDay 1#game_time@30#giant@3:40\r\n");
    GamePlayLayer* layer = startBattle(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getState().gameTime, 30);
    EXPECT_EQ(layer->getState().spawnSeconds, std::vector<int>{40});
    EXPECT_EQ(layer->getState().spawnRows, std::vector<int>{2});
}

TEST_F(LevelReaderTest, ALevelBeyondTheLastLineIsRefusedAndTheMapComesInstead) {
    writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@30#footman@1:2"});
    session.reset();
    session = std::make_unique<BattleSession>(options(2));
    std::string error;
    EXPECT_EQ(session->start(error), BattleSession::StartResult::LevelRefused);
    EXPECT_NE(error.find("level 2"), std::string::npos) << error;
    // Two lines carry the indexes 0 and 1, which makes level 2 the first one refused.
    EXPECT_EQ(log.countContaining("levels.txt has no line for level 2 (it has 2 lines)"), 1u);
    // A refused level must leave no trace: it is neither reported as started nor marked as played
    // in the store.
    EXPECT_TRUE(analyticsValues("LEVELS_ANALYTICS").empty());
    EXPECT_FALSE(store().hasKey("LEVEL_PLAYED_2"));

    // Just past the end, far past it and below zero. create answers null for each of them, and
    // createScene puts the map in the scene so that the player still has somewhere to go.
    for (int level : {2, 7, -1}) {
        gameSession().currentLevel = level;
        EXPECT_EQ(GamePlayLayer::create(gameSession()), nullptr) << level;
        engine::Scene* instead = GamePlayLayer::createScene(gameSession());
        ASSERT_NE(instead, nullptr);
        ASSERT_EQ(instead->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<MapLayer*>(instead->getChildren().front()), nullptr) << level;
    }
}

TEST_F(LevelReaderTest, AFirstPlayIsCountedOnceAndEveryStartIsReported) {
    writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@30#footman@1:2"});
    BattleOptions o = options(1);
    // Both battles use one profile file, so the second start finds what the first one stored.
    o.profilePath = assets.path("profile.sqlite");
    startBattle(o);
    EXPECT_EQ(analyticsValues("ACTUAL_LEVELS_PLAYED"), std::vector<std::string>{"LEVEL_1"});
    EXPECT_EQ(store().getIntegerForKey("LEVEL_PLAYED_1"), 1);
    // The next start destroys this session and reads the profile file, so the played mark has to
    // be written out before that.
    store().flush();

    startBattle(o);
    EXPECT_TRUE(analyticsValues("ACTUAL_LEVELS_PLAYED").empty());
    EXPECT_EQ(analyticsValues("LEVELS_ANALYTICS"), std::vector<std::string>{"DAY1"});
}

// --- the one-second timer ---

class BattleTimerTest : public BattleFixture {};

TEST_F(BattleTimerTest, AWinByTimeComesOnTheLastTickWithEnemiesAlive) {
    // The footman entering at second 2 cannot cross the field in the 3 s left, so it is still
    // alive when the time runs out.
    writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@5#footman@3:2"});
    GamePlayLayer* layer = startBattleAtFirstTick(1);
    ASSERT_TRUE(stepToTick(layer, 4));
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::None);
    EXPECT_FALSE(session->hasEnded());

    ASSERT_TRUE(stepToTick(layer, 5));
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::WonByTime);
    EXPECT_EQ(layer->getState().enemies.get()->count(), 1u);
    // The outcome is set in the tick itself, and the session is checked for its end one frame
    // later.
    step();
    EXPECT_TRUE(session->hasEnded());
    EXPECT_EQ(session->result(), "win");
    EXPECT_EQ(layer->getState().elapsedSeconds, 5);
    EXPECT_EQ(layer->getState().gameTime - layer->getState().elapsedSeconds, 0);
    EXPECT_EQ(gameSession().gameWinTimeRemain, 0);
    EXPECT_EQ(log.count("Game Win"), 1u);
}

TEST_F(BattleTimerTest, AWinByKillsComesAtTheNextTickNotAtTheKill) {
    writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@60#footman@3:1,2:1"});
    GamePlayLayer* layer = startBattleAtFirstTick(1);
    ASSERT_EQ(layer->getState().enemies.get()->count(), 2u);
    stepSeconds(0.5);
    for (EnemyLayer* unit : enemies(layer)) {
        layer->getDeaths().killEnemy(unit);
    }
    EXPECT_EQ(layer->getState().killedCount, 2);
    // Together with the half second above this is 0.9 s after the first tick, so the next tick is
    // still to come and the two kills must not have decided anything.
    stepSeconds(0.4);
    EXPECT_EQ(layer->getState().elapsedSeconds, 1);
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::None);
    ASSERT_TRUE(stepToTick(layer, 2));
    // stepToTick also returns true when the battle has ended, so the second is checked separately.
    // 60 - 2 leaves the 58 seconds expected below.
    EXPECT_EQ(layer->getState().elapsedSeconds, 2);
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::WonByKills);
    EXPECT_EQ(gameSession().gameWinTimeRemain, 58);
    EXPECT_EQ(log.count("All enemies died game win"), 1u);
    step();
    EXPECT_EQ(session->result(), "win");
}

TEST_F(BattleTimerTest, KillingEveryEnemyOnTheFieldDoesNotWinWhileAnEntryIsToCome) {
    writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@60#footman@3:1#knight@1:4"});
    GamePlayLayer* layer = startBattleAtFirstTick(1);
    layer->getDeaths().killEnemy(enemies(layer).at(0));
    // The field is empty from second 1 until the knight enters at second 4. The win must wait
    // because one of the two scheduled entries is not dead yet.
    ASSERT_TRUE(stepToTick(layer, 4));
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::None);
    ASSERT_EQ(layer->getState().enemies.get()->count(), 1u);
    EXPECT_EQ(enemies(layer)[0]->getEnemyType(), EnemyKinds::KNIGHT);

    layer->getDeaths().killEnemy(enemies(layer)[0]);
    ASSERT_TRUE(stepToTick(layer, 5));
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::WonByKills);
    EXPECT_EQ(gameSession().gameWinTimeRemain, 55);
}

struct NoEarlyWinCase {
    const char* what;
    const char* line;
    BattleOutcome outcome;
    int endsAtTick;
};

void PrintTo(const NoEarlyWinCase& c, std::ostream* os) { *os << c.what; }

class NoEarlyWinTest : public BattleFixture, public ::testing::WithParamInterface<NoEarlyWinCase> {};

TEST_P(NoEarlyWinTest, EntriesThatNeverSpawnLeaveOnlyTheTimeOut) {
    const NoEarlyWinCase& c = GetParam();
    writeLevels({"Tutorial#game_time@60#footman@3:1", c.line});
    GamePlayLayer* layer = startBattleAtFirstTick(1);
    // Twice the game time of 6 s used in the cases. With no entries the win falls on the very
    // first tick, so the condition already holds and nothing more is stepped.
    ASSERT_TRUE(stepUntil([&] { return layer->getState().outcome != BattleOutcome::None; }, 12)) << c.what;
    EXPECT_EQ(layer->getState().outcome, c.outcome) << c.what;
    EXPECT_EQ(layer->getState().elapsedSeconds, c.endsAtTick) << c.what;
    EXPECT_EQ(layer->getState().spawnedCount, 0) << c.what;
}

// Ticks count from 1 to 6 here, so an entry due at second 0, -2 or 7 meets no tick, and a dragon
// is no known kind. Each such line still schedules one enemy that cannot be killed, which leaves
// only the win by time.
INSTANTIATE_TEST_SUITE_P(
    Lines, NoEarlyWinTest,
    ::testing::Values(NoEarlyWinCase{"an unknown kind", "U#game_time@6#dragon@3:1", BattleOutcome::WonByTime, 6},
                      NoEarlyWinCase{"second 0", "U#game_time@6#footman@3:0", BattleOutcome::WonByTime, 6},
                      NoEarlyWinCase{"a negative second", "U#game_time@6#footman@3:-2", BattleOutcome::WonByTime, 6},
                      NoEarlyWinCase{"a second past the game time", "U#game_time@6#footman@3:7",
                                     BattleOutcome::WonByTime, 6},
                      // With no entries at all every scheduled enemy is dead from the start.
                      NoEarlyWinCase{"no entries", "U#game_time@6", BattleOutcome::WonByKills, 1}));

TEST_F(BattleTimerTest, AWonBattleSpawnsNothingMore) {
    // The entry is due at second 3, the same tick at which the time runs out. The win is decided
    // first, so the footman stays out.
    writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@3#footman@3:3"});
    GamePlayLayer* layer = startBattleAtFirstTick(1);
    ASSERT_TRUE(stepToTick(layer, 3));
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::WonByTime);
    EXPECT_EQ(layer->getState().spawnedCount, 0);
}

TEST_F(BattleTimerTest, UnitsSpawnAtTheirSecondInTheirLaneAndTheKeyGoesToTheEntryNamed) {
    writeLevels({"Tutorial#game_time@60#footman@3:1",
                 "Day 1#game_time@30#key_number@1#footman@1:1,5:1#mace@3:2"});
    GamePlayLayer* layer = startBattleAtFirstTick(1);
    const engine::Size v = visible();
    // The five lanes share 70 % of the visible height above a margin of 2 %. With a height of 640
    // a row is 89.6 high, so row 4 lies at 12.8 + 358.4 = 371.2. The sums are made in double and
    // cut to float once, at the end, to match within the float comparison.
    const double rowHeight = 0.7 * v.height / 5;
    std::vector<EnemyLayer*> units = enemies(layer);
    ASSERT_EQ(units.size(), 2u);
    const float spawnX = layer->getState().battlefield->getContentSize().width + 0.1f * v.width;
    EXPECT_EQ(units[0]->getRowNum(), 4);
    EXPECT_EQ(units[1]->getRowNum(), 0);
    EXPECT_FLOAT_EQ(units[0]->getPositionY(), static_cast<float>(0.02 * v.height + 4 * rowHeight));
    EXPECT_FLOAT_EQ(units[1]->getPositionY(), static_cast<float>(0.02 * v.height));
    // A frame of walking has passed since the spawn.
    EXPECT_NEAR(units[0]->getPositionX(), spawnX, units[0]->getSpeed() / 30);
    // The order is 5 - row, so row 4 gets 1 and row 0 gets 5, and units in lower lanes cover those
    // behind them.
    EXPECT_EQ(units[0]->getZOrder(), 1);
    EXPECT_EQ(units[1]->getZOrder(), 5);
    const auto& drawn = layer->getState().battlefield->getChildren();
    EXPECT_LT(std::find(drawn.begin(), drawn.end(), units[0]), std::find(drawn.begin(), drawn.end(), units[1]))
        << "the bottom lane is drawn in front";
    EXPECT_FALSE(units[0]->isKeyCarrier());
    EXPECT_TRUE(units[1]->isKeyCarrier());
    EXPECT_EQ(log.countContaining("Create Enemy::"), 2u);

    ASSERT_TRUE(stepToTick(layer, 2));
    // enemies() hands back a copy of the list, so it has to be fetched again to see the mace that
    // spawned at second 2.
    units = enemies(layer);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[2]->getEnemyType(), EnemyKinds::MACE);
    EXPECT_EQ(units[2]->getRowNum(), 2);
    EXPECT_FALSE(units[2]->isKeyCarrier());
    EXPECT_EQ(layer->getState().spawnedCount, 3);
}

TEST_F(BattleTimerTest, EachKindStopsWhereItFights) {
    writeLevels({"Tutorial#game_time@60#footman@3:1",
                 "Day 1#game_time@30#cannon@1:1#wizard@2:1#croctus@3:1#frost_giant@4:1#thrackus@5:1#giant@1:1"});
    GamePlayLayer* layer = startBattleAtFirstTick(1);
    const float field = layer->getState().battlefield->getContentSize().width;
    const std::vector<EnemyLayer*> units = enemies(layer);
    ASSERT_EQ(units.size(), 6u);
    // Kinds that fight from afar stop at a share of the field's width. The giant, last in the
    // list, walks on until it is half its own width from the left end.
    EXPECT_FLOAT_EQ(units[0]->getDestinationX(), 0.8f * field);
    EXPECT_FLOAT_EQ(units[1]->getDestinationX(), 0.8f * field);
    EXPECT_FLOAT_EQ(units[2]->getDestinationX(), 0.7f * field);
    EXPECT_FLOAT_EQ(units[3]->getDestinationX(), 0.7f * field);
    EXPECT_FLOAT_EQ(units[4]->getDestinationX(), 0.6f * field);
    EXPECT_FLOAT_EQ(units[5]->getDestinationX(), 0.5f * units[5]->boundingBox().size.width);
    for (EnemyLayer* unit : units) {
        EXPECT_NE(unit->getActionByTag(EnemyLayer::ENEMY_MOVE_ACTION_TAG), nullptr);
    }
}

TEST_F(BattleTimerTest, TheTutorialHasNoTimeOutButStillSpawns) {
    writeLevels({"Tutorial#game_time@2#footman@3:1"});
    GamePlayLayer* layer = startBattleAtFirstTick(0);
    EXPECT_TRUE(gameSession().isTutorial);
    // Twice the script's game time of 2 s, so a time out would have ended the battle by now.
    ASSERT_TRUE(stepToTick(layer, 4));
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::None);
    EXPECT_FALSE(session->hasEnded());
    EXPECT_EQ(layer->getState().spawnedCount, 1);
}

// One stock of mines before and after a battle has started. defencesUnlocked decides whether a
// mine may be taken at all.
struct MineCase {
    int defencesUnlocked;
    int stock;
    int stockAfter;
};

class LandMineStockTest : public BattleFixture, public ::testing::WithParamInterface<MineCase> {};

TEST_P(LandMineStockTest, OneMineOfTheStockIsUsedWhenMinesAreUnlocked) {
    const MineCase& c = GetParam();
    writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@30#footman@1:5"});
    BattleOptions o = options(1);
    o.profileSets = {"NO_OF_DEFENCE_UNLOCKED=" + std::to_string(c.defencesUnlocked),
                     "defence_count_3=" + std::to_string(c.stock)};
    GamePlayLayer* layer = startBattle(o);
    ASSERT_TRUE(stepToTick(layer, 1));
    // The battle goes on showing the stock it started with, while the store already has the used
    // mine taken off.
    EXPECT_EQ(layer->getDefences().getLandmineStock(), c.stock);
    EXPECT_EQ(store().getIntegerForKey("defence_count_3"), c.stockAfter);
}

// With 2 defences unlocked the stock of 3 is untouched, and from 3 on one mine is taken, so 3
// becomes 2 and 1 becomes 0. An empty stock stays at 0 and does not go negative.
INSTANTIATE_TEST_SUITE_P(Stocks, LandMineStockTest,
                         ::testing::Values(MineCase{2, 3, 3}, MineCase{3, 3, 2}, MineCase{3, 0, 0},
                                           MineCase{4, 1, 0}));

} // namespace
