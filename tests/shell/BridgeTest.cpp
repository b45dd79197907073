#include "game/shell/ActivityCalls.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/Purchases.h"
#include "tests/shell/ShellFixture.h"

#include "engine/base/String.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/ModifiedUtf8.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/StandInJavaBridge.h"
#include "game/main/AppEntry.h"

#include <gmock/gmock.h>

#include <thread>

using engine::StandInJavaBridge;
using ::testing::ElementsAre;

namespace {

using BridgeTest = ShellFixture;

// The three balances a pack can change, compared as one value so that a credit to the wrong one
// fails the same expectation.
struct Totals {
    int gold, gems, lifeSavers;
    bool operator==(const Totals& o) const {
        return gold == o.gold && gems == o.gems && lifeSavers == o.lifeSavers;
    }
};

// GoogleTest prints a failed comparison through this operator. It has to stay in the namespace of
// Totals to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Totals& t) {
    return out << "{gold " << t.gold << ", gems " << t.gems << ", life savers " << t.lifeSavers << "}";
}

Totals totalsOf(engine::KeyValueStore& profile) {
    return {profile.getIntegerForKey("total_gold"), profile.getIntegerForKey("total_gems"),
            profile.getIntegerForKey("life_saver_count")};
}

TEST_F(BridgeTest, EveryPackCreditsItsTableRowOnTopOfWhatThePlayerHas) {
    // The starting values are not zero, so a credit that replaced a total instead of adding to it
    // would show: pack 7 has to end at 51000 gold, 5200 gems and 3 life savers.
    const Totals start{1000, 200, 3};
    struct Case {
        int pack;
        Totals credited;
    };
    // Packs 1 to 9 credit something. 0, 10 and -1 lie just outside that range and have to leave
    // every total as it was.
    const Case cases[] = {
        {0, {0, 0, 0}},          {1, {30000, 0, 0}}, {2, {90000, 0, 0}}, {3, {150000, 0, 0}},
        {4, {500000, 0, 0}},     {5, {0, 10000, 0}}, {6, {0, 25000, 0}}, {7, {50000, 5000, 0}},
        {8, {100000, 10000, 0}}, {9, {0, 0, 10}},    {10, {0, 0, 0}},    {-1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh in-memory store for each case keeps credits from adding up across packs.
        // Services holds only a plain pointer to it, so the store has to live until the purchase
        // has been handled.
        auto profile = engine::SqliteKeyValueStore::open(":memory:");
        engine::Services services = host->director().getServices();
        services.userDefault = profile.get();
        host->director().setServices(services);
        profile->setIntegerForKey("total_gold", start.gold);
        profile->setIntegerForKey("total_gems", start.gems);
        profile->setIntegerForKey("life_saver_count", start.lifeSavers);
        // Counted after the three totals are written, so a credit that adds a key of its own shows
        // up as a larger size.
        const size_t keysBefore = profile->entries().size();

        AppEntry::purchaseCompleted(c.pack);

        const Totals expected{start.gold + c.credited.gold, start.gems + c.credited.gems,
                              start.lifeSavers + c.credited.lifeSavers};
        EXPECT_EQ(totalsOf(*profile), expected) << "pack " << c.pack;
        EXPECT_EQ(profile->entries().size(), keysBefore) << "pack " << c.pack;
        // A paid purchase is durable at once: the game is usually in the background meanwhile.
        EXPECT_EQ(profile->pendingWriteCount(), 0u) << "pack " << c.pack;
    }
    // The last store of the loop is gone by now while the services still point at it, so the
    // fixture's own profile goes back in before anything else uses them.
    engine::Services services = host->director().getServices();
    services.userDefault = &host->profile();
    host->director().setServices(services);
}

TEST_F(BridgeTest, APackCreditOnAnEmptyProfileWritesOnlyTheKeysItChanges) {
    // Pack 5 holds gems only. The missing gold key shows that a part worth 0 is skipped and not
    // written as an unchanged total.
    AppEntry::purchaseCompleted(5);
    EXPECT_FALSE(host->profile().hasKey("total_gold"));
    EXPECT_EQ(host->profile().getIntegerForKey("total_gems"), 10000);
}

TEST_F(BridgeTest, ACreditNeverWrapsATotalNegative) {
    // 2147483000 plus the 500000 gold of pack 4 would be 2147983000, above the largest int, so the
    // total stops at 2147483647.
    host->profile().setIntegerForKey("total_gold", 2147483000);
    AppEntry::purchaseCompleted(4);
    EXPECT_EQ(host->profile().getIntegerForKey("total_gold"), 2147483647);
}

TEST_F(BridgeTest, PurchasesCompletedOnTheStoresThreadReachTheProfile) {
    // Starting a purchase only queues the pack on the Java side; the credit comes with its
    // completion.
    Purchases::startInAppPurchaseWithSku(8);
    Purchases::startInAppPurchaseWithSku(9);
    ASSERT_THAT(host->javaSide().pendingPurchases(), ElementsAre(8, 9));

    // completePurchase takes no pack number, so it is called once for each queued purchase. Pack 8
    // brings 100000 gold and 10000 gems, pack 9 brings 10 life savers, which together make the
    // totals expected below.
    std::thread store([this] {
        host->javaSide().completePurchase();
        host->javaSide().completePurchase();
    });
    for (int i = 0; i < 30; ++i) {
        step(); // the game keeps running its frames meanwhile
    }
    // The totals may be read only after both completions have ended. A fatal assertion between the
    // thread's start and this join would leave the test early and destroy a joinable thread, which
    // terminates the program.
    store.join();
    EXPECT_EQ(totalsOf(host->profile()), (Totals{100000, 10000, 10}));
    EXPECT_TRUE(host->javaSide().pendingPurchases().empty());
}

TEST_F(BridgeTest, GoodieNotificationsStoreTheirValuesAndOtherKindsOnlyLog) {
    struct Case {
        std::string value;
        std::string kind;
        bool stored;
        int amount;
    };
    // The value is read as a leading integer: "250abc" gives 250, "gems" gives 0 and is still
    // stored, and twenty nines stop at the largest int. The kind has to match exactly, so lower
    // case or a trailing space makes it another kind.
    const Case cases[] = {
        {"250abc", "GOODIE", true, 250}, {"gems", "GOODIE", true, 0},
        {"  -40", "GOODIE", true, -40},  {"99999999999999999999", "GOODIE", true, 2147483647},
        {"250", "goodie", false, 0},     {"250", "GOODIE ", false, 0},
    };
    for (const Case& c : cases) {
        auto profile = engine::SqliteKeyValueStore::open(":memory:");
        engine::Services services = host->director().getServices();
        services.userDefault = profile.get();
        host->director().setServices(services);
        log.clear();

        AppEntry::remoteNotification("unused", "rewardUser", "gems", c.value, "A gift", "Here are some gems",
                                     c.kind);

        // A goodie writes five keys, which are the five pending writes counted at the end of the
        // loop.
        if (c.stored) {
            // The fallback of -1 tells a stored 0, as for "gems", from a key that was never
            // written.
            EXPECT_EQ(profile->getIntegerForKey("RN_VALUE", -1), c.amount) << c.value;
            EXPECT_EQ(profile->getStringForKey("RN_KEY"), "gems");
            EXPECT_EQ(profile->getIntegerForKey("RN_IS_ENABLE"), 1);
            EXPECT_EQ(profile->getStringForKey("RN_IS_TITLE"), "A gift");
            EXPECT_EQ(profile->getStringForKey("RN_IS_MESSAGE"), "Here are some gems");
            EXPECT_EQ(log.count("########## DEBUG INSIDE GOODIE"), 1u);
            EXPECT_EQ(log.count("########## DEBUG SETTING VALUES OF GOODIE :: " + std::to_string(c.amount) +
                                " for gems"),
                      1u);
        } else {
            EXPECT_TRUE(profile->entries().empty()) << c.kind;
            // The # right after the kind makes the trailing space of "GOODIE " visible in the log.
            EXPECT_EQ(log.count("########## DEBUG ELSE OF GOODIE param3=" + c.kind + "#"), 1u);
        }
        // This line is logged for both kinds and carries the value as received, "250abc" and not
        // 250.
        EXPECT_EQ(
            log.count("########## DEBUG CALLING Function = rewardUser , key = gems , value = " + c.value),
            1u);
        // Not flushed here: the frame commits it.
        EXPECT_EQ(profile->pendingWriteCount(), c.stored ? 5u : 0u);
    }
    engine::Services services = host->director().getServices();
    services.userDefault = &host->profile();
    host->director().setServices(services);
}

TEST_F(BridgeTest, HostileNotificationTextIsStoredAsTextAndLoggedHarmlessly) {
    // What the Java side would hand over: its strings as modified UTF-8.
    const std::string title = "%s%n%x \xF0\x9F\x92\x8E Prize\n########## FORGED";
    // The length is given because a plain C string would end at the NUL; the 11 bytes include it
    // and the two bytes of the é.
    const std::string message = std::string("caf\xC3\xA9 \x00 end", 11);
    // Passed on without conversion, so the receiving side meets two bytes that are not valid
    // UTF-8. Each becomes one U+FFFD, the bytes EF BF BD.
    const std::string brokenKey = "gold\xFF\xFE";
    AppEntry::remoteNotification(engine::toModifiedUtf8("x"), engine::toModifiedUtf8("f%s"), brokenKey,
                                 engine::toModifiedUtf8("12"), engine::toModifiedUtf8(title),
                                 engine::toModifiedUtf8(message), engine::toModifiedUtf8("GOODIE"));

    engine::KeyValueStore& profile = host->profile();
    EXPECT_EQ(profile.getIntegerForKey("RN_VALUE"), 12);
    // Modified UTF-8 carries the emoji as two surrogates of three bytes each and the NUL as C0 80,
    // so equality here shows that both were turned back into plain UTF-8.
    EXPECT_EQ(profile.getStringForKey("RN_IS_TITLE"), title);
    EXPECT_EQ(profile.getStringForKey("RN_IS_MESSAGE"), message);
    EXPECT_EQ(profile.getStringForKey("RN_KEY"), "gold\xEF\xBF\xBD\xEF\xBF\xBD");
    // Stored texts can go back to Java as valid modified UTF-8.
    EXPECT_TRUE(engine::isValidModifiedUtf8(engine::toModifiedUtf8(profile.getStringForKey("RN_IS_TITLE"))));
    // Every line stays one line, with the format characters shown as text.
    for (const std::string& line : log.all()) {
        // The title holds a line feed followed by text shaped like a log entry. Searching
        // backwards from position 0 matches only at the start of a line, so the text may appear
        // inside a line but not begin one.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.rfind("########## FORGED", 0), std::string::npos) << line;
    }
    EXPECT_EQ(
        log.count(
            "########## DEBUG CALLING Function = f%s , key = gold\xEF\xBF\xBD\xEF\xBF\xBD , value = 12"),
        1u);
}

TEST_F(BridgeTest, TheIgnoredRewardNoticesChangeNothing) {
    AppEntry::rewardUserForDownloadingOurOtherApplication();
    AppEntry::rewardUserForVideoAd();
    AppEntry::videoAdFailed();
    EXPECT_TRUE(host->profile().entries().empty());
}

TEST_F(BridgeTest, EachOutgoingCallUsesItsMethodAndSignatureAndReleasesTheLookup) {
    // Drops what was recorded before, so the list below holds only the calls made here.
    host->bridge().clearRecords();
    ActivityCalls::loadVistrelAds();
    ActivityCalls::registerOnVistrel();
    ActivityCalls::showVistrelAds();
    Purchases::startInAppPurchaseWithSku(3);
    Purchases::sendConsumptionRequestBeforePurchase();
    Purchases::postOrderIdsOnUrl("GPA.1234");
    ActivityCalls::setNotification(4);
    const int seconds = ActivityCalls::getElapsedTime();
    ActivityCalls::openFacebookLink();
    ActivityCalls::openGooglePlayLink();
    // This call has no entry in the expected list: eleven calls are made and ten reach Java.
    ActivityCalls::setApplicationIconBadgeNumber(0);

    std::vector<std::string> calls;
    for (const auto& record : host->bridge().records()) {
        EXPECT_EQ(record.classPath, "com/quendral/root/root");
        // The class path is checked on every record, but only records of kind Call go into the
        // list. Each entry joins name, JNI signature and arguments, so "setNotification(I)V(4)"
        // takes an int, returns void and was given 4.
        if (record.kind == StandInJavaBridge::Record::Kind::Call) {
            calls.push_back(record.methodName + record.signature + record.arguments);
        }
    }
    EXPECT_THAT(calls,
                ElementsAre("loadVistrelAds()V()", "registerOnVistrel()V()", "showVistrelAds()Z()",
                            "startInAppPurchaseWithSku(I)V(3)", "sendConsumptionRequestBeforePurchase()V()",
                            "postOrderIdsOnUrl(Ljava/lang/String;)V(\"GPA.1234\")", "setNotification(I)V(4)",
                            "getElapsedTime()I()", "openFacebookLink()V()", "openGooglePlayLink()V()"));
    EXPECT_EQ(seconds, 1000000); // the host's clock, one frame in: still the same whole second
    EXPECT_EQ(host->bridge().liveMethodCount(), 0u);
    EXPECT_EQ(host->javaSide().adPanelShows(), 1);
    EXPECT_THAT(host->javaSide().scheduledNotifications(), ElementsAre(4));
}

TEST_F(BridgeTest, AMissingMethodMakesTheCallANoOp) {
    // With the method gone, a call that returns a number gives 0 and a purchase never gets into
    // the queue.
    host->javaSide().removeMethod("getElapsedTime");
    host->javaSide().removeMethod("startInAppPurchaseWithSku");
    EXPECT_EQ(ActivityCalls::getElapsedTime(), 0);
    Purchases::startInAppPurchaseWithSku(2);
    EXPECT_TRUE(host->javaSide().pendingPurchases().empty());

    // Without any bridge at all, too.
    engine::Services services = host->director().getServices();
    services.javaBridge = nullptr;
    host->director().setServices(services);
    EXPECT_EQ(ActivityCalls::getElapsedTime(), 0);
    ActivityCalls::loadVistrelAds();
    Purchases::postOrderIdsOnUrl("x");
}

TEST_F(BridgeTest, OrderIdTextReachesJavaAsValidModifiedUtf8) {
    // The texts cover plain ASCII, an embedded NUL, a character of four bytes, and malformed
    // input: an overlong form, a lone surrogate and a stray FF.
    const std::string typed[] = {
        "GPA.3312-5512",
        std::string("id\x00with nul", 11),
        "\xF0\x9F\x98\x80 emoji",
        "bad \xC0\xAF overlong \xED\xA0\x80 surrogate \xFF",
    };
    for (const std::string& text : typed) {
        host->bridge().clearRecords();
        Purchases::postOrderIdsOnUrl(text);
        auto calls = host->bridge().callsOf("postOrderIdsOnUrl");
        ASSERT_EQ(calls.size(), 1u);
    }
    const auto& received = host->javaSide().orderIdTexts();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0], "GPA.3312-5512");
    EXPECT_EQ(received[1], std::string("id\x00with nul", 11));
    EXPECT_EQ(received[2], "\xF0\x9F\x98\x80 emoji");
    // Malformed input arrives in its repaired form, so the expectation is built with toValidUtf8
    // and not from the typed bytes.
    EXPECT_EQ(received[3], engine::toValidUtf8(typed[3]));
    EXPECT_EQ(log.countContaining("is not modified UTF-8"), 0u);
}

TEST_F(BridgeTest, AnalyticsEventsCarryOneParameterAndALogLine) {
    GameAnalytics::logEvent("DAYS", engine::String::createWithFormat("DAY%d", 3), "LEVELS_ANALYTICS");
    EXPECT_EQ(log.count("KEY::DAYS,VAL::DAY3,EVENT NAME::LEVELS_ANALYTICS"), 1u);
    auto records = host->analytics().records();
    // Fatal on purpose, since back() on an empty list is undefined.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().name, "LEVELS_ANALYTICS");
    EXPECT_EQ(records.back().params, (std::map<std::string, std::string>{{"DAYS", "DAY3"}}));
    EXPECT_TRUE(host->analytics().isDebugLogEnabled());
}

} // namespace
