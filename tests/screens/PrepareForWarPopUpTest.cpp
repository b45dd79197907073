#include "game/shell/ActivityCalls.h"
#include "tests/screens/PrepareForWarFixture.h"

#include "engine/base/Array.h"
#include "game/shell/ErrorMessageLayer.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

constexpr int H = ItemCatalogue::HEROES;
constexpr int D = ItemCatalogue::DEFENCES;
constexpr int A = ItemCatalogue::ATTACK;

class PrepareForWarPopUpTest : public PrepareForWarFixture {
protected:
    // A player who has won every unlocking day.
    void unlockEverything() {
        profile().setIntegerForKey("NO_OF_HERO_UNLOCKED", 2);
        profile().setIntegerForKey("NO_OF_DEFENCE_UNLOCKED", 4);
        profile().setIntegerForKey("NO_OF_ARROW_UNLOCKED", 4);
    }
    void setLevel(int group, int number, int level) {
        profile().setIntegerForKey(ItemCatalogue::levelKey(group, number), level);
    }
    int level(int group, int number) { return profile().getIntegerForKey(ItemCatalogue::levelKey(group, number)); }
    int stock(int group, int number) { return profile().getIntegerForKey(ItemCatalogue::stockKey(group, number)); }
    int total(int group) { return profile().getIntegerForKey(ItemCatalogue::currencyKey(group)); }
    void setTotal(int group, int value) { profile().setIntegerForKey(ItemCatalogue::currencyKey(group), value); }

    GenericPopUpLayer* question() { return popup() ? popup()->getOpenQuestion() : nullptr; }
    // The question's title and message, in drawing order.
    std::vector<std::string> questionTexts() { return shownTexts(question()); }
    CustomMenuItemImage* questionButton(int tag) { return shownButton(question(), tag); }
    CustomMenuItemImage* offerButton(int offer) { return shownButton(popup(), offer); }
    CustomMenuItemImage* upgradeButton() { return labelledButton(popup(), "Upgrade"); }
    std::vector<std::string> popUpMessages() {
        std::vector<std::string> texts;
        const engine::Array* queue = popup()->getErrorMessageLayer()->getMessageQueue();
        for (size_t i = 0; i < queue->count(); ++i) {
            texts.push_back(queue->at<engine::Label>(i)->getString());
        }
        return texts;
    }
    // Minutes ago, by the Java side's clock, that the daily tasks' day began.
    void dayBeganMinutesAgo(int minutes) {
        profile().setDoubleForKey("DAILY_TASK_TIME", ActivityCalls::getElapsedTime() - minutes * 60.0);
    }
    // Taps next or previous and lets the two slides finish.
    void page(const char* picture) {
        tapAndSettle(frameButton(picture));
        seconds(0.4);
    }
};

