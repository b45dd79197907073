// Faults around the game's life on a phone: going to the background and back in the middle of a
// battle, a popup's question or a purchase; the drawing surface rebuilt (a lost GL context) on
// every screen; the store's purchase callback arriving while a battle runs, on the game's thread
// and on another. Nothing crashes, and every amount paid in or out is counted exactly once.
#include "tests/hosts/ReliabilityFixture.h"

#include "engine/services/JsonLinesAnalytics.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"
#include "game/battle/GamePlayLayer.h"
#include "game/main/AppEntry.h"
#include "game/screens/DailyTaskLayer.h"
#include "game/screens/GameRewardLayer.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/ItemCatalogue.h"
#include "game/screens/MapLayer.h"
#include "game/screens/PrepareForWarLayer.h"
#include "game/screens/PrepareForWarPopUp.h"
#include "game/screens/ShopLayer.h"
#include "game/shell/GenericPopUpLayer.h"
#include "hosts/headless/BattleSession.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace {

// What each pack of the store credits: gold, gems and life savers (packs 1 to 9).
struct PackCredit {
    int gold;
    int gems;
    int lifeSavers;
};
constexpr PackCredit kPackCredits[] = {
    {30000, 0, 0}, {90000, 0, 0},    {150000, 0, 0},     {500000, 0, 0}, {0, 10000, 0},
    {0, 25000, 0}, {50000, 5000, 0}, {100000, 10000, 0}, {0, 0, 10},
};

struct Totals {
    long long gold = 0;
    long long gems = 0;
    long long lifeSavers = 0;
};

Totals totalsOf(engine::KeyValueStore& store) {
    return {store.getIntegerForKey("total_gold"), store.getIntegerForKey("total_gems"),
            store.getIntegerForKey("life_saver_count")};
}

void credit(Totals& totals, int pack) {
    totals.gold += kPackCredits[pack - 1].gold;
    totals.gems += kPackCredits[pack - 1].gems;
    totals.lifeSavers += kPackCredits[pack - 1].lifeSavers;
}

// A battle short enough to end by time while a test watches: two footmen in lane 3.
const char* const kShortLevels = "Tutorial#game_time@60#footman@3:1\n"
                                 "Day 1#game_time@9#footman@3:1,3:4\n";

class LifecycleFaultTest : public ::testing::Test {
protected:
    // The profile totals a finished battle must leave: what was there, the credits that came in,
    // the loot the battle banked (all of it on a win, half the gold on a loss) and the results
    // screen's time bonus.
    static Totals afterBattle(Totals start, GamePlayLayer& battle, const GameSession& game, bool won) {
        start.gold += won ? battle.getState().battleGold : static_cast<int>(battle.getState().battleGold * 0.5);
        start.gems += battle.getState().battleGems;
        if (won && game.currentLevel != 2) {
            start.gold +=
                static_cast<long long>(std::max(0, game.gameWinTimeRemain)) * GameWinLoseLayer::kGoldPerSecondLeft;
        }
        return start;
    }

    static void expectTotals(engine::KeyValueStore& store, const Totals& expected) {
        const Totals now = totalsOf(store);
        EXPECT_EQ(now.gold, expected.gold) << "gold";
        EXPECT_EQ(now.gems, expected.gems) << "gems";
        EXPECT_EQ(now.lifeSavers, expected.lifeSavers) << "life savers";
    }

    // A battle of the short day 1 on a profile that already took day 1's life saver key.
    BattleOptions shortBattle() {
        std::ofstream(levels.path("levels.txt")) << kShortLevels;
        BattleOptions options;
        options.level = 1;
        options.extraAssetDirs = {levels.root.string()};
        options.clockSeconds = reliability::kClock;
        options.profileSets = {"life_saver_taken_1=true", "total_gold=1000", "total_gems=10"};
        options.maxSeconds = 30;
        return options;
    }

    reliability::TempDir levels;
};

// --- the background and back ---

TEST_F(LifecycleFaultTest, TheBattleStandsStillInTheBackgroundAndPlaysOnAfterIt) {
    BattleOptions options = shortBattle();
    options.autofire = true;
    BattleSession session(options);
    std::string error;
    ASSERT_EQ(session.start(error), BattleSession::StartResult::Started) << error;
    HeadlessHost& host = session.host();
    const Totals start = totalsOf(host.profile());
    for (int frame = 0; frame < 240; ++frame) {
        session.stepBattleFrame();
    }
    GamePlayLayer* battle = session.battle();
    const int elapsed = battle->getState().elapsedSeconds;
    EXPECT_GE(elapsed, 2);

    host.enterBackground();
    EXPECT_FALSE(host.director().isAnimating());
    EXPECT_EQ(host.profile().pendingWriteCount(), 0u) << "what the battle wrote is saved on the way out";
    const uint64_t frames = host.director().getTotalFrames();
    host.stepFrames(600);
    EXPECT_EQ(host.director().getTotalFrames(), frames) << "no frame runs in the background";
    EXPECT_EQ(battle->getState().elapsedSeconds, elapsed);
    // Going to the background twice, or coming back twice, is harmless.
    host.enterBackground();
    host.enterForeground();
    host.enterForeground();
    EXPECT_TRUE(host.director().isAnimating());

    session.run();
    ASSERT_TRUE(session.hasEnded()) << "the battle ends by time after the break";
    EXPECT_EQ(session.result(), "win");
    expectTotals(host.profile(), afterBattle(start, *battle, host.session(), true));
}

