#include "game/shell/ActivityCalls.h"
#include "tests/screens/FirstLaunchFixture.h"

#include "engine/scene/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/widgets/Sprite.h"
#include "game/screens/DailyTaskLayer.h"
#include "game/screens/MapLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/ProfileKeys.h"

namespace {

const char* const kCounters[] = {"ENEMY_KILL_COUNT_IN_A_DAY", "UNLOCK_LEVEL_COUNT_DAILY",
                                 "PERFORM_ANY_UPGRADE_DAILY", "UPGRADE_ANY_HERO_DAILY",
                                 "KILL_ENEMY_GENERAL_DAILY"};

std::string statusKey(int task) {
    return ProfileKeys::itemKey("DAILY_TASK_COMPLETE_STATUS", task);
}

} // namespace

class DailyTaskLayerTest : public FirstLaunchTest {
protected:
    DailyTaskLayerTest() { launch(); }

    // Every task met today: counters at their goals, the day begun an hour ago.
    void meetAllTasks() {
        profile().setDoubleForKey("DAILY_TASK_TIME", ActivityCalls::getElapsedTime() - 3600);
        const int goals[] = {15, 1, 1, 1, 1};
        for (int t = 0; t < 5; ++t) {
            profile().setIntegerForKey(kCounters[t], goals[t]);
        }
    }
    // The layer over a plain screen with a button of its own, as the map opens it, after `settle`
    // seconds: by default its bars filled.
    DailyTaskLayer* openLayer(double settle = 2.1) {
        engine::Scene* scene = engine::Scene::create();
        opener = engine::Layer::create();
        scene->addChild(opener);
        engine::MenuItem* beneath = engine::MenuItem::create([this](engine::Node*) { ++tapsBeneath; });
        beneath->setContentSize(host->director().getVisibleSize());
        beneath->setAnchorPoint(engine::Vec2(0, 0));
        opener->addChild(engine::Menu::createWithItem(beneath));
        host->director().replaceScene(scene);
        host->stepFrame();
        DailyTaskLayer* tasks = DailyTaskLayer::create(session());
        tasks->setContentSize(host->director().getVisibleSize());
        opener->addChild(tasks, 10);
        seconds(settle);
        return tasks;
    }
    CustomMenuItemImage* claimButton(DailyTaskLayer* tasks, int task) {
        return firstlaunch::findUnder<CustomMenuItemImage>(tasks->getRow(task), task);
    }
    // The place (1 at the top) a row stands at, from its position in the rows container.
    static float placeOf(DailyTaskLayer* tasks, int task) {
        const float R = tasks->getRowsContainer()->getContentSize().height;
        return (R - tasks->getRow(task)->getPositionY()) / (0.3f * R);
    }
    static bool hasTick(engine::Node* row) {
        for (engine::Node* child : row->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child);
                sprite && sprite->getTextureName() == "tick.png") {
                return true;
            }
        }
        return false;
    }

    engine::Layer* opener = nullptr;
    int tapsBeneath = 0;
};

