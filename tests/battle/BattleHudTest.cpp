/*
 * Checks what the player sees and can press during a battle: the clock, wave bar and loot labels,
 * and the quit popup reached by the back key or the surrender button. Kills go in through
 * getDeaths() and the labels catch up over later frames, so the tests step frame by frame and read
 * the texts. The popup tests follow the pause of the layer: opening stops the battle, cancel,
 * cross or a second back key resumes it, and okay leaves for the map. The last tests cover when
 * the popup must not open, namely under the life saver offer and in the tutorial.
 */
#include "tests/battle/CombatBattleFixture.h"

#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/BattleHud.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyDeaths.h"
#include "game/screens/MapLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/GenericPopUpLayer.h"

#include <string>
#include <vector>

namespace {

// The first menu item with the tag under the node.
engine::MenuItem* findItem(engine::Node* node, int tag) {
    // The node itself is tested before its children, so the search runs depth first from the top
    // and ends at the first match. The node must not be null, since its children are read when it
    // does not match.
    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && item->getTag() == tag) {
        return item;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::MenuItem* found = findItem(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

class BattleHudTest : public CombatBattleFixture {
protected:
    bool battlePaused() { return host().director().getScheduler().isTargetPaused(layer); }
    // Searches all direct children of the scene, wherever the map stands among them, but does not
    // look deeper.
    bool mapShown() {
        engine::Scene* scene = host().director().getRunningScene();
        if (!scene) {
            return false;
        }
        for (engine::Node* child : scene->getChildren()) {
            if (dynamic_cast<MapLayer*>(child)) {
                return true;
            }
        }
        return false;
    }
    // The quit popup must be open and hold an item with this tag. The 7 frames leave room for the
    // button's callback, which comes 6 frames after the tap.
    void tapQuitButton(int tag) {
        host().tapNode(findItem(layer->getEnd().getQuitPopUp(), tag));
        step(7);
    }
    std::string gold() { return layer->getHud().getGoldLabel()->getString(); }
    std::string gems() { return layer->getHud().getGemsLabel()->getString(); }
};

TEST_F(BattleHudTest, TheHudShowsTheTimeTheWavesAndWhatThisBattleEarned) {
    ASSERT_NE(startDay("#footman@3:1,3:5", {"life_saver_count=3"}, 45), nullptr);
    EXPECT_EQ(layer->getHud().getTimerLabel()->getString(), "44 s") << "rewritten by the first tick";
    EXPECT_EQ(layer->getHud().getLifeLabel()->getString(), "3");
    EXPECT_EQ(gold(), "0");
    EXPECT_EQ(gems(), "0");
    EXPECT_TRUE(layer->getHud().getSurrenderButton()->isVisible());
    const engine::Size panel = layer->getHud().getStatisticsPanel()->getContentSize();
    EXPECT_NEAR(panel.width, 0.4f * visible().width, 1e-3);
    EXPECT_NEAR(layer->getHud().getStatisticsPanel()->getPositionX(), 0.6f * visible().width, 1e-3);
    EXPECT_NEAR(layer->getHud().getGoldIcon()->getPositionX(), 0.8f * panel.width, 1e-3);

    // The wave bar empties and its flag rides to the 11 % mark over the latest spawn second, 5 s,
    // counted from when the content was placed, a second before the first tick.
    CustomProgressTimer* bar = layer->getHud().getWaveProgressBar();
    const float barWidth = bar->getContentSize().width;
    // The bar falls from 89 to 11, 78 points in 5 s or 15.6 a second, so one second in it stands
    // near 73.4. The flag follows at the same share of the bar's width, about 0.734.
    EXPECT_NEAR(bar->getPercentage(), 89 - 78.0f / 5, 0.5);
    EXPECT_NEAR(layer->getHud().getWaveFlag()->getPositionX(), (0.89f - 0.78f / 5) * barWidth, 0.01f * barWidth);
    // Four of the five seconds are left, and the extra tenth makes sure the movement has finished.
    stepSeconds(4.1);
    EXPECT_NEAR(bar->getPercentage(), 11, 0.1);
    EXPECT_NEAR(layer->getHud().getWaveFlag()->getPositionX(), 0.11f * barWidth, 0.01f * barWidth);
}

TEST_F(BattleHudTest, TheGoldLabelJumpsToWithinAHundredThenCountsUpTwoAFrameWithTheGemsAlongside) {
    // The second footman, due at second 150, keeps the kill below from winning the battle while
    // the labels are still counting.
    ASSERT_NE(startDay("#footman@3:1,3:150"), nullptr);
    layer->getDeaths().killEnemy(unitAt(0)); // 150 gold, 15 gems
    step(1);
    // The label jumps to 150 - 100 = 50 in the first frame, while the 15 gems lie within a hundred
    // and start counting from 0 at once.
    EXPECT_EQ(gold(), "50");
    EXPECT_EQ(gems(), "2");
    EXPECT_NE(layer->getHud().getGoldIcon()->getActionByTag(UPDATE_SCORE_ACTION_TAG), nullptr) << "the icon pulses";
    step(1);
    EXPECT_EQ(gold(), "52");
    EXPECT_EQ(gems(), "4");
    // This reaches frame 8. Two a frame would give 16 gems, so the last step is cut to the true
    // 15.
    step(6);
    EXPECT_EQ(gems(), "15");
    // Frame 50 in all: 49 steps of 2 after the jump to 50 make 148, and the next frame reaches
    // 150.
    step(42);
    EXPECT_EQ(gold(), "148");
    step(1);
    EXPECT_EQ(gold(), "150") << "50 frames after the first";
    EXPECT_TRUE(layer->isScheduled(&GamePlayLayer::updateScoreOnLabels));
    // The update takes itself off the schedule one frame after the labels have arrived, not in the
    // frame in which gold reaches its total.
    step(1);
    EXPECT_FALSE(layer->isScheduled(&GamePlayLayer::updateScoreOnLabels)) << "both labels done";
}

TEST_F(BattleHudTest, TheBackKeyOpensAndClosesTheQuitPopupAndTheBattleResumesWhereItStopped) {
    ASSERT_NE(startDay("#footman@3:1"), nullptr);
    host().pressBack();
    step(1);
    GenericPopUpLayer* popup = layer->getEnd().getQuitPopUp();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Quit ?");
    EXPECT_EQ(popup->getParent(), layer);
    EXPECT_EQ(popup->getZOrder(), 1000);
    EXPECT_TRUE(battlePaused());
    // Read after the pause has set in, so any change over the next 3 s would mean that the clock
    // or the units ran on behind the popup.
    const int tick = layer->getState().elapsedSeconds;
    const float footmanX = unitAt(0)->getPositionX();
    stepSeconds(3);
    EXPECT_EQ(layer->getState().elapsedSeconds, tick);
    EXPECT_EQ(unitAt(0)->getPositionX(), footmanX);

    host().pressBack();
    step(1);
    EXPECT_EQ(layer->getEnd().getQuitPopUp(), nullptr);
    EXPECT_FALSE(battlePaused());
    // The popup opened just after a tick, so nearly a whole second was still to run. 1.1 s covers
    // it and is too short for a second tick, which shows that the paused time was not made up.
    stepSeconds(1.1);
    EXPECT_EQ(layer->getState().elapsedSeconds, tick + 1);
    EXPECT_LT(unitAt(0)->getPositionX(), footmanX);
    EXPECT_EQ(log.count("Key Back Button function called ..........."), 2u);
}

TEST_F(BattleHudTest, SurrenderThenCancelOrTheCrossGoesOnAndOkayLeavesForTheMapKeepingNothing) {
    for (int tag : {GenericPopUpLayer::kCancelTag, GenericPopUpLayer::kCloseTag}) {
        SCOPED_TRACE(tag);
        ASSERT_NE(startDay("#footman@3:1"), nullptr);
        host().tapNode(layer->getHud().getSurrenderButton());
        step(7);
        ASSERT_NE(layer->getEnd().getQuitPopUp(), nullptr);
        tapQuitButton(tag);
        EXPECT_EQ(layer->getEnd().getQuitPopUp(), nullptr);
        EXPECT_FALSE(battlePaused());
        EXPECT_FALSE(session->hasEnded());
    }

    ASSERT_NE(startDay("#footman@3:1,3:150", {"total_gold=500", "total_gems=5"}), nullptr);
    // Earns 150 gold and 15 gems that have not been banked yet. Quitting drops them, so the store
    // still holds 500 and 5 at the end.
    layer->getDeaths().killEnemy(unitAt(0));
    host().tapNode(layer->getHud().getSurrenderButton());
    step(7);
    tapQuitButton(GenericPopUpLayer::kOkayTag);
    step(2);
    EXPECT_TRUE(mapShown());
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::Quit);
    EXPECT_EQ(store().getIntegerForKey("total_gold"), 500);
    EXPECT_EQ(store().getIntegerForKey("total_gems"), 5);
}

TEST_F(BattleHudTest, TheBackKeyDoesNothingWhileTheLifeSaverOfferIsUp) {
    ASSERT_NE(startDay("#footman@3:1", {"life_saver_count=1"}), nullptr);
    // One blow of the wall's whole health brings up the offer, which already holds the battle
    // paused when the back key arrives.
    layer->getAttacks().decreaseWallHealth(layer->getState().wall->getHealth());
    ASSERT_TRUE(layer->getEnd().isSaveMeShown());
    host().pressBack();
    step(1);
    EXPECT_EQ(layer->getEnd().getQuitPopUp(), nullptr);
    // Nor can a surrender tap that was on its way when the wall fell open one over the offer.
    layer->getEnd().openGameQuitPopUp(layer->getHud().getSurrenderButton());
    EXPECT_EQ(layer->getEnd().getQuitPopUp(), nullptr);
}

TEST_F(BattleHudTest, TheTutorialHidesTheSurrenderTheClockAndTheWavesAndIgnoresTheBackKey) {
    writeLevels({"Tutorial#game_time@60#footman@3:1"});
    layer = startBattle(0);
    ASSERT_NE(layer, nullptr);
    // startBattle returns before the battle's content is placed, so the labels are null at first
    // and must be waited for.
    ASSERT_TRUE(stepUntil([&] { return layer->getHud().getTimerLabel() != nullptr; }, 3));
    EXPECT_FALSE(HeadlessHost::isShown(layer->getHud().getSurrenderButton()));
    EXPECT_FALSE(layer->getHud().getTimerLabel()->isVisible());
    EXPECT_FALSE(layer->getHud().getWaveProgressBar()->isVisible());
    host().pressBack();
    step(1);
    EXPECT_EQ(layer->getEnd().getQuitPopUp(), nullptr);
}

} // namespace
