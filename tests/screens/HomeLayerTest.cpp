/*
 * Plays the home screen the way a person would, with taps, back presses and stepped frames, then
 * checks which nodes, screens, outside calls and session flags result. Tests open home through
 * openHome(), or launch and replace the scene by hand when its first moments matter. Buttons are
 * mostly reached by position, not by calling the layer. A popup leaves two traces, a node under
 * home and a flag in the session, and the tests check that opening and closing keep both in step.
 */
#include "tests/screens/FirstLaunchFixture.h"

#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/screens/GameRewardLayer.h"
#include "game/screens/ShopLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GenericPopUpLayer.h"

using engine::Vec2;

namespace {

// Where things are on the home screen, as fractions of the visible area at 1136x640.
constexpr float kW = 1136;
constexpr float kH = 640;
// Lengths given in screen heights are divided by the width to get a horizontal fraction: 0.5 * 640
// / 1136 is about 0.28. Vertical fractions count up from the bottom edge.
const Vec2 kPlayPost(0.5f * kH / kW, 0.2f);                     // the play signpost's area
const Vec2 kRewardButton((0.8f * kW + 0.15f * kH) / kW, 0.24f); // on the reward signpost
// Shares its x with the reward button, (908.8 + 96) / 1136 or about 0.88, so only the height tells
// the two taps apart.
const Vec2 kRateUsArea((0.8f * kW + 0.15f * kH) / kW, 0.135f);  // hidden, under the reward button
const Vec2 kShopButton(0.58f, 0.06f);
const Vec2 kSocialButton(0.45f, 0.06f);
const Vec2 kStoreButton(0.71f, 0.06f);

} // namespace

class HomeLayerTest : public FirstLaunchTest {
protected:
    // The wait runs after the tap so that its effect has time to show. Pass a shorter one to look
    // at the screen in the middle of a press.
    void tapAt(const Vec2& at, double wait = 0.15) {
        host->tap(at.x, at.y);
        seconds(wait);
    }
    // Searched for on each call, so it follows a scene change or a new host and no old pointer is
    // kept. It needs a live host.
    engine::Node* badge() const { return host->findByTag(HomeLayer::kRewardBadgeTag); }
};

TEST_F(HomeLayerTest, ButtonsSlideInAndTheBadgeHangsOnTheTagChain) {
    HomeLayer* layer = openHome();
    ASSERT_NE(layer, nullptr);
    engine::Node* menu = layer->getChildByTag(HomeLayer::kMainMenuTag);
    ASSERT_NE(menu, nullptr);
    engine::Node* rewardButton = menu->getChildByTag(HomeLayer::kRewardButtonTag);
    ASSERT_NE(rewardButton, nullptr);
    engine::Node* chained = rewardButton->getChildByTag(HomeLayer::kRewardBadgeTag);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained, layer->getRewardBadge());
    EXPECT_EQ(shownTexts(chained), std::vector<std::string>{"1"});
    // 0.05 W wide on screen.
    EXPECT_NEAR(HeadlessHost::worldBox(chained).size.width, 0.05f * kW, 0.5f);

    // After the slide and the bounce the bottom buttons rest whole on the screen, their lower
    // edges on one line just above its bottom edge (0.01 H).
    std::vector<CustomMenuItemImage*> buttons;
    firstlaunch::collectUnder(menu, buttons);
    // Has to stop the test on a mismatch, because buttons[1] is read below.
    ASSERT_EQ(buttons.size(), 3u);
    for (CustomMenuItemImage* button : buttons) {
        EXPECT_NEAR(HeadlessHost::worldBox(button).getMinY(), 0.01f * kH, 0.5f);
    }
    EXPECT_NEAR(HeadlessHost::worldBox(buttons[1]).size.height, 0.12f * kH, 0.5f);
}