// The day rule: a day lasts while 0 … 1439 whole minutes have passed since it began; later, or
// with the clock behind the day's start, a new day starts and everything of the old one is wiped.
TEST_F(DailyTaskLayerTest, ADayLastsTwentyFourHoursFromItsStart) {
    struct Case {
        const char* name;
        double startsSecondsAgo;
        bool newDay;
    };
    const Case cases[] = {
        {"first map visit of a fresh install", 86400, true},
        {"an hour in", 3600, false},
        {"23 h 59 min in", 1439 * 60 + 59, false},
        {"24 h in", 1440 * 60, true},
        {"clock gone back", -120, true},
        {"the first minute", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int now = ActivityCalls::getElapsedTime();
        if (std::string(c.name) != "first map visit of a fresh install") {
            profile().setDoubleForKey("DAILY_TASK_TIME", now - c.startsSecondsAgo);
        }
        const double dayStart = profile().getDoubleForKey("DAILY_TASK_TIME");
        profile().setIntegerForKey(kCounters[2], 1); // an upgrade made today
        profile().setIntegerForKey(statusKey(2), 1);
        profile().setStringForKey("DAILY_TASK_COLLECTED_NUMBERS", ",2");

        const bool newlyMet = DailyTaskLayer::checkTaskDay(&profile());
        if (c.newDay) {
            EXPECT_DOUBLE_EQ(profile().getDoubleForKey("DAILY_TASK_TIME"), now);
            EXPECT_EQ(profile().getStringForKey("DAILY_TASK_COLLECTED_NUMBERS"), "");
            EXPECT_EQ(profile().getIntegerForKey(kCounters[2]), 0);
            EXPECT_EQ(profile().getIntegerForKey(statusKey(2)), 0);
            EXPECT_FALSE(newlyMet);
        } else {
            EXPECT_DOUBLE_EQ(profile().getDoubleForKey("DAILY_TASK_TIME"), dayStart);
            EXPECT_EQ(profile().getStringForKey("DAILY_TASK_COLLECTED_NUMBERS"), ",2");
            EXPECT_EQ(profile().getIntegerForKey(kCounters[2]), 1);
            EXPECT_TRUE(newlyMet); // the upgrade task, met and not yet noticed
            EXPECT_EQ(profile().getIntegerForKey(statusKey(3)), 1);
        }
        for (int t = 1; t <= 5; ++t) {
            profile().setIntegerForKey(kCounters[t - 1], 0);
            profile().setIntegerForKey(statusKey(t), 0);
        }
    }
}

TEST_F(DailyTaskLayerTest, EachTaskIsNoticedOncePerDay) {
    ASSERT_FALSE(DailyTaskLayer::checkTaskDay(&profile())); // the first visit starts the day
    profile().setIntegerForKey(kCounters[0], 14);
    EXPECT_FALSE(DailyTaskLayer::checkTaskDay(&profile()));
    profile().setIntegerForKey(kCounters[0], 15);
    EXPECT_TRUE(DailyTaskLayer::checkTaskDay(&profile()));
    EXPECT_EQ(profile().getIntegerForKey(statusKey(1)), 1);
    EXPECT_FALSE(DailyTaskLayer::checkTaskDay(&profile())); // met, unclaimed, already shown
    profile().setIntegerForKey(kCounters[4], 1);
    EXPECT_TRUE(DailyTaskLayer::checkTaskDay(&profile()));
    EXPECT_FALSE(DailyTaskLayer::checkTaskDay(&profile()));

    host->javaSide().advanceClock(86400);
    EXPECT_FALSE(DailyTaskLayer::checkTaskDay(&profile()));
    for (int t = 1; t <= 5; ++t) {
        EXPECT_EQ(profile().getIntegerForKey(statusKey(t)), 0) << t;
        EXPECT_EQ(profile().getIntegerForKey(kCounters[t - 1]), 0) << t;
    }
}

TEST_F(DailyTaskLayerTest, BarsShowProgressAndAMetTaskGetsItsClaimButton) {
    profile().setDoubleForKey("DAILY_TASK_TIME", ActivityCalls::getElapsedTime() - 60);
    profile().setIntegerForKey(kCounters[0], 14);
    profile().setIntegerForKey(kCounters[2], 3);
    DailyTaskLayer* tasks = openLayer();
    EXPECT_EQ(shownTexts(tasks->getRow(1)), (std::vector<std::string>{"Kill 15 enemy units", "1000"}));
    auto* killBar = firstlaunch::findUnder<engine::ProgressTimer>(tasks->getRow(1), 1);
    ASSERT_NE(killBar, nullptr);
    EXPECT_NEAR(killBar->getPercentage(), 14.0f / 15 * 100, 0.01f);
    EXPECT_TRUE(killBar->isVisible());
    EXPECT_EQ(claimButton(tasks, 1), nullptr);
    EXPECT_EQ(claimButton(tasks, 2), nullptr);
    // Three upgrades fill the bar (it stops at 100 %), which gives way to Claim.
    auto* upgradeBar = firstlaunch::findUnder<engine::ProgressTimer>(tasks->getRow(3), 3);
    EXPECT_FLOAT_EQ(upgradeBar->getPercentage(), 100);
    EXPECT_FALSE(upgradeBar->isVisible());
    ASSERT_NE(claimButton(tasks, 3), nullptr);
    EXPECT_EQ(claimButton(tasks, 3)->getText(), "Claim");
}

// A task met when the board opens shows Claim at once (the bars of the others still fill), and a
// claim counts the board's gold up under a "+N", with the coins sound.
TEST_F(DailyTaskLayerTest, ClaimButtonsAreThereWhenTheBoardOpensAndAClaimCountsTheGold) {
    meetAllTasks();
    profile().setIntegerForKey(kCounters[0], 3); // task 1 not met
    profile().setIntegerForKey("total_gold", 500);
    DailyTaskLayer* tasks = openLayer(1.0 / 60);
    EXPECT_EQ(claimButton(tasks, 1), nullptr);
    ASSERT_NE(claimButton(tasks, 2), nullptr);
    ASSERT_NE(claimButton(tasks, 3), nullptr);
    CountingLabel* gold = tasks->getGoldLabel();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->getString(), "500");

    host->audio().clearCalls();
    tapButton(claimButton(tasks, 2));
    EXPECT_EQ(profile().getIntegerForKey("total_gold"), 2000);
    ASSERT_NE(gold->getChangeMark(), nullptr);
    EXPECT_EQ(shownTexts(gold->getChangeMark()), std::vector<std::string>{"+1500"});
    EXPECT_EQ(effectsPlayed("Enemy_die_Gold_Coin.mp3"), 1u);
    seconds(1);
    EXPECT_EQ(gold->getString(), "2000");
}

