// Profiles a player or an old version of the game could leave behind, loaded from a file the way
// a device holds them: every screen and the battle still build, show sane numbers and do what a
// player asks, and (in the sanitizer build) nothing reads outside a table.
#include "tests/hosts/ReliabilityFixture.h"

#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/GamePlayLayer.h"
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
#include "game/shell/ProfileKeys.h"
#include "hosts/headless/BattleSession.h"

#include <climits>
#include <cmath>
#include <limits>

using reliability::Setting;
using reliability::Value;

namespace {

// NaN compares false with everything, itself included, so a limit written as a plain less-than or
// greater-than test lets it through. The profiles put it in clock keys and in one upgrade level.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity does take part in comparisons, but differences with it stay infinite and it has no int
// value, so a countdown built from it cannot be turned into hours and minutes without a limit
// first.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One test case. The settings are applied in list order by the loops that set them while the game
// runs, so a key may appear twice and the later entry is written last.
struct StrangeProfile {
    const char* name;
    std::vector<Setting> settings;
};

// Every item level key of every group, at one value.
std::vector<Setting> allLevels(int level) {
    // Ten settings in all: two heroes, four defences and four attacks, the same group sizes that
    // everythingUnlocked opens.
    std::vector<Setting> out;
    for (int n = 1; n <= 2; ++n) {
        out.push_back({ProfileKeys::itemKey("hero_upgrade_level", n), level});
    }
    for (int n = 1; n <= 4; ++n) {
        out.push_back({ProfileKeys::itemKey("defence_upgrade_level", n), level});
        out.push_back({ProfileKeys::itemKey("attack_upgrade_level", n), level});
    }
    return out;
}

// Every item unlocked, so each item's popup can be opened and the battle shows every icon.
std::vector<Setting> everythingUnlocked(std::vector<Setting> more = {}) {
    // These counters matter to visitPopUp: an item numbered above its group's counter counts as
    // locked there, and none of the buying and upgrading steps run for it.
    std::vector<Setting> out = {{"NO_OF_HERO_UNLOCKED", 2}, {"NO_OF_ARROW_UNLOCKED", 4},
                                {"NO_OF_DEFENCE_UNLOCKED", 4}, {"level_unlock_number", 15}};
    // The extra settings go after the defaults, so a case can replace one by naming it again:
    // wrong_types repeats level_unlock_number as the text "7" after the 15 set here.
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// The first list is taken by value and extended, so the caller's own list stays as it was.
// Settings of the second list come last and follow any entry of the first with the same key, as
// level_unlock_number 99 follows 15 in everything_at_once.
std::vector<Setting> join(std::vector<Setting> a, const std::vector<Setting>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Most cases bend one kind of value so that a failure points at its cause; everything_at_once
// mixes them to catch faults that need two bad values together. Levels 0, 6, -3 and INT_MIN probe
// lookups at and beyond the ends, and INT_MAX stocks probe additions that would overflow an int.
std::vector<StrangeProfile> strangeProfiles() {
    // Ten days, or 864000 seconds, after the fixed clock, as if the device's clock had been set
    // back since the profile was saved.
    const double future = reliability::kClock + 10 * 86400.0;
    return {
        {"levels_0", everythingUnlocked(allLevels(0))},
        {"levels_6", everythingUnlocked(allLevels(6))},
        {"levels_negative", everythingUnlocked(allLevels(-3))},
        {"levels_int_min", everythingUnlocked(allLevels(INT_MIN))},
        {"negative_stocks",
         everythingUnlocked({{"attack_count_1", -5}, {"attack_count_2", -1}, {"attack_count_3", INT_MIN},
                             {"attack_count_4", -40}, {"defence_count_3", -2}, {"defence_count_4", -7},
                             {"hero_time_count_1", -30}, {"hero_time_count_2", INT_MIN},
                             {"life_saver_count", -3}, {"selected_hero", 1}})},
        {"negative_currency", everythingUnlocked({{"total_gold", -1000}, {"total_gems", INT_MIN}})},
        {"huge_currency_and_stocks",
         everythingUnlocked({{"total_gold", INT_MAX}, {"total_gems", INT_MAX}, {"attack_count_1", INT_MAX},
                             {"defence_count_4", INT_MAX}, {"life_saver_count", INT_MAX},
                             {"hero_time_count_2", INT_MAX}, {"selected_hero", 2}})},
        {"huge_tip_counter", {{"tipCounter", INT_MAX}}},
        {"negative_tip_counter", {{"tipCounter", INT_MIN}}},
        {"claim_reward_id_9", {{"claim_Reward_Id", 9}, {"is_reward_claim", true}, {"last_reward_time", 1.0}}},
        {"claim_reward_id_negative", {{"claim_Reward_Id", -12}, {"is_reward_claim", false}}},
        {"nan_clocks",
         {{"DAILY_TASK_TIME", kNaN}, {"last_reward_time", kNaN}, {"lastRewardTimeClock", kNaN},
          {"ENEMY_KILL_TIME", kNaN}, {"ENEMY_GENERAL_KILL_TIME", kNaN}, {"is_reward_claim", true}}},
        {"future_clocks",
         {{"DAILY_TASK_TIME", future}, {"last_reward_time", future}, {"ENEMY_KILL_TIME", future},
          {"ENEMY_GENERAL_KILL_TIME", future}, {"is_reward_claim", true}}},
        {"infinite_clocks",
         {{"DAILY_TASK_TIME", -kInfinity}, {"last_reward_time", kInfinity}, {"ENEMY_KILL_TIME", 1e300},
          {"ENEMY_GENERAL_KILL_TIME", -1e300}}},
        {"level_unlock_number_0", {{"level_unlock_number", 0}}},
        {"level_unlock_number_99", {{"level_unlock_number", 99}}},
        {"level_unlock_number_int_min", {{"level_unlock_number", INT_MIN}}},
        {"unlock_counters_out_of_range",
         {{"NO_OF_HERO_UNLOCKED", 99}, {"NO_OF_ARROW_UNLOCKED", -4}, {"NO_OF_DEFENCE_UNLOCKED", INT_MAX},
          {"selected_hero", 7}, {"hero_time_count_1", 60}}},
        {"daily_task_state_out_of_range",
         {{"DAILY_TASK_TIME", reliability::kClock - 600}, {"ENEMY_KILL_COUNT_IN_A_DAY", INT_MAX},
          {"UNLOCK_LEVEL_COUNT_DAILY", -5}, {"PERFORM_ANY_UPGRADE_DAILY", INT_MIN},
          {"UPGRADE_ANY_HERO_DAILY", 1000}, {"KILL_ENEMY_GENERAL_DAILY", -1},
          {"DAILY_TASK_COMPLETE_STATUS_1", 7}, {"DAILY_TASK_COMPLETE_STATUS_2", -1},
          {"DAILY_TASK_COLLECTED_NUMBERS", std::string(",9,-1,abc,,2,2,\xFF,5")}}},
        {"wrong_types",
         everythingUnlocked({{"total_gold", std::string("lots")}, {"total_gems", std::string("-50 gems")},
                             {"level_unlock_number", std::string("7")}, {"attack_upgrade_level_1", 2.7},
                             {"attack_count_2", std::string("nan")}, {"defence_count_4", 1e300},
                             {"is_tutorial_show", std::string("maybe")}, {"tipCounter", -1e300},
                             {"claim_Reward_Id", std::string("9x")}, {"DAILY_TASK_TIME", std::string("soon")},
                             {"last_reward_time", true}, {"DAILY_TASK_COLLECTED_NUMBERS", 5},
                             {"NO_OF_ARROW_UNLOCKED", std::string("4")}, {"hero_upgrade_level_2", kNaN},
                             {"soundkey", std::string("on")}, {"life_saver_taken_1", std::string("yes")}})},
        {"everything_at_once",
         join(everythingUnlocked(allLevels(0)),
              {{"total_gold", -1}, {"total_gems", -1}, {"attack_count_1", -1}, {"defence_count_3", -1},
               {"defence_count_4", -1}, {"hero_time_count_1", -1}, {"life_saver_count", -1},
               {"tipCounter", INT_MAX}, {"claim_Reward_Id", 9}, {"DAILY_TASK_TIME", kNaN},
               {"last_reward_time", kNaN}, {"level_unlock_number", 99}, {"selected_hero", -1}})},
    };
}

// The stocks and currencies a player owns: none may go below zero from a sane start, and nothing
// the game pays may vanish.
std::vector<std::string> ownedKeys() {
    // Thirteen keys: three single ones, a stock for each of four attacks and four defences, and
    // two hero times. A new kind of stock has to be added here, or the checks for negative amounts
    // pass over it.
    std::vector<std::string> keys = {"total_gold", "total_gems", "life_saver_count"};
    for (int n = 1; n <= 4; ++n) {
        keys.push_back(ProfileKeys::itemKey("attack_count", n));
        keys.push_back(ProfileKeys::itemKey("defence_count", n));
    }
    for (int n = 1; n <= 2; ++n) {
        keys.push_back(ProfileKeys::itemKey("hero_time_count", n));
    }
    return keys;
}

// Each test runs once per profile, on a fixture of its own. The visit helpers drive the game by
// taps and compare the screens with the stored profile. A failed ASSERT leaves only the helper it
// stands in, so the test goes on to its next visit, and later failures in the same run may just
// follow from the first.
class StrangeProfileTest : public ::testing::TestWithParam<StrangeProfile> {
protected:
    // The file is written anew for each test, so rewards claimed or gold spent in one test cannot
    // reach another.
    void SetUp() override {
        path = dir.path("profile.db");
        reliability::writeProfile(path, GetParam().settings);
    }

    // What the screen shows is sane, and no owned amount is below zero.
    void expectSane(GameRun& run, const std::string& where) {
        // With raw values written after launch a negative stock is expected, so both the text
        // check and the stock check are skipped; the visits then still check that screens open and
        // that payments add up.
        if (!checkNumbers) {
            return;
        }
        SCOPED_TRACE(where);
        EXPECT_EQ(run.insaneTexts(), "");
        for (const std::string& key : ownedKeys()) {
            EXPECT_GE(run.profile().getIntegerForKey(key), 0) << key;
        }
    }

    // The calendar and the shop are opened one after the other over the same home layer, and each
    // must be closed by the back key before the next step, since later taps look for buttons on
    // the home screen itself.
    void visitHome(GameRun& run) {
        run.open("home");
        run.seconds(2.5);
        ASSERT_EQ(run.screen(), "HomeLayer");
        expectSane(run, "home");
        auto* home = run.find<HomeLayer>();
        ASSERT_NE(home, nullptr);

        run.tap(home->getMainMenu()->getChildByTag(HomeLayer::kRewardButtonTag), 0.5);
        GameRewardLayer* calendar = home->getRewardLayer();
        ASSERT_NE(calendar, nullptr) << "the reward calendar opens";
        // The index is checked before it is used to look up the day's reward below; profiles with
        // a claim_Reward_Id of 9 or -12 are the ones that put it to the test.
        EXPECT_GE(calendar->getTodayIndex(), 0);
        EXPECT_LT(calendar->getTodayIndex(), GameRewardLayer::kCycleLength);
        expectSane(run, "reward calendar");
        // Claiming pays exactly the day's reward into its stock.
        CustomMenuItemImage* claim = calendar->getClaimButton();
        // The claim is tried only when there is a button, the day is still unclaimed and the
        // button is visible; profiles whose reward was already taken skip this block.
        if (claim && !calendar->isClaimed() && HeadlessHost::isShown(claim)) {
            const GameRewardLayer::Reward& reward = GameRewardLayer::rewardAt(calendar->getTodayIndex());
            const std::string stockKey = ProfileKeys::itemKey(reward.stockPrefix, reward.item);
            // The sum is made in long long and then capped. A stock of 2147483647 plus a reward
            // would overflow an int; here it is compared with 2147483647 again, so a full stock
            // must stay full and not wrap to a negative number.
            const long long before = run.profile().getIntegerForKey(stockKey);
            run.tap(claim, 1.5);
            EXPECT_EQ(run.profile().getIntegerForKey(stockKey), std::min<long long>(before + reward.amount, INT_MAX))
                << stockKey;
            EXPECT_TRUE(run.profile().getBoolForKey("is_reward_claim"));
        }
        for (const char* page : {"next.png", "next.png", "next.png", "previous.png", "previous.png"}) {
            // The layer is asked for again before each tap, because an earlier tap could have
            // closed the calendar.
            if (home->getRewardLayer()) {
                run.tap(run.pictured(page, home->getRewardLayer()), 0.5);
                expectSane(run, std::string("reward calendar after ") + page);
            }
        }
        run.host().pressBack();
        run.seconds(0.3);
        EXPECT_EQ(home->getRewardLayer(), nullptr) << "the back key closes the calendar";

        run.tap(run.pictured("shop_btn.png", home), 0.6);
        ASSERT_NE(home->getShopLayer(), nullptr) << "the shop opens";
        expectSane(run, "shop");
        run.host().pressBack();
        run.seconds(0.6);
        EXPECT_EQ(home->getShopLayer(), nullptr);
    }

    // The order matters: the daily tasks are claimed and closed before any paging, and Continue
    // comes last because it leaves the map.
    void visitMap(GameRun& run) {
        run.open("map");
        run.seconds(2.5);
        ASSERT_EQ(run.screen(), "MapLayer");
        auto* map = run.find<MapLayer>();
        ASSERT_NE(map, nullptr);
        // The limits hold for stored unlock numbers of 0, 99 and INT_MIN as well, which must show
        // up as a day from 1 to 15. Three themes of up to five days give the same fifteen.
        EXPECT_GE(map->getUnlockedLevel(), 1);
        EXPECT_LE(map->getUnlockedLevel(), 15);
        EXPECT_GE(map->getCurrentTheme(), 1);
        EXPECT_LE(map->getCurrentTheme(), 3);
        EXPECT_GE(map->getSelectedDay(), 1) << "a day is always selected";
        EXPECT_LE(map->getSelectedDay(), 5);
        // The session's level decides which battle Continue prepares, so it must be a day already
        // unlocked. It also carries over to visitResults, where it decides the bonus.
        EXPECT_GE(run.host().session().currentLevel, 1);
        EXPECT_LE(run.host().session().currentLevel, map->getUnlockedLevel());
        expectSane(run, "map");

        // The daily tasks may already be open when the map appears, so the button is tapped only
        // if they are not.
        if (!run.find<DailyTaskLayer>()) {
            run.tap(run.labelled("Daily Task", map), 0.3);
        }
        auto* tasks = run.find<DailyTaskLayer>();
        ASSERT_NE(tasks, nullptr) << "the daily tasks open";
        run.seconds(3); // the bars fill and claim buttons appear
        expectSane(run, "daily tasks");
        // Each claim pays its task's gold once.
        for (int round = 0; round < 5; ++round) {
            // The button is looked up anew each round, since a claimed row goes away and another
            // may take its place. The loop ends early when no Claim is left.
            CustomMenuItemImage* claim = run.labelled("Claim", tasks);
            if (!claim) {
                break;
            }
            // The tag names the task and is read before the tap, while the button is surely still
            // there; the expected gold is looked up by it afterwards.
            const int task = claim->getTag();
            const long long before = run.profile().getIntegerForKey("total_gold");
            // Only a tenth of a second passes before the second tap, so that it lands while the
            // row is still moving; the two seconds after that let the move finish before the gold
            // is compared.
            run.tap(claim, 0.1);
            run.tap(claim, 2.0); // a second tap while the row slides pays nothing
            EXPECT_EQ(run.profile().getIntegerForKey("total_gold"),
                      std::min<long long>(before + DailyTaskLayer::taskAt(task).gold, INT_MAX))
                << "task " << task;
        }
        expectSane(run, "daily tasks after claims");
        run.tap(run.pictured("cross.png", tasks), 0.3);
        EXPECT_EQ(run.find<DailyTaskLayer>(), nullptr);

        // Paging to every theme and back to the first: the day selected on the first page is the
        // highest one unlocked there, so Continue goes on.
        for (const char* page : {"map_next.png", "map_next.png", "map_next.png", "map_previous.png",
                                 "map_previous.png", "map_previous.png"}) {
            // Going from theme 1 to 3 takes two taps, so a third tap in the same direction tries
            // to leave the range. The three taps back reach theme 1 from any start and try the
            // lower end too.
            run.tap(run.pictured(page, map), 1.5);
            EXPECT_GE(map->getCurrentTheme(), 1);
            EXPECT_LE(map->getCurrentTheme(), 3);
            // Zero is accepted while paging, for a theme with no selected day. Back on the first
            // theme the check below asks for at least 1 again, because Continue needs a day.
            EXPECT_GE(map->getSelectedDay(), 0);
            EXPECT_LE(map->getSelectedDay(), 5);
            expectSane(run, std::string("map after ") + page);
        }
        EXPECT_EQ(map->getCurrentTheme(), 1);
        EXPECT_GE(map->getSelectedDay(), 1);
        run.tap(run.labelled("Continue", map), 0.5);
        EXPECT_EQ(run.screen(), "PrepareForWarLayer");
    }

    // Each item of each group is visited in one run, so money spent on one item is gone for the
    // next, and later items are also tried with an emptier purse.
    void visitPreparation(GameRun& run) {
        run.open("prepare");
        run.seconds(1);
        ASSERT_EQ(run.screen(), "PrepareForWarLayer");
        expectSane(run, "preparation");
        auto* screen = run.find<PrepareForWarLayer>();
        ASSERT_NE(screen, nullptr);
        for (int group : {ItemCatalogue::HEROES, ItemCatalogue::DEFENCES, ItemCatalogue::ATTACK}) {
            for (int number = 1; number <= ItemCatalogue::itemCount(group); ++number) {
                visitPopUp(run, group, number);
                // Closing a popup rebuilds this screen, so the old pointer must not be used again;
                // the new layer is fetched before the next item.
                screen = run.find<PrepareForWarLayer>();
                ASSERT_NE(screen, nullptr) << "closing the popup rebuilds the preparation screen, not " << run.screen();
            }
        }
    }

    // A locked item must open nothing. An unlocked one goes through buying, upgrading, paging and
    // closing, and each step fetches the popup again, because the step before may have replaced
    // it.
    void visitPopUp(GameRun& run, int group, int number) {
        SCOPED_TRACE("item " + std::to_string(group) + "/" + std::to_string(number));
        auto* screen = run.find<PrepareForWarLayer>();
        engine::ScrollView* view = group == ItemCatalogue::HEROES     ? screen->getHeroesScrollView()
                                   : group == ItemCatalogue::DEFENCES ? screen->getDefenceScrollView()
                                                                      : screen->getAttackScrollView();
        engine::Node* button = nullptr;
        for (engine::Node* child : view->getContainer()->getChildren()) {
            // Buttons carry their item number as tag; the scan keeps the last child that matches
            // and leaves null when there is none.
            button = child->getTag() == number ? child : button;
        }
        ASSERT_NE(button, nullptr);
        // The list is moved by the button's own height, so a button at y 300 gives an offset of
        // -300. Without this, a button further down the list could lie outside the visible part
        // and miss the tap.
        view->setContentOffset(engine::Vec2(0, -button->getPositionY()));
        run.tap(button, 0.6);
        auto* popup = run.find<PrepareForWarPopUp>();
        // The counter holds how many items are open from number 1 on: with 3 stored, items 1 to 3
        // must open a popup and item 4 must not. A counter of -4 locks the whole group.
        const int unlocked = run.profile().getIntegerForKey(ItemCatalogue::unlockCounterKey(group));
        if (unlocked < number) {
            EXPECT_EQ(popup, nullptr) << "a locked item opens no popup";
            expectSane(run, "locked item message");
            return;
        }
        ASSERT_NE(popup, nullptr) << "an unlocked item opens its popup";
        EXPECT_EQ(popup->getGroupType(), group);
        expectSane(run, "popup");

        // Buy every offer and confirm, then the upgrade: what is spent is exactly what is paid for.
        for (int offer = 1; offer <= ItemCatalogue::OFFER_COUNT; ++offer) {
            popup = run.find<PrepareForWarPopUp>();
            if (!popup) {
                break;
            }
            engine::MenuItem* buy = nullptr;
            for (engine::MenuItem* item : run.buttons(popup)) {
                // The type is checked along with the tag, since another kind of button in the
                // popup could carry the same number. An offer without a button is simply passed
                // over.
                buy = item->getTag() == offer && dynamic_cast<CustomMenuItemImage*>(item) ? item : buy;
            }
            if (buy) {
                // The item number comes from the popup and not from the argument, so the stock and
                // level compared are those of the item on show.
                confirmAndCheckSpending(run, buy, group, popup->getItemNumber());
            }
        }
        popup = run.find<PrepareForWarPopUp>();
        // Two buttons share the label Upgrade: the first tap opens the upgrade view, and the one
        // found there afterwards asks for the payment. Only the second goes through the spending
        // check.
        if (CustomMenuItemImage* upgradeView = popup ? run.labelled("Upgrade", popup) : nullptr) {
            run.tap(upgradeView, 0.4);
            popup = run.find<PrepareForWarPopUp>();
            if (CustomMenuItemImage* upgrade = popup ? run.labelled("Upgrade", popup) : nullptr) {
                confirmAndCheckSpending(run, upgrade, group, popup->getItemNumber());
            }
        }
        // Paging through the unlocked items of the group and back.
        for (const char* page : {"next.png", "next.png", "next.png", "previous.png"}) {
            popup = run.find<PrepareForWarPopUp>();
            if (!popup) {
                break;
            }
            engine::MenuItem* arrow = run.pictured(page, popup);
            // A missing arrow ends the paging, for example where the group has no further unlocked
            // item to show.
            if (!arrow) {
                break;
            }
            run.tap(arrow, 0.6);
            expectSane(run, std::string("popup after ") + page);
        }
        // A shop still open would lie over the popup and take the tap meant for its cross, so it
        // is closed first.
        if (auto* shop = run.find<ShopLayer>()) {
            run.tap(run.pictured("cross.png", shop), 0.6);
        }
        popup = run.find<PrepareForWarPopUp>();
        ASSERT_NE(popup, nullptr) << "the popup stays open until it is closed";
        run.tap(run.pictured("cross.png", popup), 0.6);
        EXPECT_EQ(run.find<PrepareForWarPopUp>(), nullptr) << "the cross closes the popup";
    }

    // Taps a buy or upgrade button and answers Okay when asked: the currency goes down by at most
    // what it held (never below zero) and only when something was bought or raised.
    void confirmAndCheckSpending(GameRun& run, engine::MenuItem* button, int group, int number) {
        // All three amounts are read before the tap, because a button may act at once without
        // asking anything. Comparing them with the values afterwards works the same for a
        // purchase, a refusal and a trip to the shop.
        engine::KeyValueStore& store = run.profile();
        const std::string currency = ItemCatalogue::currencyKey(group);
        // Held as long long so that the difference printed on failure cannot overflow, even when
        // the stored amounts lie at the ends of the int range.
        const long long moneyBefore = store.getIntegerForKey(currency);
        const long long stockBefore = store.getIntegerForKey(ItemCatalogue::stockKey(group, number));
        const long long levelBefore = store.getIntegerForKey(ItemCatalogue::levelKey(group, number));
        run.tap(button, 0.4);
        auto* popup = run.find<PrepareForWarPopUp>();
        if (popup && popup->getOpenQuestion()) {
            engine::MenuItem* okay = nullptr;
            for (engine::MenuItem* item : run.buttons(popup->getOpenQuestion())) {
                okay = item->getTag() == GenericPopUpLayer::kOkayTag ? item : okay;
            }
            run.tap(okay, 0.5);
            if (auto* shop = run.find<ShopLayer>()) {
                run.tap(run.pictured("cross.png", shop), 0.6); // a shortage leads to the shop
            }
        }
        const long long moneyAfter = store.getIntegerForKey(currency);
        const long long stockAfter = store.getIntegerForKey(ItemCatalogue::stockKey(group, number));
        const long long levelAfter = store.getIntegerForKey(ItemCatalogue::levelKey(group, number));
        // Only the sign check depends on checkNumbers. That money never grows here and that
        // payment brings something must hold for raw values too.
        if (checkNumbers) {
            EXPECT_GE(moneyAfter, 0) << currency;
        }
        EXPECT_LE(moneyAfter, moneyBefore) << currency;
        if (moneyAfter < moneyBefore) {
            // Either a larger stock or a higher level counts, since offers and upgrades share this
            // helper. Going from 500 to 300 gold with the stock rising from 2 to 7 passes; with
            // stock and level unchanged it fails with "paid 200 for nothing".
            EXPECT_TRUE(stockAfter > stockBefore || levelAfter > levelBefore)
                << "paid " << moneyBefore - moneyAfter << " for nothing";
        } else {
            // Nothing paid means nothing gained: a refused purchase must leave the stock exactly
            // as it was.
            EXPECT_EQ(stockAfter, stockBefore);
        }
        expectSane(run, "after a purchase");
    }

    // A battle on the profile file, or (afterLaunch) on a fresh profile with the values that fit
    // their keys' types set once the game has launched; that battle is then won with every value
    // written as it stands, so the win reads the unlock progress and the task day's clock unrepaired.
    void visitBattle(int level, bool afterLaunch = false) {
        SCOPED_TRACE("battle of day " + std::to_string(level) + (afterLaunch ? ", values set after launch" : ""));
        BattleOptions options;
        options.level = level;
        if (afterLaunch) {
            for (const Setting& setting : GetParam().settings) {
                // The setting is turned into key=value text and parsed back as a trial. If the
                // parser refuses it, it is left out of the launch; it still reaches the profile
                // through the raw writes before the win.
                const std::string text = setting.key + "=" + engine::KeyValueStore::toText(setting.value);
                std::string key;
                Value value;
                std::string error;
                if (BattleSession::parseSetting(text, key, value, error)) {
                    options.profileSets.push_back(text);
                }
            }
        } else {
            options.profilePath = path;
        }
        // The battle runs on the same fixed clock the profiles are built around, so a time 600
        // seconds in the past or ten days ahead means the same on each run.
        options.clockSeconds = reliability::kClock;
        options.autofire = true;
        // Six seconds with automatic fire are enough to fight without playing the battle to its
        // end, which keeps four battles per profile affordable.
        options.maxSeconds = 6;
        BattleSession session(options);
        std::string error;
        ASSERT_EQ(session.start(error), BattleSession::StartResult::Started) << error;
        session.run();
        GamePlayLayer* battle = session.battle();
        ASSERT_NE(battle, nullptr);
        EXPECT_GE(battle->getState().battleGold, 0);
        EXPECT_GE(battle->getState().battleGems, 0);
        if (afterLaunch) {
            // The raw values go in only after the battle has run, and directly before the win, so
            // nothing has a chance to correct them in between.
            for (const Setting& setting : GetParam().settings) {
                session.host().profile().setValueForKey(setting.key, setting.value);
            }
            battle->getEnd().gameWin();
            session.host().advanceSeconds(2);
            // With raw values in place, the numbers are not judged; the win only has to lead to a
            // scene that still runs two seconds later.
            EXPECT_NE(session.host().director().getRunningScene(), nullptr);
            return;
        }
        for (engine::Node* node : session.host().allNodes(true)) {
            auto* label = dynamic_cast<engine::Label*>(node);
            // The cast gives null for nodes that are not labels, and the && then stops before the
            // text check. The message reads the label only when the expectation fails, and that
            // takes a label that exists.
            EXPECT_FALSE(label && reliability::isInsaneText(label)) << "battle shows \"" << label->getString() << "\"";
        }
        for (const std::string& key : ownedKeys()) {
            EXPECT_GE(session.host().profile().getIntegerForKey(key), 0) << key;
        }
    }

    // The outcome is written straight into the session instead of being fought for, so both
    // results can be shown on any profile. The level stays the one the map left there.
    void visitResults(GameRun& run, int outcome) {
        SCOPED_TRACE(outcome ? "victory" : "defeat");
        run.host().session().isGameOver = outcome;
        run.host().session().gameWinTimeRemain = outcome ? 12 : 0;
        // Read before the scene is created, since the bonus may be paid as early as that.
        const long long goldBefore = run.profile().getIntegerForKey("total_gold");
        run.host().director().replaceScene(GameWinLoseLayer::createScene(run.host().session()));
        run.seconds(4); // the count-up ends
        ASSERT_EQ(run.screen(), "GameWinLoseLayer");
        auto* results = run.find<GameWinLoseLayer>();
        ASSERT_NE(results, nullptr);
        if (checkNumbers) {
            EXPECT_GE(results->getGoldShown(), 0);
            EXPECT_GE(results->getGemsShown(), 0);
        }
        // A win with 12 seconds left pays 12 times the rate; a defeat, or any outcome on day 2,
        // pays nothing. The comparison below caps the sum at INT_MAX, as for the other payments.
        const long long bonus =
            outcome && run.host().session().currentLevel != 2 ? 12 * GameWinLoseLayer::kGoldPerSecondLeft : 0;
        EXPECT_EQ(run.profile().getIntegerForKey("total_gold"), std::min<long long>(goldBefore + bonus, INT_MAX));
        expectSane(run, "results");
        // Continue leads back to the map, which builds again.
        if (run.find<GameWinLoseLayer>() && !results->getRateUsLayer()) {
            for (engine::MenuItem* item : run.buttons(results)) {
                if (item->getTag() == GameWinLoseLayer::kContinueTag) {
                    run.tap(item, 1.0);
                    EXPECT_EQ(run.screen(), "MapLayer");
                    // The tap has left the results screen, so the buttons still in the list may be
                    // gone and the loop must not look at them.
                    break;
                }
            }
        }
        expectSane(run, "after the results");
    }

    reliability::TempDir dir;
    std::string path;
    bool checkNumbers = true; // false while the values were written after launch, unrepaired
};

// All visits share one run, so the gold from claims on the home and map screens is what the
// preparation screen spends, and the results build on what remains. The victory comes before the
// defeat, and each starts from the gold the profile then holds.
TEST_P(StrangeProfileTest, EveryScreenBuildsAndShowsSaneNumbers) {
    GameRun run(path);
    visitHome(run);
    visitMap(run);
    visitPreparation(run);
    for (int outcome : {1, 0}) {
        visitResults(run, outcome);
    }
}

// Values written while the game runs (as a support tool can) are not brought within the rules:
// the screens still build and play, and every table lookup stays inside its table.
TEST_P(StrangeProfileTest, ScreensStillWorkWhenTheValuesArriveAfterLaunch) {
    // Started without the profile file, so the game launches on a fresh profile and whatever it
    // corrects at launch has already happened when the settings are written.
    GameRun run;
    for (const Setting& setting : GetParam().settings) {
        run.profile().setValueForKey(setting.key, setting.value);
    }
    // Turned off before the first visit, because the very first screen may already show the raw
    // values.
    checkNumbers = false;
    visitHome(run);
    visitMap(run);
    visitPreparation(run);
    for (int outcome : {1, 0}) {
        visitResults(run, outcome);
    }
}

TEST_P(StrangeProfileTest, TheBattleStartsAndFights) {
    // These two read the strange profile from its file, as a normal launch does; the two below set
    // the values on a running game. Day 15 is the last one, so winning it tests the step beyond
    // the final unlock.
    for (int level : {1, 10}) {
        visitBattle(level);
    }
    for (int level : {1, 15}) {
        visitBattle(level, true);
    }
}

TEST_P(StrangeProfileTest, TheSplashLeadsOnAndTheProfileStaysUsable) {
    {
        // The inner block ends the first run before the second opens the same file, so the second
        // sees what the first left behind and the two never hold the profile at once.
        GameRun run(path);
        EXPECT_EQ(run.screen(), "SplashLayer");
        run.seconds(18);
        const std::string next = run.screen();
        EXPECT_TRUE(next == "HomeLayer" || next == "GamePlayLayer") << next;
        expectSane(run, "after the splash");
    }
    // A second launch on what the first left behind is sane as well.
    GameRun again(path);
    again.open("prepare");
    again.seconds(1);
    expectSane(again, "second launch");
}

// The profile's name becomes the last part of the test's name, so it must be unique in the table
// and use only letters, digits and underscores, as the test library demands.
INSTANTIATE_TEST_SUITE_P(Profiles, StrangeProfileTest, ::testing::ValuesIn(strangeProfiles()),
                         [](const ::testing::TestParamInfo<StrangeProfile>& profile) { return profile.param.name; });

} // namespace
