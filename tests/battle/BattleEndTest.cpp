/*
 * Plays battles up to their end and checks what is banked, which outcome is recorded and which
 * screen comes up. The tests strike through the layer's parts: blows to the archer or the wall go
 * through getAttacks(), loot through getDeaths(), and getEnd() holds the life saver offer that a
 * fallen wall opens. From there a tap on the offer and its countdown compete to settle the battle,
 * and several tests fix that only one of them does. Taps and scene changes show their effect some
 * frames later, so the checks follow a step() of the right length.
 */
#include "tests/battle/CombatBattleFixture.h"

#include "game/battle/BattleEnd.h"
#include "game/battle/BattleHud.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyDeaths.h"
#include "game/battle/EnemyKinds.h"

#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/StandInJavaBridge.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/HitEffects.h"
#include "game/battle/SaveMeLayer.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/shell/CustomMenuItemImage.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// A unit that pays what the test needs, to reach gold totals no real kind pays (all pay even gold).
class Paymaster : public EnemyLayer {
public:
    // The two rewards are written after init, so the test's figures stand whatever init put there.
    // The unit is autoreleased and not added to the battlefield: it serves only as an argument to
    // updateScore, and the fixture's pool must be alive when it is made.
    static Paymaster* create(int gold, int gems) {
        auto* unit = new Paymaster();
        unit->EnemyLayer::init(EnemyKinds::FOOTMAN, engine::Vec2(), 0, 1, 10);
        unit->goldReward = gold;
        unit->gemReward = gems;
        unit->autorelease();
        return unit;
    }
};

// The battle of the test's day 1 with a crowd that reaches the wall: the wall is brought down by
// the test (a blow of its whole health) and the life saver offer comes up.
class BattleEndTest : public CombatBattleFixture {
protected:
    // The giant due at second 150 is an entry still to come, so these battles cannot be won by
    // kills while the offer is being tested.
    GamePlayLayer* startWithLifeSavers(int owned) {
        return startDay("#footman@3:1#giant@3:150", {"life_saver_count=" + std::to_string(owned)});
    }
    // Returns null when the fall opens no offer, as happens once the battle is already lost.
    // Callers that go on to tap a button need the offer to be there.
    SaveMeLayer* breakWall() {
        layer->getAttacks().decreaseWallHealth(layer->getState().wall->getHealth());
        return layer->getEnd().getSaveMeLayer();
    }
    bool runningScene(engine::Scene* scene) { return host().director().getRunningScene() == scene; }
    // Looks only at the first child of the running scene, and answers false when there is no scene
    // or it is empty.
    bool resultsShown() {
        engine::Scene* scene = host().director().getRunningScene();
        return scene && !scene->getChildren().empty() &&
               dynamic_cast<GameWinLoseLayer*>(scene->getChildren().front()) != nullptr;
    }
    bool battlePaused() { return host().director().getScheduler().isTargetPaused(layer); }
    void tap(engine::Node* node) { host().tapNode(node); }
};

TEST_F(BattleEndTest, ALossBanksHalfTheGoldTruncatedAndAllTheGems) {
    ASSERT_NE(startDay("#footman@3:1#giant@3:150", {"total_gold=1000", "total_gems=7"}), nullptr);
    // 151 is odd on purpose: half of it is 75.5, which is cut to 75, so 1000 becomes 1075. Gems
    // are not halved, so 7 + 30 makes 37.
    layer->getDeaths().updateScore(Paymaster::create(151, 30));
    layer->getAttacks().decreaseArcherHealth(10000);
    EXPECT_EQ(store().getIntegerForKey("total_gold"), 1075);
    EXPECT_EQ(store().getIntegerForKey("total_gems"), 37);
    EXPECT_EQ(gameSession().currentLevel, 1) << "a loss stays on the day that was lost";
    EXPECT_EQ(log.count("Game Over This"), 1u);
    step(2);
    EXPECT_TRUE(resultsShown());
    // The flag runs against its name: it is 0 after this loss and 1 after a win.
    EXPECT_EQ(gameSession().isGameOver, 0);
}

TEST_F(BattleEndTest, AWinBanksAllTheLootAndNamesTheNextDayWithTheTimeLeft) {
    ASSERT_NE(startDay("#footman@3:1", {"total_gold=1000", "total_gems=7", "level_unlock_number=4"}, 30),
              nullptr);
    layer->getDeaths().updateScore(Paymaster::create(151, 30));
    // Every scheduled unit dead before the time is out: a win at the next tick.
    layer->getDeaths().killEnemy(unitAt(0));
    ASSERT_TRUE(stepUntil([&] { return session->hasEnded(); }, 3));
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::WonByKills);
    EXPECT_EQ(layer->getState().elapsedSeconds, 2);
    // The footman killed above pays 150 gold and 15 gems of its own on top of the paymaster's 151
    // and 30, which gives 1301 gold and 52 gems. Nothing is halved on a win.
    EXPECT_EQ(store().getIntegerForKey("total_gold"), 1000 + 151 + 150);
    EXPECT_EQ(store().getIntegerForKey("total_gems"), 7 + 30 + 15);
    // 30 seconds of game time less the 2 elapsed.
    EXPECT_EQ(gameSession().gameWinTimeRemain, 28);
    EXPECT_EQ(gameSession().currentLevel, 2);
    EXPECT_EQ(gameSession().isGameOver, 1);
    EXPECT_TRUE(resultsShown());
    EXPECT_EQ(store().getIntegerForKey("level_unlock_number"), 4) << "a replayed day unlocks nothing";
}