// Nothing claimed yet: tasks 1, 2, 3 show, 4 and 5 wait below. The first two claims slide their
// row out and lift the rows below; the third claim ticks its row in place.
TEST_F(DailyTaskLayerTest, ClaimsSlideRowsAwayThenTick) {
    meetAllTasks();
    DailyTaskLayer* tasks = openLayer();
    const bool shownAtStart[] = {true, true, true, false, false};
    for (int t = 1; t <= 5; ++t) {
        EXPECT_EQ(tasks->getRow(t)->isVisible(), shownAtStart[t - 1]) << t;
        EXPECT_NEAR(placeOf(tasks, t), t, 1e-3) << t;
    }
    const int gold = profile().getIntegerForKey("total_gold");
    const float rowWidth = tasks->getRow(2)->getContentSize().width;

    tapButton(claimButton(tasks, 2));
    EXPECT_EQ(profile().getIntegerForKey("total_gold"), gold + 1500); // paid at once
    EXPECT_EQ(profile().getStringForKey("DAILY_TASK_COLLECTED_NUMBERS"), ",2");
    EXPECT_TRUE(tasks->getRow(4)->isVisible());
    EXPECT_FALSE(tasks->getRow(5)->isVisible());
    seconds(1.5);
    EXPECT_NEAR(tasks->getRow(2)->getPositionX(), 1.5f * rowWidth, 1e-2);
    EXPECT_NEAR(placeOf(tasks, 1), 1, 1e-3);
    EXPECT_NEAR(placeOf(tasks, 3), 2, 1e-3);
    EXPECT_NEAR(placeOf(tasks, 4), 3, 1e-3);
    EXPECT_NEAR(placeOf(tasks, 5), 4, 1e-3);

    tapButton(claimButton(tasks, 1));
    EXPECT_TRUE(tasks->getRow(5)->isVisible());
    seconds(1.5);
    EXPECT_NEAR(placeOf(tasks, 3), 1, 1e-3);
    EXPECT_NEAR(placeOf(tasks, 4), 2, 1e-3);
    EXPECT_NEAR(placeOf(tasks, 5), 3, 1e-3);

    tapButton(claimButton(tasks, 4));
    seconds(1.5);
    EXPECT_NEAR(placeOf(tasks, 4), 2, 1e-3);
    EXPECT_NEAR(tasks->getRow(4)->getPositionX(), 0, 1e-3);
    EXPECT_FALSE(claimButton(tasks, 4)->isVisible());
    EXPECT_TRUE(hasTick(tasks->getRow(4)));
    EXPECT_EQ(profile().getStringForKey("DAILY_TASK_COLLECTED_NUMBERS"), ",2,1,4");
    EXPECT_EQ(profile().getIntegerForKey("total_gold"), gold + 1500 + 1000 + 2500);
    EXPECT_EQ(tasks->getClaimedCount(), 3);
}

TEST_F(DailyTaskLayerTest, TasksClaimedEarlierTheSameDayLeaveTheList) {
    struct Case {
        const char* collected;
        std::vector<int> listed; // tasks with a visible row, top to bottom
        int claimNext;
        bool slides;
    };
    const Case cases[] = {
        {",1,2", {3, 4, 5}, 4, false},
        {",5", {1, 2, 3}, 1, true},
        {",1,2,3", {3, 4, 5}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collected);
        meetAllTasks();
        profile().setStringForKey("DAILY_TASK_COLLECTED_NUMBERS", c.collected);
        DailyTaskLayer* tasks = openLayer();
        for (size_t i = 0; i < c.listed.size(); ++i) {
            ASSERT_NE(tasks->getRow(c.listed[i]), nullptr);
            EXPECT_TRUE(tasks->getRow(c.listed[i])->isVisible());
            EXPECT_NEAR(placeOf(tasks, c.listed[i]), static_cast<float>(i + 1), 1e-3);
        }
        if (std::string(c.collected) == ",1,2,3") {
            EXPECT_TRUE(hasTick(tasks->getRow(3))); // claimed, shown with its tick
            EXPECT_EQ(claimButton(tasks, 3), nullptr);
        }
        const int gold = profile().getIntegerForKey("total_gold");
        tapButton(claimButton(tasks, c.claimNext));
        seconds(1.5);
        EXPECT_EQ(profile().getIntegerForKey("total_gold"), gold + DailyTaskLayer::taskAt(c.claimNext).gold);
        EXPECT_EQ(tasks->getRow(c.claimNext)->getPositionX() > 1, c.slides);
        EXPECT_EQ(hasTick(tasks->getRow(c.claimNext)), !c.slides);
        EXPECT_EQ(profile().getStringForKey("DAILY_TASK_COLLECTED_NUMBERS"),
                  std::string(c.collected) + "," + std::to_string(c.claimNext));
    }
}