TEST_F(LifecycleFaultTest, AQuestionOpenWhileInTheBackgroundIsAnsweredOnceOnReturn) {
    GameRun run;
    engine::KeyValueStore& store = run.profile();
    store.setIntegerForKey("NO_OF_DEFENCE_UNLOCKED", 4);
    store.setIntegerForKey("total_gold", 5000);
    run.open("prepare");
    run.seconds(0.5);
    auto* screen = run.find<PrepareForWarLayer>();
    ASSERT_NE(screen, nullptr);
    engine::Node* potion = screen->getDefenceScrollView()->getContainer()->getChildByTag(4);
    screen->getDefenceScrollView()->setContentOffset(engine::Vec2(0, -potion->getPositionY()));
    run.tap(potion, 0.6);
    auto* popup = run.find<PrepareForWarPopUp>();
    ASSERT_NE(popup, nullptr);
    engine::MenuItem* offer = nullptr;
    for (engine::MenuItem* item : run.buttons(popup)) {
        offer = item->getTag() == 1 && dynamic_cast<CustomMenuItemImage*>(item) ? item : offer;
    }
    ASSERT_NE(offer, nullptr);
    run.tap(offer, 0.4);
    ASSERT_NE(popup->getOpenQuestion(), nullptr);

    const int price = ItemCatalogue::offerPrice(ItemCatalogue::DEFENCES, 4, 1, 1);
    const int quantity = ItemCatalogue::offerQuantity(ItemCatalogue::DEFENCES, 4, 1);
    run.host().enterBackground();
    run.host().launchGame(); // the surface is rebuilt while away
    run.seconds(5);
    run.host().enterForeground();
    run.seconds(0.5);
    ASSERT_EQ(run.find<PrepareForWarPopUp>(), popup) << "the popup waits where it was";
    ASSERT_NE(popup->getOpenQuestion(), nullptr);
    engine::MenuItem* okay = nullptr;
    for (engine::MenuItem* item : run.buttons(popup->getOpenQuestion())) {
        okay = item->getTag() == GenericPopUpLayer::kOkayTag ? item : okay;
    }
    ASSERT_NE(okay, nullptr);
    run.host().tapNode(okay);
    run.host().tapNode(okay); // a second tap on the same button before it goes
    run.seconds(0.5);
    EXPECT_EQ(store.getIntegerForKey("total_gold"), 5000 - price);
    EXPECT_EQ(store.getIntegerForKey("defence_count_4"), quantity);
}

TEST_F(LifecycleFaultTest, APurchaseCompletedInTheBackgroundIsCreditedOnceAndKept) {
    reliability::TempDir dir;
    const std::string path = dir.path("profile.db");
    Totals expected;
    {
        GameRun run(path);
        run.open("home");
        run.seconds(2.5);
        auto* home = run.find<HomeLayer>();
        ASSERT_NE(home, nullptr);
        run.tap(run.pictured("shop_btn.png", home), 0.6);
        ShopLayer* shop = home->getShopLayer();
        ASSERT_NE(shop, nullptr);
        expected = totalsOf(run.profile());
        for (int pack : {2, 5}) {
            run.tap(shop->getPackMenu()->getChildByTag(ShopLayer::kFirstPackTag + pack - 1), 0.3);
        }
        ASSERT_EQ(run.host().javaSide().pendingPurchases(), (std::vector<int>{2, 5}));

        // The store's own screen covers the game; the first purchase completes there, on the
        // store's thread, and the second once the game is back.
        run.host().enterBackground();
        std::thread store([&] { EXPECT_TRUE(run.host().javaSide().completePurchase()); });
        store.join();
        credit(expected, 2);
        expectTotals(run.profile(), expected);
        EXPECT_EQ(run.profile().pendingWriteCount(), 0u) << "a credit is saved at once";
        run.host().enterForeground();
        run.seconds(0.5);
        EXPECT_TRUE(run.host().javaSide().completePurchase());
        credit(expected, 5);
        EXPECT_FALSE(run.host().javaSide().completePurchase()) << "each purchase completes once";
        run.seconds(1);
        expectTotals(run.profile(), expected);
        EXPECT_EQ(home->getShopLayer(), shop) << "the shop is still open";
    }
    // Killed right here, the profile on disk already holds both credits.
    auto reopened = engine::SqliteKeyValueStore::open(path);
    expectTotals(*reopened, expected);
}