// The content view of an item: its name, value line, level, description and lower-right part.
TEST_F(PrepareForWarPopUpTest, ContentViewShowsTheItemAtItsLevel) {
    unlockEverything();
    setLevel(A, 1, 2);
    setLevel(D, 3, 3);
    setLevel(H, 2, 4);
    setLevel(D, 2, 5);
    struct Case {
        int group, number;
        std::vector<std::string> texts;   // shown, among others
        std::vector<std::string> offers;  // the three offer lines, none for upgrade-only items
        std::vector<std::string> prices;  // on the buy buttons
        const char* buyPicture;
        bool upgrade;                     // an Upgrade button (below level 5)
    };
    const Case cases[] = {
        {A, 1, {"Tridents", "Attack Value : 15", "Level 2",
                "Larger damage on per spear makes Tridents even more effective."},
         {"Buy pack of 1 arrow", "Buy pack of 3 arrows", "Buy pack of 5 arrows"}, {"1500", "4000", "6500"},
         "war_gold_icon.png", true},
        {D, 3, {"Mines", "Health Value : 60", "Level 3"},
         {"Buy pack of 1 Mine", "Buy pack of 3 Mines", "Buy pack of 5 Mines"}, {"2000", "5500", "9000"},
         "war_gold_icon.png", true},
        {H, 2, {"Elena", "Attack Value : 45", "Level 4"},
         {"Engage hero for 10 Sec", "Engage hero for 20 Sec", "Engage hero for 30 Sec"}, {"100", "250", "350"},
         "war_gem_icon.png", true},
        {D, 2, {"Wall Repair", "Health Value : 1800", "Level 5"}, {}, {}, "", false},
        {D, 1, {"Armor", "Health Value : 150", "Level 1"}, {}, {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front());
        openScreen();
        ASSERT_NE(openPopUp(c.group, c.number), nullptr);
        const auto texts = shownTexts(popup());
        for (const std::string& text : c.texts) {
            EXPECT_THAT(texts, Contains(text));
        }
        for (size_t i = 0; i < c.offers.size(); ++i) {
            EXPECT_THAT(texts, Contains(c.offers[i]));
            CustomMenuItemImage* buy = offerButton(static_cast<int>(i) + 1);
            ASSERT_NE(buy, nullptr);
            EXPECT_EQ(static_cast<engine::Sprite*>(buy->getNormalImage())->getTextureName(), c.buyPicture);
            EXPECT_TRUE(showsText(c.prices[i], buy));
        }
        if (c.offers.empty()) {
            EXPECT_EQ(offerButton(1), nullptr);
        }
        EXPECT_EQ(upgradeButton() != nullptr, c.upgrade);
        // Five level gems, the first `level` filled.
        const int filled = level(c.group, c.number);
        EXPECT_EQ(shownPictures("level_fill.png", popup()), static_cast<size_t>(filled));
        EXPECT_EQ(shownPictures("level_blank.png", popup()), static_cast<size_t>(5 - filled));
    }
}

// The exact price may be spent and leaves 0; one short opens the shortage popup and spends nothing.
TEST_F(PrepareForWarPopUpTest, BuyingWithExactAndShortBalances) {
    unlockEverything();
    setLevel(D, 3, 3);
    struct Case {
        const char* name;
        int group, number, offer;
        int price;
        int quantity;
        const char* word;
        const char* event;
    };
    const Case cases[] = {
        {"Tridents", A, 1, 1, 1000, 1, "gold", "WAR_PREPARATION_PURCHASE ARROWS=TRIDENT_ARROW"},
        {"Mines", D, 3, 3, 9000, 5, "gold", "WAR_PREPARATION_PURCHASE DEFENCES=LANDMINE"},
        {"Health", D, 4, 2, 2500, 3, "gold", "WAR_PREPARATION_PURCHASE DEFENCES=HEALTH_OF_TAVROK"},
        {"Elena", H, 2, 2, 150, 20, "gems", "WAR_PREPARATION_PURCHASE HEROS=LADY_ARCHER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = stock(c.group, c.number);
        const int other = c.group == H ? ItemCatalogue::ATTACK : ItemCatalogue::HEROES; // the other currency
        const int otherTotal = total(other);

        // One short.
        setTotal(c.group, c.price - 1);
        openScreen();
        ASSERT_NE(openPopUp(c.group, c.number), nullptr);
        tapAndSettle(offerButton(c.offer));
        ASSERT_NE(question(), nullptr);
        EXPECT_THAT(questionTexts(), Contains(std::string("Purchase ") + c.word));
        EXPECT_THAT(questionTexts(), Contains(std::string("You don't have enough ") + c.word + " balance."));
        EXPECT_THAT(questionTexts(), Contains(std::string("Buy ") + c.word));
        tapAndSettle(questionButton(GenericPopUpLayer::kCancelTag));
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(total(c.group), c.price - 1);
        EXPECT_EQ(stock(c.group, c.number), before);

        // Exactly the price.
        setTotal(c.group, c.price);
        host->audio().clearCalls();
        tapAndSettle(offerButton(c.offer));
        ASSERT_NE(question(), nullptr);
        EXPECT_THAT(questionTexts(),
                    ElementsAre("Purchase Item",
                                "Do you want to spend " + std::to_string(c.price) + " " + c.word +
                                    "  on this purchase ?",
                                "Okay", "Cancel"));
        EXPECT_EQ(total(c.group), c.price); // nothing spent before the answer
        tapAndSettle(questionButton(GenericPopUpLayer::kOkayTag));
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(total(c.group), 0);
        EXPECT_EQ(total(other), otherTotal);
        EXPECT_EQ(stock(c.group, c.number), before + c.quantity);
        EXPECT_THAT(events(), Contains(c.event));
        EXPECT_EQ(soundsPlayed("button.mp3"), 2u); // the offer and the answer
    }
    EXPECT_EQ(profile().getIntegerForKey("selected_hero"), 2);
}

// What a purchase or an upgrade spends shows on the popup's balance, and what a purchase brings on
// the item's stock: each counts to its new value under a "-N" or "+N" mark.
TEST_F(PrepareForWarPopUpTest, SpendsAndStocksCountWhereThePlayerLooks) {
    unlockEverything();
    setLevel(D, 3, 2);
    struct Case {
        const char* name;
        int group, number, offer; // offer 0: the upgrade
        int price;
        const char* stockMark; // "" for none
        const char* stockAfter;
    };
    const Case cases[] = {
        {"three Mines", D, 3, 2, 4000, "+3", "10"},
        {"ten seconds of Elena", H, 2, 1, 50, "+10", "10 s"},
        {"an upgrade of Icehead", A, 3, 0, 3000, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTotal(c.group, 10000);
        profile().setIntegerForKey(ItemCatalogue::stockKey(D, 3), 7);
        openScreen();
        ASSERT_NE(openPopUp(c.group, c.number), nullptr);
        CountingLabel* balance = popup()->getBalanceLabel();
        ASSERT_NE(balance, nullptr);
        EXPECT_EQ(balance->getString(), "10000");
        if (c.offer > 0) {
            tapAndSettle(offerButton(c.offer));
        } else {
            tapAndSettle(upgradeButton());
            seconds(0.2);
            tapAndSettle(upgradeButton());
        }
        ASSERT_NE(question(), nullptr);
        tapAndSettle(questionButton(GenericPopUpLayer::kOkayTag));
        ASSERT_NE(balance->getChangeMark(), nullptr);
        EXPECT_EQ(shownTexts(balance->getChangeMark()), std::vector<std::string>{"-" + std::to_string(c.price)});
        if (*c.stockMark) {
            CountingLabel* stock = popup()->getStockLabel();
            ASSERT_NE(stock, nullptr);
            ASSERT_NE(stock->getChangeMark(), nullptr);
            EXPECT_EQ(shownTexts(stock->getChangeMark()), std::vector<std::string>{c.stockMark});
            seconds(1);
            EXPECT_EQ(stock->getString(), c.stockAfter);
        }
        seconds(CountingLabel::kRiseSeconds);
        EXPECT_EQ(balance->getString(), std::to_string(10000 - c.price));
        EXPECT_EQ(balance->getChangeMark(), nullptr);
    }
}

// The shortage popup's "Buy" opens the shop over the popup and goes away; nothing is spent.
TEST_F(PrepareForWarPopUpTest, ShortagePopUpOpensTheShop) {
    setTotal(H, 49);
    ASSERT_NE(openPopUp(H, 1), nullptr);
    tapAndSettle(offerButton(1));
    ASSERT_NE(question(), nullptr);
    CustomMenuItemImage* buy = questionButton(GenericPopUpLayer::kOkayTag);
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(showsText("Buy gems", buy));
    tapAndSettle(buy);
    seconds(0.4);
    EXPECT_EQ(question(), nullptr);
    auto shops = host->findByClass("ShopLayer");
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops.front()->getParent(), popup());
    EXPECT_EQ(shops.front()->getZOrder(), 100);
    EXPECT_EQ(shops.front()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(total(H), 49);
    EXPECT_EQ(stock(H, 1), 0);
    EXPECT_EQ(profile().getIntegerForKey("selected_hero"), 0);
}

// Upgrades at the exact price leave 0 and raise the level; the view after them is the next step's
// upgrade view, or the content view at level 5. One short spends nothing.
TEST_F(PrepareForWarPopUpTest, UpgradingWithExactAndShortBalances) {
    unlockEverything();
    struct Case {
        const char* name;
        int group, number, from;
        int price;
        const char* word;
        const char* event;
        const char* counter; // the daily counter raised
        bool contentAfter;   // back on the content view (level 5 reached)
    };
    const Case cases[] = {
        {"Missiles 2 to 3", A, 4, 2, 9000, "gold", "WAR_PREPARATION_UPGRADE ARROWS=MISSILE_ARROW",
         "PERFORM_ANY_UPGRADE_DAILY", false},
        {"Armor 4 to 5", D, 1, 4, 45000, "gold", "WAR_PREPARATION_UPGRADE DEFENCES=ARMOR_OF_TAVROK",
         "PERFORM_ANY_UPGRADE_DAILY", true},
        {"Hercules 1 to 2", H, 1, 1, 500, "gems", "WAR_PREPARATION_UPGRADE HEROS=MOUSTACH", "UPGRADE_ANY_HERO_DAILY",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLevel(c.group, c.number, c.from);
        dayBeganMinutesAgo(30);
        profile().setIntegerForKey(c.counter, 2);

        setTotal(c.group, c.price - 1);
        log.clear();
        openScreen();
        ASSERT_NE(openPopUp(c.group, c.number), nullptr);
        tapAndSettle(upgradeButton());
        ASSERT_TRUE(popup()->isUpgradeViewShown());
        EXPECT_TRUE(showsText(std::to_string(c.price), upgradeButton()));
        tapAndSettle(upgradeButton());
        ASSERT_NE(question(), nullptr);
        EXPECT_THAT(questionTexts(), Contains(std::string("You don't have enough ") + c.word + " balance."));
        EXPECT_EQ(log.count("Show error message" + std::to_string(c.price)), 1u);
        tapAndSettle(questionButton(GenericPopUpLayer::kCloseTag));
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(level(c.group, c.number), c.from);
        EXPECT_EQ(total(c.group), c.price - 1);
        EXPECT_EQ(profile().getIntegerForKey(c.counter), 2);

        setTotal(c.group, c.price);
        tapAndSettle(upgradeButton());
        EXPECT_THAT(questionTexts(), ElementsAre("Upgrade Item",
                                                 "Do you want to spend " + std::to_string(c.price) + " " + c.word +
                                                     "  to perform this upgrade ?",
                                                 "Okay", "Cancel"));
        tapAndSettle(questionButton(GenericPopUpLayer::kOkayTag));
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(total(c.group), 0);
        EXPECT_EQ(level(c.group, c.number), c.from + 1);
        EXPECT_EQ(profile().getIntegerForKey(c.counter), 3);
        EXPECT_THAT(events(), Contains(c.event));
        EXPECT_EQ(popup()->isUpgradeViewShown(), !c.contentAfter);
        if (c.contentAfter) {
            EXPECT_TRUE(showsText("Level 5", popup()));
            EXPECT_EQ(upgradeButton(), nullptr);
        } else {
            // The next step's price, from the new level.
            const int next = *ItemCatalogue::upgradePrice(c.group, c.from + 1);
            EXPECT_TRUE(showsText(std::to_string(next), upgradeButton()));
        }
    }
}

// An item with stock left is used up first; nothing changes and no question opens.
TEST_F(PrepareForWarPopUpTest, StockMustBeUsedUpBeforeUpgrading) {
    unlockEverything();
    struct Case {
        int group, number;
        const char* message;
    };
    const Case cases[] = {
        {A, 4, "Use all the balance of this item \n before upgrading."},
        {D, 3, "Use all the balance of this item \n before upgrading."},
        {H, 1, "Use hero in battle before upgrading."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        profile().setIntegerForKey(ItemCatalogue::stockKey(c.group, c.number), 2);
        setTotal(c.group, 100000);
        openScreen();
        ASSERT_NE(openPopUp(c.group, c.number), nullptr);
        tapAndSettle(upgradeButton());
        tapAndSettle(upgradeButton());
        EXPECT_THAT(popUpMessages(), ElementsAre(c.message));
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(level(c.group, c.number), 1);
        EXPECT_EQ(total(c.group), 100000);
    }
    // Armor and Wall Repair keep no stock: a value under their stock keys does not block them.
    profile().setIntegerForKey("defence_count_2", 4);
    openScreen();
    ASSERT_NE(openPopUp(D, 2), nullptr);
    tapAndSettle(upgradeButton());
    tapAndSettle(upgradeButton());
    EXPECT_TRUE(popUpMessages().empty());
    EXPECT_NE(question(), nullptr);
}

// Whole minutes since the day began: 1 to 1439 count one more, anything else starts again at 1.
TEST_F(PrepareForWarPopUpTest, DailyCounterRule) {
    struct Case {
        double secondsAgo;
        int after; // from 5
        bool raised;
    };
    const Case cases[] = {
        {59, 1, false}, {60, 6, true}, {1439 * 60 + 59, 6, true}, {1440 * 60, 1, false}, {-120, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        profile().setDoubleForKey("DAILY_TASK_TIME", ActivityCalls::getElapsedTime() - c.secondsAgo + 0.75);
        profile().setIntegerForKey("PERFORM_ANY_UPGRADE_DAILY", 5);
        EXPECT_EQ(PrepareForWarPopUp::bumpDailyCounter(&profile(), "PERFORM_ANY_UPGRADE_DAILY"), c.raised);
        EXPECT_EQ(profile().getIntegerForKey("PERFORM_ANY_UPGRADE_DAILY"), c.after);
    }
    // A strange stored time starts the counter again.
    profile().setDoubleForKey("DAILY_TASK_TIME", 1e300);
    EXPECT_FALSE(PrepareForWarPopUp::bumpDailyCounter(&profile(), "PERFORM_ANY_UPGRADE_DAILY"));
    EXPECT_EQ(profile().getIntegerForKey("PERFORM_ANY_UPGRADE_DAILY"), 1);

    // The upgrade's log lines tell which way the counter went.
    profile().setIntegerForKey("NO_OF_ARROW_UNLOCKED", 1);
    for (int minutesAgo : {5, 2000}) {
        SCOPED_TRACE(minutesAgo);
        setTotal(A, 100000);
        dayBeganMinutesAgo(minutesAgo);
        log.clear();
        openScreen();
        ASSERT_NE(openPopUp(A, 1), nullptr);
        tapAndSettle(upgradeButton());
        tapAndSettle(upgradeButton());
        tapAndSettle(questionButton(GenericPopUpLayer::kOkayTag));
        EXPECT_EQ(log.count("PERform any upgrade"), minutesAgo == 5 ? 1u : 0u);
        EXPECT_EQ(log.count("PERform any upgrade if"), minutesAgo == 5 ? 0u : 1u);
    }
}

// Back leaves the upgrade view for the content view; the paging arrows show only on the content view.
TEST_F(PrepareForWarPopUpTest, UpgradeViewAndBack) {
    setLevel(D, 2, 3);
    ASSERT_NE(openPopUp(D, 2), nullptr);
    EXPECT_NE(frameButton("next.png"), nullptr);
    tapAndSettle(upgradeButton());
    ASSERT_TRUE(popup()->isUpgradeViewShown());
    const auto texts = shownTexts(popup());
    EXPECT_THAT(texts, Contains("Upgrade description"));
    EXPECT_THAT(texts, Contains("Health Value : 1600")); // after
    EXPECT_THAT(texts, Contains("Health Value : 1400")); // now
    EXPECT_THAT(texts, Contains(ItemCatalogue::description(D, 2, 4)));
    EXPECT_EQ(frameButton("next.png"), nullptr);
    EXPECT_EQ(frameButton("previous.png"), nullptr);
    tapAndSettle(labelledButton(popup(), "Back"));
    EXPECT_FALSE(popup()->isUpgradeViewShown());
    EXPECT_THAT(shownTexts(popup()), Contains(ItemCatalogue::description(D, 2, 3)));
    EXPECT_NE(frameButton("next.png"), nullptr);
}

// Paging runs through the ring of the group's unlocked items, one step per slide.
TEST_F(PrepareForWarPopUpTest, PagingThroughTheUnlockedItems) {
    // One hero unlocked: both arrows land on Hercules again.
    ASSERT_NE(openPopUp(H, 1), nullptr);
    page("next.png");
    EXPECT_EQ(popup()->getItemNumber(), 1);
    EXPECT_TRUE(showsText("Hercules", popup()));
    page("previous.png");
    EXPECT_EQ(popup()->getItemNumber(), 1);

    // Three arrows unlocked: 3 -> 1 -> 3 -> 2.
    profile().setIntegerForKey("NO_OF_ARROW_UNLOCKED", 3);
    openScreen();
    ASSERT_NE(openPopUp(A, 3), nullptr);
    page("next.png");
    EXPECT_EQ(popup()->getItemNumber(), 1);
    EXPECT_TRUE(showsText("Tridents", popup()));
    EXPECT_FALSE(showsText("Icehead", popup()));
    page("previous.png");
    EXPECT_EQ(popup()->getItemNumber(), 3);
    page("previous.png");
    EXPECT_EQ(popup()->getItemNumber(), 2);
    EXPECT_TRUE(showsText("Firehead", popup()));
    EXPECT_FALSE(popup()->isPagingInProgress());
}

// A second arrow tap during the 0.24 s slide does nothing; the container comes back to its place.
TEST_F(PrepareForWarPopUpTest, PagingTapDuringTheSlideIsIgnored) {
    unlockEverything();
    ASSERT_NE(openPopUp(D, 1), nullptr);
    engine::Node* container = nullptr;
    for (engine::Node* node : shownUnder(popup())) {
        if (node->getClassName() == "ClipLayer") {
            container = node->getChildren().front();
        }
    }
    ASSERT_NE(container, nullptr);
    const engine::Vec2 home = container->getPosition();
    host->tapNode(frameButton("next.png"));
    seconds(0.15); // the callback came at 0.1 s; the slide-out is under way
    EXPECT_TRUE(popup()->isPagingInProgress());
    log.clear();
    host->tapNode(frameButton("next.png"));
    seconds(0.15);
    EXPECT_EQ(log.count("Load Next View"), 1u); // the tap arrived, during the slide-in
    EXPECT_TRUE(popup()->isPagingInProgress());
    seconds(0.6);
    EXPECT_FALSE(popup()->isPagingInProgress());
    EXPECT_EQ(popup()->getItemNumber(), 2);
    EXPECT_NEAR(container->getPositionX(), home.x, 0.01f);
    EXPECT_NEAR(container->getPositionY(), home.y, 0.01f);
}

// While a hero is engaged neither hero offers time; each names who is engaged.
TEST_F(PrepareForWarPopUpTest, HeroEngagementLines) {
    profile().setIntegerForKey("NO_OF_HERO_UNLOCKED", 2);
    setTotal(H, 150);
    ASSERT_NE(openPopUp(H, 2), nullptr);
    tapAndSettle(offerButton(2));
    tapAndSettle(questionButton(GenericPopUpLayer::kOkayTag));
    EXPECT_EQ(total(H), 0);
    EXPECT_EQ(stock(H, 2), 20);
    EXPECT_EQ(profile().getIntegerForKey("selected_hero"), 2);
    EXPECT_TRUE(showsText("This hero is already engaged", popup()));
    EXPECT_EQ(offerButton(1), nullptr);
    page("next.png");
    EXPECT_TRUE(showsText("Elena engaged", popup()));
    EXPECT_FALSE(showsText("Engage hero for 10 Sec", popup()));

    profile().setIntegerForKey("selected_hero", 1);
    openScreen();
    ASSERT_NE(openPopUp(H, 1), nullptr);
    EXPECT_TRUE(showsText("This hero is already engaged", popup()));
    page("next.png");
    EXPECT_TRUE(showsText("Hercules engaged", popup()));
}

// Repeated taps never spend twice or on another item: a second Okay while the first is pending,
// Okay and Cancel together, two offers tapped at once, and paging while a question is open; also on
// the popup of a rebuilt screen.
TEST_F(PrepareForWarPopUpTest, RepeatedTapsSpendOnce) {
    profile().setIntegerForKey("NO_OF_ARROW_UNLOCKED", 2);
    setTotal(A, 100000);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int before = total(A);
        ASSERT_NE(openPopUp(A, 1), nullptr);
        tapAndSettle(offerButton(1));
        CustomMenuItemImage* okay = questionButton(GenericPopUpLayer::kOkayTag);
        host->tapNode(okay);
        seconds(0.05);
        host->tapNode(okay);
        host->tapNode(questionButton(GenericPopUpLayer::kCancelTag));
        seconds(0.5);
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(total(A), before - 1000);
        EXPECT_EQ(stock(A, 1), round + 1);
        // Close: the screen is rebuilt and the next round opens the popup on it.
        tapAndSettle(frameButton("cross.png"));
        host->stepFrame();
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(screen()->getGoldLabel()->getString(), std::to_string(total(A)));
    }

    // Two offers at once open one question, for the first.
    ASSERT_NE(openPopUp(A, 1), nullptr);
    host->tapNode(offerButton(1));
    host->tapNode(offerButton(3));
    seconds(0.3);
    ASSERT_EQ(host->findByClass("GenericPopUpLayer").size(), 1u);
    EXPECT_THAT(questionTexts(), Contains("Do you want to spend 1000 gold  on this purchase ?"));

    // The arrows do not page while it is open; Okay buys the item asked about.
    tapAndSettle(frameButton("next.png"));
    seconds(0.5);
    EXPECT_EQ(popup()->getItemNumber(), 1);
    const int before = total(A);
    tapAndSettle(questionButton(GenericPopUpLayer::kOkayTag));
    EXPECT_EQ(total(A), before - 1000);
    EXPECT_EQ(stock(A, 1), 3);
    EXPECT_EQ(stock(A, 2), 0);
}

// Closing replaces the scene with a fresh preparation screen showing the new totals and counts.
TEST_F(PrepareForWarPopUpTest, CloseRebuildsThePreparationScreen) {
    profile().setIntegerForKey("NO_OF_ARROW_UNLOCKED", 1);
    setTotal(A, 2500);
    PrepareForWarLayer* old = openScreen();
    ASSERT_NE(openPopUp(A, 1), nullptr);
    tapAndSettle(offerButton(2));
    tapAndSettle(questionButton(GenericPopUpLayer::kOkayTag));
    host->audio().clearCalls();
    tapAndSettle(frameButton("cross.png"));
    host->stepFrame();
    ASSERT_NE(screen(), nullptr);
    EXPECT_NE(screen(), old);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(soundsPlayed("button.mp3"), 1u);
    EXPECT_EQ(screen()->getGoldLabel()->getString(), "0");
    EXPECT_TRUE(showsText("3", itemButton(A, 1)));
}

// Nothing beneath the popup reacts while it is open, and the popup ignores the back key.
TEST_F(PrepareForWarPopUpTest, PopUpSwallowsTouchesMeantForTheScreen) {
    ASSERT_NE(openPopUp(D, 1), nullptr);
    tapAndSettle(labelledButton(screen(), "Continue"));
    host->stepFrame();
    EXPECT_EQ(screenClass(), "PrepareForWarLayer");
    EXPECT_NE(popup(), nullptr);
}

} // namespace