TEST_F(HomeLayerTest, TheRewardBadgeShowsWhileARewardWaits) {
    struct Case {
        const char* name;
        double clock;       // the Java side's clock when home opens
        double lastClaim;   // "last_reward_time", < 0 for none written
        bool shownAtOnce;   // more than 1439 minutes since the claim
        bool shownWithin2s; // the 2 s check also shows it for a reward never claimed
    };
    // The last two rows stand on either side of the limit: exactly 1439 minutes is not yet more
    // than 1439, while 1440 is.
    const Case cases[] = {
        {"never claimed, clock past a day", kClockAtInstall, -1, true, true},
        {"never claimed, clock at 0", 0, -1, false, true},
        {"claimed 23 h 59 min ago", kClockAtInstall, kClockAtInstall - 1439 * 60, false, false},
        {"claimed 24 h ago", kClockAtInstall, kClockAtInstall - 1440 * 60, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch(c.clock);
        if (c.lastClaim >= 0) {
            // Must be written before the scene is created, since the first check comes only one
            // frame after it opens.
            profile().setDoubleForKey("last_reward_time", c.lastClaim);
        }
        host->director().replaceScene(HomeLayer::createScene(session()));
        host->stepFrame();
        ASSERT_NE(badge(), nullptr);
        EXPECT_EQ(badge()->isVisible(), c.shownAtOnce);
        // Just past the 2 s check, so the second expectation sees its result.
        seconds(2.05);
        EXPECT_EQ(badge()->isVisible(), c.shownWithin2s);
        // Ends this case's host so that the next launch() starts without its scene. badge() can't
        // be called until then.
        host.reset();
    }
}

TEST_F(HomeLayerTest, PlaySignpostPressesThenOpensTheMapOrAtOnceOnASecondTap) {
    openHome();
    tapAt(kPlayPost, 0.1);
    EXPECT_EQ(screen(), "HomeLayer"); // the press is still running
    seconds(0.15);
    EXPECT_EQ(screen(), "MapLayer");

    host->director().replaceScene(HomeLayer::createScene(session()));
    host->stepFrame();
    seconds(2.0);
    // Taps the host directly because the wait in tapAt() would let the first press finish by
    // itself. The four frames stepped here take about 0.07 s, less than the 0.1 s after which a
    // single tap was still on the home screen.
    host->tap(kPlayPost.x, kPlayPost.y);
    host->stepFrames(2);
    host->tap(kPlayPost.x, kPlayPost.y);
    host->stepFrames(2);
    EXPECT_EQ(screen(), "MapLayer");
}

TEST_F(HomeLayerTest, LinksOpenTheSocialAndStorePages) {
    openHome();
    tapAt(kSocialButton);
    EXPECT_EQ(callsOf("openFacebookLink"), 1u);
    EXPECT_EQ(callsOf("openGooglePlayLink"), 0u);
    tapAt(kStoreButton);
    EXPECT_EQ(callsOf("openGooglePlayLink"), 1u);
    tapAt(kRateUsArea);
    // Call counts add up over the test: the store button made the first call and the rate area
    // makes the second.
    EXPECT_EQ(callsOf("openGooglePlayLink"), 2u);
    EXPECT_EQ(callsOf("openFacebookLink"), 1u);
    EXPECT_EQ(screen(), "HomeLayer");
}

TEST_F(HomeLayerTest, TheMenuIgnoresTouchesForItsFirstFifthOfASecond) {
    launch();
    host->director().replaceScene(HomeLayer::createScene(session()));
    // The first tap lands at 0.1 s, inside the quiet time. Its own 0.15 s wait moves the second
    // tap to 0.25 s, just outside it.
    host->stepFrames(6); // 0.1 s
    tapAt(kRewardButton);
    EXPECT_EQ(home()->getRewardLayer(), nullptr);
    EXPECT_FALSE(session().isRewardPopupOpen);
    tapAt(kRewardButton);
    ASSERT_NE(home()->getRewardLayer(), nullptr);
    EXPECT_TRUE(session().isRewardPopupOpen);
    EXPECT_EQ(home()->getRewardLayer()->getZOrder(), 5);
    // One sound for two taps shows that the ignored one was silent too.
    EXPECT_EQ(effectsPlayed("button.mp3"), 1u);
}

TEST_F(HomeLayerTest, ShopDropsInFromAboveAndSettles) {
    openHome();
    tapAt(kShopButton);
    ShopLayer* shop = home()->getShopLayer();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getZOrder(), 100);
    EXPECT_TRUE(session().isShopPopupOpen);
    seconds(0.35);
    // About 0.5 s after the tap, counting the wait in tapAt(), the shop has to be at rest.
    EXPECT_NEAR(shop->getPositionY(), 0, 1e-3);
    // While it is open nothing beneath reacts.
    tapAt(kPlayPost, 0.5);
    EXPECT_EQ(screen(), "HomeLayer");
    EXPECT_EQ(callsOf("openFacebookLink"), 0u);
    tapAt(kSocialButton);
    EXPECT_EQ(callsOf("openFacebookLink"), 0u);
}