TEST_F(BattleEndTest, TheWallFallingOpensTheOfferOverThePausedBattle) {
    ASSERT_NE(startWithLifeSavers(1), nullptr);
    SaveMeLayer* offer = breakWall();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(layer->getEnd().isSaveMeShown());
    EXPECT_FALSE(layer->getEnd().isSaveMeClosed());
    EXPECT_EQ(offer->getParent(), layer);
    // Higher than the 1000 of the quit popup, so the offer is drawn above it.
    EXPECT_EQ(offer->getZOrder(), 15000);
    EXPECT_TRUE(battlePaused());
    EXPECT_EQ(log.count("Show Life Saver Pop UP 0"), 1u);
    // A second fall while the offer is up opens nothing more.
    layer->getEnd().showLifeSaverPopUp();
    EXPECT_EQ(layer->getEnd().getSaveMeLayer(), offer);
    EXPECT_EQ(log.count("Show Life Saver Pop UP 1"), 1u);
}

TEST_F(BattleEndTest, UsingALifeSaverResumesTheBattleWithTheWallRepairedAndTheCountdownDoesNothing) {
    ASSERT_NE(startWithLifeSavers(2), nullptr);
    const int tickBefore = layer->getState().elapsedSeconds;
    tap(breakWall()->getUseLifeButton());
    // A button's callback comes 6 frames after the tap, so 7 frames are enough to see its effect.
    step(7);
    EXPECT_EQ(layer->getEnd().getSaveMeLayer(), nullptr);
    EXPECT_FALSE(layer->getEnd().isSaveMeShown());
    EXPECT_TRUE(layer->getEnd().isSaveMeClosed());
    EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 1);
    EXPECT_EQ(layer->getHud().getLifeLabel()->getString(), "1");
    EXPECT_EQ(layer->getState().wall->getHealth(), layer->getState().wall->getMaxHealth());
    EXPECT_FALSE(battlePaused());
    EXPECT_THAT(analyticsValues("LIFE_ANALYTICS"), ElementsAre("LIFE_USE"));

    // Longer than the 3.2 s countdown, so a countdown left running by the used life saver would
    // lose the battle within this stretch.
    stepSeconds(4);
    EXPECT_FALSE(session->hasEnded());
    EXPECT_GT(layer->getState().elapsedSeconds, tickBefore) << "the battle runs on";
    EXPECT_EQ(log.count("Game Over This"), 0u);
}

TEST_F(BattleEndTest, WithoutALifeSaverTheUseButtonDoesNothingAndTheCountdownLosesTheBattle) {
    ASSERT_NE(startWithLifeSavers(0), nullptr);
    SaveMeLayer* offer = breakWall();
    tap(offer->getUseLifeButton());
    step(7);
    EXPECT_EQ(layer->getEnd().getSaveMeLayer(), offer) << "the offer stays";
    EXPECT_FALSE(session->hasEnded());
    // 3.2 s after the offer opened.
    stepSeconds(3.2 - 8.0 / 60);
    // The countdown lasts 192 frames at 60 a second. The stretch above covers 184 of them after
    // the 7 already stepped, so the offer must still be open here, and the two frames that follow
    // must carry it past the end.
    EXPECT_FALSE(layer->getEnd().isSaveMeClosed());
    step(2);
    EXPECT_TRUE(layer->getEnd().isSaveMeClosed());
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::LostByWall);
    EXPECT_EQ(log.count("Remove Layer This 0"), 1u);
    EXPECT_EQ(log.count("Game Over This"), 1u);
    step(2);
    EXPECT_TRUE(resultsShown());
    EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 0);
}

TEST_F(BattleEndTest, BuyMoreAsksForTheLifeSaverPackAndLosesAtOnceAsDoesTheCross) {
    for (bool buy : {true, false}) {
        SCOPED_TRACE(buy ? "buy more" : "cross");
        ASSERT_NE(startWithLifeSavers(1), nullptr);
        SaveMeLayer* offer = breakWall();
        tap(buy ? offer->getBuyMoreButton() : offer->getCloseButton());
        // Far fewer frames than the countdown's 192, so a loss seen here comes from the button and
        // not from the time running out.
        step(7);
        EXPECT_TRUE(layer->getEnd().isSaveMeClosed());
        EXPECT_EQ(log.count("Game Over This"), 1u);
        // The purchase is only pending when the battle is lost, so buying has not raised the
        // count, and neither button spends the life saver owned.
        EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 1);
        if (buy) {
            EXPECT_THAT(host().javaSide().pendingPurchases(), ElementsAre(9));
            EXPECT_THAT(analyticsValues("LIFE_ANALYTICS"), ElementsAre("LIFE_BUY"));
        } else {
            EXPECT_TRUE(host().javaSide().pendingPurchases().empty());
        }
        // The log belongs to the fixture and outlives each battle, so without this the next round
        // would count this round's loss as well.
        log.clear();
    }
}

