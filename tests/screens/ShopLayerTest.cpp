#include "tests/screens/FirstLaunchFixture.h"

#include "engine/input/TextInputDispatcher.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "game/screens/ShopLayer.h"

using Strings = std::vector<std::string>;

class ShopLayerTest : public FirstLaunchTest {
protected:
    // The shop opened from the home screen's shop button, settled in place.
    ShopLayer* openShop() {
        if (!host || !home()) {
            openHome();
        }
        host->tap(0.58f, 0.06f);
        seconds(0.5);
        return home()->getShopLayer();
    }
    engine::Node* button(ShopLayer* shop, int tag) {
        return firstlaunch::findUnder<engine::MenuItemImage>(shop, tag);
    }
    engine::EditBox* openForm(ShopLayer* shop) {
        tapButtonOnce(button(shop, ShopLayer::kInfoTag));
        return shop->getOrderIdBox();
    }
    void tapButtonOnce(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        host->tapNode(node);
        host->stepFrame();
    }
};

TEST_F(ShopLayerTest, EveryPackStartsThePurchaseOfItsSkuAndTheShopStaysOpen) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(session().isShopPopupOpen);
    EXPECT_EQ(callsOf("sendConsumptionRequestBeforePurchase"), 1u);
    host->audio().clearCalls();
    for (int pack = 1; pack <= ShopLayer::kPackCount; ++pack) {
        SCOPED_TRACE(pack);
        const int tag = ShopLayer::kCancelTag + pack;
        engine::Node* item = button(shop, tag);
        ASSERT_NE(item, nullptr);
        tapButtonOnce(item);
        EXPECT_EQ(lastArguments("startInAppPurchaseWithSku"), "(" + std::to_string(pack) + ")");
        EXPECT_LT(item->getScaleX(), 1.0f); // pressed
        seconds(0.25);
        EXPECT_FLOAT_EQ(item->getScaleX(), 1.0f);
    }
    EXPECT_EQ(host->javaSide().pendingPurchases(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(effectsPlayed("button.mp3"), 8u);
    EXPECT_EQ(home()->getShopLayer(), shop);
    // A purchase the store completes while the shop is open is credited.
    const int gold = profile().getIntegerForKey("total_gold");
    ASSERT_TRUE(host->javaSide().completePurchase());
    EXPECT_EQ(profile().getIntegerForKey("total_gold"), gold + 30000);
}

// The shop shows the player's gold and gems and, in words, what each pack gives; a purchase
// completed while it is open counts the balance up and says what arrived, with the coins sound.
TEST_F(ShopLayerTest, TheShopShowsTheBalanceWhatEachPackGivesAndWhatArrived) {
    launch();
    profile().setIntegerForKey("total_gold", 1200);
    profile().setIntegerForKey("total_gems", 40);
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getGoldLabel(), nullptr);
    ASSERT_NE(shop->getGemsLabel(), nullptr);
    EXPECT_EQ(shop->getGoldLabel()->getString(), "1200");
    EXPECT_EQ(shop->getGemsLabel()->getString(), "40");
    const Strings packs[] = {{"30000 gold"},  {"90000 gold"},  {"150000 gold"},
                             {"500000 gold"}, {"10000 gems"},  {"25000 gems"},
                             {"50000 gold", "+ 5000 gems"}, {"100000 gold", "+ 10000 gems"}};
    for (int pack = 1; pack <= ShopLayer::kPackCount; ++pack) {
        EXPECT_EQ(shownTexts(button(shop, ShopLayer::kCancelTag + pack)), packs[pack - 1]) << "pack " << pack;
    }
    EXPECT_EQ(shop->getArrivalLabel(), nullptr);

    tapButtonOnce(button(shop, ShopLayer::kCancelTag + 7));
    seconds(0.3);
    host->audio().clearCalls();
    ASSERT_TRUE(host->javaSide().completePurchase());
    host->stepFrame();
    ASSERT_NE(shop->getArrivalLabel(), nullptr);
    EXPECT_EQ(shop->getArrivalLabel()->getString(), "50000 gold and 5000 gems arrived!");
    EXPECT_EQ(effectsPlayed("Enemy_die_Gold_Coin.mp3"), 1u);
    ASSERT_NE(shop->getGoldLabel()->getChangeMark(), nullptr);
    EXPECT_EQ(shownTexts(shop->getGoldLabel()->getChangeMark()), Strings{"+50000"});
    EXPECT_EQ(shownTexts(shop->getGemsLabel()->getChangeMark()), Strings{"+5000"});
    seconds(1);
    EXPECT_EQ(shop->getGoldLabel()->getString(), "51200");
    EXPECT_EQ(shop->getGemsLabel()->getString(), "5040");
    seconds(ShopLayer::kArrivalSeconds);
    EXPECT_EQ(shop->getArrivalLabel(), nullptr);
}

TEST_F(ShopLayerTest, TheCrossClosesTheShopAfterItsThreeTenthsOfASecondSlide) {
    ShopLayer* shop = openShop();
    engine::Node* cross = firstlaunch::findUnder<engine::MenuItemImage>(shop, ShopLayer::kCloseTag);
    tapButtonOnce(cross);
    tapButtonOnce(cross); // a second tap while it goes changes nothing
    seconds(0.2);
    EXPECT_TRUE(session().isShopPopupOpen);
    EXPECT_EQ(home()->getShopLayer(), shop);
    seconds(0.15);
    EXPECT_FALSE(session().isShopPopupOpen);
    EXPECT_EQ(home()->getShopLayer(), nullptr);
    EXPECT_EQ(firstlaunch::findUnder<ShopLayer>(home()), nullptr);
    // Home works again.
    host->tap(0.45f, 0.06f);
    seconds(0.2);
    EXPECT_EQ(callsOf("openFacebookLink"), 1u);
}