// --- the surface rebuilt ---

class SurfaceRebuiltTest : public ::testing::TestWithParam<reliability::ScreenSetUp> {
protected:
};

// A rebuilt surface tells the renderers to reload; the game itself carries on where it was: the
// same scene, the same delegate, no second launch and no profile write.
TEST_P(SurfaceRebuiltTest, TheGameCarriesOnWhereItWas) {
    reliability::LogLines log;
    GameRun run;
    GetParam().open(run);
    ASSERT_FALSE(run.host().findByClass(GetParam().shows).empty()) << "the set-up shows " << GetParam().shows;
    engine::Scene* scene = run.host().director().getRunningScene();
    const std::string screen = run.screen();
    const size_t overlays = scene->getChildrenCount();
    AppDelegate* delegate = AppEntry::delegate();
    const auto profileBefore = run.profile().entries();
    const size_t launches = log.countContaining("Application Did Finish Launching");

    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        run.host().launchGame();
    }
    EXPECT_EQ(run.host().director().getRunningScene(), scene);
    EXPECT_EQ(scene->getChildrenCount(), overlays) << "every overlay is still open";
    EXPECT_EQ(AppEntry::delegate(), delegate);
    EXPECT_EQ(log.countContaining("Application Did Finish Launching"), launches);
    const auto profileAfter = run.profile().entries();
    ASSERT_EQ(profileAfter.size(), profileBefore.size());
    for (size_t i = 0; i < profileAfter.size(); ++i) {
        EXPECT_EQ(profileAfter[i].key, profileBefore[i].key);
        EXPECT_EQ(engine::KeyValueStore::toText(profileAfter[i].value),
                  engine::KeyValueStore::toText(profileBefore[i].value))
            << profileAfter[i].key;
    }
    // The background, a rebuild while away, and back: still the same screen, still running.
    run.host().enterBackground();
    run.host().launchGame();
    run.host().enterForeground();
    run.seconds(1);
    EXPECT_EQ(run.screen(), screen);
    EXPECT_EQ(run.insaneTexts(), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, SurfaceRebuiltTest, ::testing::ValuesIn(reliability::everyScreen()),
                         [](const ::testing::TestParamInfo<reliability::ScreenSetUp>& screen) { return screen.param.name; });

// --- purchases during a battle ---

// Every credit the store sends while a battle runs lands exactly once next to the battle's own
// loot, whether it arrives between two frames on the game's thread or at any moment from the
// store's thread while the battle writes the same totals.
TEST_F(LifecycleFaultTest, PurchasesArrivingDuringABattleAreEachCreditedOnce) {
    for (bool fromAnotherThread : {false, true}) {
        SCOPED_TRACE(fromAnotherThread ? "from the store's thread" : "between frames");
        BattleOptions options = shortBattle();
        options.autofire = true;
        BattleSession session(options);
        std::string error;
        ASSERT_EQ(session.start(error), BattleSession::StartResult::Started) << error;
        Totals expected = totalsOf(session.host().profile());

        std::mt19937 random(fromAnotherThread ? 7 : 3);
        std::vector<int> packs;
        for (int i = 0; i < 40; ++i) {
            packs.push_back(static_cast<int>(random() % 9) + 1);
        }
        std::atomic<bool> stop{false};
        size_t next = 0; // the next purchase to arrive between frames
        std::thread store;
        if (fromAnotherThread) {
            store = std::thread([&] {
                std::mt19937 pause(11);
                for (int pack : packs) {
                    std::this_thread::sleep_for(std::chrono::microseconds(pause() % 4000));
                    AppEntry::purchaseCompleted(pack);
                }
                stop = true;
            });
            // Frames take the time a phone's would, so the credits land all through the battle.
            session.addFrameHook([&](BattleSession&) {
                if (!stop) {
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
            });
        } else {
            session.addFrameHook([&](BattleSession&) {
                if (next < packs.size() && random() % 8 == 0) {
                    AppEntry::purchaseCompleted(packs[next++]);
                }
            });
            session.addFrameHook([&](BattleSession&) { stop = next == packs.size(); });
        }
        session.run();
        if (store.joinable()) {
            store.join();
        }
        ASSERT_TRUE(stop) << "every purchase arrived before the battle ended";
        for (int pack : packs) {
            credit(expected, pack);
        }
        ASSERT_TRUE(session.hasEnded());
        expected = afterBattle(expected, *session.battle(), session.host().session(), session.result() == "win");
        expectTotals(session.host().profile(), expected);
    }
}

} // namespace