TEST_F(BattleEndTest, ALifeUsedInTheFrameTheCountdownEndsEitherSavesTheBattleOrComesTooLate) {
    // The tap's callback comes 6 frames after the tap and the countdown 192 frames after the offer
    // opened: tapped at frame 186, 185 and 187, both land in the same frame or one frame apart.
    for (int tapFrame : {185, 186, 187}) {
        SCOPED_TRACE(tapFrame);
        ASSERT_NE(startWithLifeSavers(1), nullptr);
        SaveMeLayer* offer = breakWall();
        step(tapFrame);
        // Once the offer has closed its buttons must not be touched, as the pointer may no longer
        // lead to a living layer.
        if (!layer->getEnd().isSaveMeClosed()) {
            tap(offer->getUseLifeButton());
        }
        step(10);
        // Which of the two wins is left open. What is fixed is that the results agree: a saved
        // battle has spent the life and repaired the wall, and a lost one has ended once with the
        // life still in the store.
        const bool saved = !session->hasEnded() && layer->getState().outcome == BattleOutcome::None;
        const int gameOvers = static_cast<int>(log.count("Game Over This"));
        if (saved) {
            EXPECT_EQ(gameOvers, 0);
            EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 0);
            EXPECT_EQ(layer->getState().wall->getHealth(), layer->getState().wall->getMaxHealth());
        } else {
            EXPECT_EQ(gameOvers, 1) << "one loss, never two";
            EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 1) << "no life spent on a lost battle";
        }
        log.clear();
    }
}

TEST_F(BattleEndTest, ALifeAndTheCountdownInEitherOrderEndTheOfferOnce) {
    struct Case {
        bool lifeFirst;
        const char* name;
    };
    for (const Case c : {Case{true, "life, then countdown"}, Case{false, "countdown, then life"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(startWithLifeSavers(1), nullptr);
        CustomMenuItemImage* use = breakWall()->getUseLifeButton();
        // Keeps the button alive after its offer is taken down, because the second case hands it
        // to saveMeButtonClick afterwards.
        engine::RefPtr<CustomMenuItemImage> keep(use);
        if (c.lifeFirst) {
            // Both handlers are called directly, without tap delay or timer, so the order is exact
            // and whichever comes second must change nothing.
            layer->getEnd().saveMeButtonClick(use);
            layer->getEnd().removeSaveMeLayer();
        } else {
            layer->getEnd().removeSaveMeLayer();
            layer->getEnd().saveMeButtonClick(use);
        }
        step(2);
        EXPECT_EQ(session->hasEnded(), !c.lifeFirst);
        EXPECT_EQ(log.count("Game Over This"), c.lifeFirst ? 0u : 1u);
        EXPECT_EQ(store().getIntegerForKey("life_saver_count"), c.lifeFirst ? 0 : 1);
        log.clear();
    }
}

TEST_F(BattleEndTest, TheCountdownRunsEvenWhenTheBattleWasPausedInTheMiddleOfAShake) {
    ASSERT_NE(startWithLifeSavers(0), nullptr);
    // The shake is one frame old when the wall falls, so the battle is paused with that action
    // unfinished. The 3.4 s below outlast the 3.2 s countdown, which must still run to its end.
    layer->getEffects().shake(layer);
    step(1);
    breakWall();
    stepSeconds(3.4);
    EXPECT_TRUE(layer->getEnd().isSaveMeClosed());
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::LostByWall);
}

TEST_F(BattleEndTest, AWallAndAnArcherFallingTogetherLoseOnceWithNoOffer) {
    ASSERT_NE(startWithLifeSavers(3), nullptr);
    // The archer falls first and settles the outcome, so the wall's fall right after must neither
    // open an offer nor replace LostByArcher. The 4 s below leave room for a stray countdown to
    // show itself as a second loss.
    layer->getAttacks().decreaseArcherHealth(10000);
    breakWall();
    EXPECT_EQ(layer->getEnd().getSaveMeLayer(), nullptr);
    stepSeconds(4);
    EXPECT_EQ(log.count("Game Over This"), 1u);
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::LostByArcher);
    EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 3);
}

TEST_F(BattleEndTest, AfterALifeSaverTheWallCanFallAgainAndOfferAgain) {
    ASSERT_NE(startWithLifeSavers(1), nullptr);
    tap(breakWall()->getUseLifeButton());
    step(7);
    ASSERT_FALSE(layer->getEnd().isSaveMeShown());
    SaveMeLayer* second = breakWall();
    ASSERT_NE(second, nullptr);
    // The only life saver went on the first fall, so the second offer shows its use button in the
    // disabled picture and can end only in a loss here.
    EXPECT_EQ(static_cast<engine::Sprite*>(second->getUseLifeButton()->getNormalImage())->getTextureName(),
              "life_disable.png");
    stepSeconds(3.4);
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::LostByWall);
    EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 0);
}

} // namespace