TEST_F(ShopLayerTest, TheInfoButtonTurnsTheGridIntoTheOrderIdForm) {
    ShopLayer* shop = openShop();
    engine::EditBox* box = openForm(shop);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shop->getPackMenu(), nullptr);
    for (int tag = ShopLayer::kFirstPackTag; tag < ShopLayer::kFirstPackTag + ShopLayer::kPackCount; ++tag) {
        EXPECT_EQ(button(shop, tag), nullptr) << tag;
    }
    EXPECT_EQ(button(shop, ShopLayer::kInfoTag), nullptr);
    Strings texts = shownTexts(shop);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Order Id:"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Continue"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Cancel"), texts.end());
    EXPECT_EQ(box->getPlaceHolder(), "Enter your order id");

    // Cancel closes the whole shop; the next shop opens on the grid again.
    tapButtonOnce(button(shop, ShopLayer::kCancelTag));
    seconds(0.35);
    EXPECT_EQ(home()->getShopLayer(), nullptr);
    EXPECT_FALSE(session().isShopPopupOpen);
    shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop->getPackMenu(), nullptr);
    EXPECT_NE(button(shop, ShopLayer::kFirstPackTag), nullptr);
}

// What the player types reaches the order service as the box holds it: valid text unchanged,
// control characters dropped and broken bytes replaced, and always as modified UTF-8 for Java.
TEST_F(ShopLayerTest, SubmitSendsTheTypedOrderIdsThroughTheBridge) {
    struct Case {
        const char* name;
        std::string typed;
        std::string sent;
    };
    const std::string longText(5000, '7');
    const Case cases[] = {
        {"an order id", "GPA.1234-5678-9012-34567", "GPA.1234-5678-9012-34567"},
        {"nothing typed", "", ""},
        {"quotes and markup", "\"');DROP TABLE orders;--<script>\\%s%n",
         "\"');DROP TABLE orders;--<script>\\%s%n"},
        {"controls", std::string("line1\nline2\ttab\0nul\r", 21), "line1line2tabnul"},
        {"non-ASCII", "ünïcødé 日本 😀", "ünïcødé 日本 😀"},
        {"broken bytes", "ab\xff\xc3(", "ab\xef\xbf\xbd\xef\xbf\xbd("},
        {"long", longText, longText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        firstlaunch::LogLines log;
        ShopLayer* shop = openShop();
        engine::EditBox* box = openForm(shop);
        ASSERT_NE(box, nullptr);
        host->tapNode(box);
        host->stepFrame();
        ASSERT_TRUE(box->isEditing());
        host->director().getTextInputDispatcher().insertText(c.typed);
        tapButtonOnce(button(shop, ShopLayer::kSubmitTag));
        ASSERT_EQ(host->javaSide().orderIdTexts().size(), 1u);
        EXPECT_EQ(host->javaSide().orderIdTexts()[0], c.sent);
        EXPECT_EQ(log.countContaining("is not modified UTF-8"), 0u);
        // The form stays for another try.
        EXPECT_EQ(home()->getShopLayer(), shop);
        EXPECT_EQ(shop->getOrderIdBox(), box);
    }
}

TEST_F(ShopLayerTest, TheBackKeyClosesTheShopAtOnceEvenOnTheForm) {
    ShopLayer* shop = openShop();
    openForm(shop);
    host->pressBack();
    host->stepFrame();
    EXPECT_EQ(home()->getShopLayer(), nullptr);
    EXPECT_FALSE(session().isShopPopupOpen);
    EXPECT_EQ(host->findByClass("GenericPopUpLayer").size(), 0u);
}

// The other openers (the preparation screen and the shortage popup) add the shop to their own
// layer; it closes itself out of whatever holds it.
TEST_F(ShopLayerTest, ItClosesOutOfAnyOpener) {
    launch();
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* opener = engine::Layer::create();
    scene->addChild(opener);
    host->director().replaceScene(scene);
    host->stepFrame();
    ShopLayer* shop = ShopLayer::create(session());
    ASSERT_NE(shop, nullptr);
    opener->addChild(shop, 100);
    host->stepFrame();
    EXPECT_TRUE(session().isShopPopupOpen);
    tapButtonOnce(firstlaunch::findUnder<engine::MenuItemImage>(shop, ShopLayer::kCloseTag));
    seconds(0.35);
    EXPECT_EQ(opener->getChildrenCount(), 0u);
    EXPECT_FALSE(session().isShopPopupOpen);

    // An opener that leaves with the shop still open (its back key replaces the screen) takes the
    // shop along: the flag does not outlive it, and home's back key asks the quit question.
    opener->addChild(ShopLayer::create(session()), 100);
    host->stepFrame();
    ASSERT_TRUE(session().isShopPopupOpen);
    openHome();
    EXPECT_FALSE(session().isShopPopupOpen);
    host->pressBack();
    host->stepFrame();
    EXPECT_TRUE(session().isQuitPopupOpen);
}