// The back key closes the reward calendar, then the shop, then asks the quit question, which a
// second press closes again.
TEST_F(HomeLayerTest, BackKeyClosesWhatIsOpenInOrderOrAsksToQuit) {
    openHome();

    tapAt(kRewardButton);
    ASSERT_TRUE(session().isRewardPopupOpen);
    // Opening the calendar made sounds of its own. They are cleared so that the count below covers
    // only the closing.
    host->audio().clearCalls();
    host->pressBack();
    host->stepFrame();
    EXPECT_FALSE(session().isRewardPopupOpen);
    EXPECT_EQ(firstlaunch::findUnder<GameRewardLayer>(home()), nullptr);
    EXPECT_EQ(effectsPlayed("button.mp3"), 0u); // silently
    EXPECT_EQ(host->findByClass("GenericPopUpLayer").size(), 0u);

    tapAt(kShopButton, 0.5);
    ASSERT_TRUE(session().isShopPopupOpen);
    host->pressBack();
    host->stepFrame();
    EXPECT_FALSE(session().isShopPopupOpen);
    EXPECT_EQ(firstlaunch::findUnder<ShopLayer>(home()), nullptr);
    EXPECT_EQ(host->findByClass("GenericPopUpLayer").size(), 0u);

    host->pressBack();
    host->stepFrame();
    auto popups = host->findByClass("GenericPopUpLayer");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(session().isQuitPopupOpen);
    EXPECT_EQ(popups[0]->getZOrder(), 5);
    auto texts = shownTexts(popups[0]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Really Quit ?"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Do come back later to collect your daily free reward !"),
              texts.end());
    // The question blocks the screen beneath.
    tapAt(kSocialButton);
    EXPECT_EQ(callsOf("openFacebookLink"), 0u);

    host->pressBack();
    host->stepFrame();
    EXPECT_EQ(host->findByClass("GenericPopUpLayer").size(), 0u);
    EXPECT_FALSE(session().isQuitPopupOpen);
    EXPECT_FALSE(host->director().hasEnded());
    EXPECT_EQ(screen(), "HomeLayer");
}

TEST_F(HomeLayerTest, QuitQuestionButtons) {
    struct Case {
        int tag;
        bool quits;
    };
    for (const Case& c :
         {Case{GenericPopUpLayer::kCancelTag, false}, Case{GenericPopUpLayer::kCloseTag, false},
          Case{GenericPopUpLayer::kOkayTag, true}}) {
        SCOPED_TRACE(c.tag);
        // Each button needs a fresh host, as the okay case ends the director.
        host.reset();
        openHome();
        host->pressBack();
        host->stepFrame();
        auto* popup = firstlaunch::findUnder<GenericPopUpLayer>(home());
        ASSERT_NE(popup, nullptr);
        host->audio().clearCalls();
        tapButton(firstlaunch::findUnder<CustomMenuItemImage>(popup, c.tag));
        EXPECT_EQ(effectsPlayed("button.mp3"), 1u);
        EXPECT_FALSE(session().isQuitPopupOpen);
        EXPECT_EQ(host->director().hasEnded(), c.quits);
        if (!c.quits) {
            EXPECT_EQ(firstlaunch::findUnder<GenericPopUpLayer>(home()), nullptr);
            // Only tried after the two answers that stay, since a leftover flag or popup would
            // show up here.
            host->pressBack(); // and the question can be asked again
            host->stepFrame();
            EXPECT_NE(firstlaunch::findUnder<GenericPopUpLayer>(home()), nullptr);
        }
    }
}

// A flag left set by another screen, whose overlay is not open here, does not swallow the key.
TEST_F(HomeLayerTest, AStaleOverlayFlagDoesNotEatTheBackKey) {
    openHome();
    // Both flags are set with no overlay node present. One back press has to clear them and still
    // bring up the quit question.
    session().isShopPopupOpen = true;
    session().isRewardPopupOpen = true;
    host->pressBack();
    host->stepFrame();
    EXPECT_FALSE(session().isShopPopupOpen);
    EXPECT_FALSE(session().isRewardPopupOpen);
    EXPECT_NE(firstlaunch::findUnder<GenericPopUpLayer>(home()), nullptr);
}