// The Claim button is still under the finger while its row slides out: a second tap pays nothing.
TEST_F(DailyTaskLayerTest, ASecondTapOnASlidingClaimPaysOnce) {
    meetAllTasks();
    DailyTaskLayer* tasks = openLayer();
    const int gold = profile().getIntegerForKey("total_gold");
    CustomMenuItemImage* claim = claimButton(tasks, 1);
    host->tapNode(claim);
    seconds(0.3);
    host->tapNode(claim);
    seconds(0.3);
    host->tapNode(claim);
    seconds(1.0);
    EXPECT_EQ(profile().getIntegerForKey("total_gold"), gold + 1000);
    EXPECT_EQ(profile().getStringForKey("DAILY_TASK_COLLECTED_NUMBERS"), ",1");
    EXPECT_EQ(tasks->getClaimedCount(), 1);
    // Task 2 rose into the first place and is claimable as usual.
    EXPECT_NEAR(placeOf(tasks, 2), 1, 1e-3);
    tapButton(claimButton(tasks, 2));
    EXPECT_EQ(profile().getIntegerForKey("total_gold"), gold + 1000 + 1500);
}

TEST_F(DailyTaskLayerTest, TheLayerBlocksTheScreenBeneathAndTheCrossClosesIt) {
    DailyTaskLayer* tasks = openLayer();
    host->tap(0.2f, 0.5f);
    host->tap(0.02f, 0.02f); // outside the panel too
    seconds(0.2);
    EXPECT_EQ(tapsBeneath, 0);
    const size_t adsBefore = callsOf("showVistrelAds");
    host->audio().clearCalls();
    engine::Node* cross = nullptr;
    std::vector<CustomMenuItemImage*> buttons;
    firstlaunch::collectUnder(tasks, buttons);
    for (CustomMenuItemImage* button : buttons) {
        auto* image = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        if (image && image->getTextureName() == "cross.png") {
            cross = button;
        }
    }
    tapButton(cross);
    EXPECT_EQ(firstlaunch::findUnder<DailyTaskLayer>(opener), nullptr);
    EXPECT_EQ(callsOf("showVistrelAds"), adsBefore + 1);
    EXPECT_EQ(effectsPlayed("button.mp3"), 1u);
    host->tap(0.2f, 0.5f);
    seconds(0.1);
    EXPECT_EQ(tapsBeneath, 1);
}

// The campaign map runs the day check each time it opens and shows the tasks over itself when one
// has been newly met: once per task and day.
TEST_F(DailyTaskLayerTest, TheMapPopsTheTasksUpOncePerNewlyMetTask) {
    auto openMap = [this] {
        host->director().replaceScene(MapLayer::createScene(session()));
        host->stepFrame();
        seconds(2.1);
        return firstlaunch::findUnder<MapLayer>(host->director().getRunningScene());
    };
    auto tasksOver = [](MapLayer* map) {
        return map ? firstlaunch::findUnder<DailyTaskLayer>(map) : nullptr;
    };

    MapLayer* map = openMap(); // the first visit of a fresh install starts the task day
    ASSERT_NE(map, nullptr);
    EXPECT_NEAR(profile().getDoubleForKey("DAILY_TASK_TIME"), kClockAtInstall, 1.0);
    EXPECT_EQ(tasksOver(map), nullptr);

    profile().setIntegerForKey(kCounters[0], 14);
    EXPECT_EQ(tasksOver(openMap()), nullptr);
    profile().setIntegerForKey(kCounters[0], 15); // the 15th kill
    map = openMap();
    DailyTaskLayer* tasks = tasksOver(map);
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->getZOrder(), 10);
    EXPECT_NE(claimButton(tasks, 1), nullptr);
    // Met but not claimed: the next visit the same day stays quiet.
    map = openMap();
    EXPECT_EQ(tasksOver(map), nullptr);

    // The map's back key goes home with the tasks open.
    host->tap(0.5f, 0.08f); // Daily Task
    seconds(0.2);
    ASSERT_NE(tasksOver(map), nullptr);
    host->pressBack();
    host->stepFrame();
    EXPECT_EQ(screen(), "HomeLayer");

    // A day later everything starts afresh.
    host->javaSide().advanceClock(86400);
    map = openMap();
    EXPECT_EQ(tasksOver(map), nullptr);
    EXPECT_EQ(profile().getIntegerForKey(kCounters[0]), 0);
}
