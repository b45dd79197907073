#include "game/shell/ActivityCalls.h"
#include "tests/screens/FirstLaunchFixture.h"

#include "engine/services/ManualClock.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/screens/GameRewardLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "hosts/headless/PlayCommand.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using Strings = std::vector<std::string>;

namespace {

constexpr double kDay = 86400;

// The calendar's arrow or cross: the button showing the picture.
CustomMenuItemImage* buttonShowing(engine::Node* root, const std::string& picture) {
    std::vector<CustomMenuItemImage*> buttons;
    firstlaunch::collectUnder(root, buttons);
    for (CustomMenuItemImage* button : buttons) {
        auto* image = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        if (image && image->getTextureName() == picture) {
            return button;
        }
    }
    return nullptr;
}

// Pictures shown on the card whose names start with the prefix.
std::vector<engine::Sprite*> cardPictures(GameRewardLayer* calendar, const std::string& prefix) {
    std::vector<engine::Sprite*> sprites;
    std::vector<engine::Sprite*> found;
    firstlaunch::collectUnder(calendar->getCard(), sprites);
    for (engine::Sprite* sprite : sprites) {
        if (sprite->getTextureName().rfind(prefix, 0) == 0) {
            found.push_back(sprite);
        }
    }
    return found;
}

} // namespace

class GameRewardLayerTest : public FirstLaunchTest {
protected:
    // The calendar opened from the home screen's reward signpost.
    GameRewardLayer* openCalendar() {
        if (!host || !home()) {
            openHome();
        }
        host->tap((0.8f * 1136 + 0.15f * 640) / 1136, 0.24f);
        seconds(0.1);
        return home()->getRewardLayer();
    }
    void close(GameRewardLayer* calendar) {
        tapButton(buttonShowing(calendar, "cross.png"));
        ASSERT_EQ(home()->getRewardLayer(), nullptr);
    }
    void page(GameRewardLayer* calendar, const char* arrow) {
        host->tapNode(buttonShowing(calendar, arrow));
        seconds(0.45); // the callback, the slide out and the slide in
    }
    // Moves both of the game's clocks, as a day passing would.
    void clockForward(double s) {
        host->javaSide().advanceClock(s);
        host->timeOfDay().advance(s);
    }
    // The card's title, description and Claim button or note (its stock line is left out: the
    // claim test reads it on its own).
    Strings cardTexts(GameRewardLayer* calendar) const {
        Strings texts = shownTexts(calendar->getCard());
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [](const std::string& text) { return text.rfind("In stock: ", 0) == 0; }),
                    texts.end());
        return texts;
    }
};

TEST_F(GameRewardLayerTest, AFreshCalendarPagesThroughTodayTomorrowAndTheDayAfter) {
    GameRewardLayer* calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(session().isRewardPopupOpen);
    EXPECT_EQ(callsOf("showVistrelAds"), 1u);
    EXPECT_EQ(cardTexts(calendar), (Strings{"Firehead", "Pack of 3 Fireheads", "Claim"}));
    ASSERT_NE(calendar->getClaimButton(), nullptr);
    EXPECT_TRUE(calendar->getClaimButton()->isEnabled());

    page(calendar, "next.png");
    EXPECT_EQ(cardTexts(calendar), (Strings{"Icehead", "Pack of 3 Icehead", "(Coming Tomorrow)"}));
    EXPECT_EQ(calendar->getClaimButton(), nullptr);
    page(calendar, "next.png");
    EXPECT_EQ(cardTexts(calendar),
              (Strings{"Missiles", "Pack of 3 Missiles", "(Coming Day After\nTomorrow)"}));
    page(calendar, "next.png");
    EXPECT_EQ(cardTexts(calendar), (Strings{"Firehead", "Pack of 3 Fireheads", "Claim"})); // back to today
    EXPECT_EQ(calendar->getOffset(), 0);

    page(calendar, "previous.png"); // from today to the day after tomorrow
    EXPECT_EQ(calendar->getOffset(), 2);
    EXPECT_EQ(cardTexts(calendar),
              (Strings{"Missiles", "Pack of 3 Missiles", "(Coming Day After\nTomorrow)"}));
    page(calendar, "previous.png");
    EXPECT_EQ(cardTexts(calendar), (Strings{"Icehead", "Pack of 3 Icehead", "(Coming Tomorrow)"}));
    // At rest the card is back in the frame, whichever way it came in.
    EXPECT_NEAR(calendar->getCard()->getPositionX(), (1136 - 800 * 0.72f * 640 / 560) / 2, 0.5f);
    EXPECT_FALSE(calendar->isBusy());
}

TEST_F(GameRewardLayerTest, ASecondArrowTapDuringTheSlideIsIgnored) {
    GameRewardLayer* calendar = openCalendar();
    CustomMenuItemImage* next = buttonShowing(calendar, "next.png");
    host->tapNode(next);
    seconds(0.15); // the callback has come; the card is sliding out
    ASSERT_TRUE(calendar->isBusy());
    host->tapNode(next); // its callback comes while the new card slides in
    seconds(0.15);
    EXPECT_TRUE(calendar->isBusy());
    seconds(0.3);
    EXPECT_EQ(calendar->getOffset(), 1);
    EXPECT_EQ(cardTexts(calendar)[0], "Icehead");
}

// Each day of the cycle: what it credits, what the card shows and which day the reminder names.
TEST_F(GameRewardLayerTest, ClaimingCreditsTheDaysPackAndMarksItCollected) {
    struct Case {
        int index;
        const char* stockKey;
        int amount;
        const char* picturePrefix;
        size_t pictures;
        const char* notifiedDay; // the next reward's 1-based day in the cycle
    };
    const Case cases[] = {
        {0, "attack_count_2", 3, "Fire_arrow_", 1, "(2)"},
        {1, "attack_count_3", 3, "Ice_arrow_", 1, "(3)"},
        {2, "attack_count_4", 3, "Bomb_arrow_", 1, "(4)"},
        {3, "attack_count_1", 3, "Trident_arrow_", 3, "(5)"},
        {4, "defence_count_3", 3, "landmine_", 1, "(6)"},
        {5, "attack_count_1", 5, "Trident_arrow_", 3, "(7)"},
        {6, "attack_count_4", 5, "Bomb_arrow_", 1, "(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        host.reset();
        launch();
        profile().setIntegerForKey("claim_Reward_Id", c.index);
        profile().setIntegerForKey(c.stockKey, 4);
        GameRewardLayer* calendar = openCalendar();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(cardPictures(calendar, c.picturePrefix).size(), c.pictures);
        ASSERT_TRUE(host->findByTag(HomeLayer::kRewardBadgeTag)->isVisible());
        ASSERT_NE(calendar->getStockLabel(), nullptr);
        EXPECT_EQ(calendar->getStockLabel()->getString(), "In stock: 4");

        const double clockAtClaim = ActivityCalls::getElapsedTime();
        const double timeOfDay = host->timeOfDay().timeOfDaySeconds();
        const size_t coinsBefore = effectsPlayed("Enemy_die_Gold_Coin.mp3");
        host->tapNode(calendar->getClaimButton());
        seconds(0.15); // the button's delay: the claim is made
        EXPECT_EQ(profile().getIntegerForKey(c.stockKey), 4 + c.amount);
        // What arrived shows on the card: the stock counts up under a "+N", with the coins sound.
        CountingLabel* stock = calendar->getStockLabel();
        ASSERT_NE(stock, nullptr);
        ASSERT_NE(stock->getChangeMark(), nullptr);
        EXPECT_EQ(shownTexts(stock->getChangeMark()), Strings{"+" + std::to_string(c.amount)});
        EXPECT_EQ(effectsPlayed("Enemy_die_Gold_Coin.mp3"), coinsBefore + 1);
        seconds(1.0);
        EXPECT_EQ(stock->getString(), "In stock: " + std::to_string(4 + c.amount));
        EXPECT_TRUE(profile().getBoolForKey("is_reward_claim"));
        EXPECT_NEAR(profile().getDoubleForKey("last_reward_time"), clockAtClaim, 1.0);
        EXPECT_NEAR(profile().getDoubleForKey("lastRewardTimeClock"), timeOfDay, 1.0);
        EXPECT_EQ(lastArguments("setNotification"), c.notifiedDay);
        EXPECT_EQ(callsOf("setApplicationIconBadgeNumber"), 0u); // no call reaches the Java side

        ASSERT_NE(calendar->getClaimButton(), nullptr);
        EXPECT_EQ(calendar->getClaimButton()->getText(), "Collected");
        auto* image = dynamic_cast<engine::Sprite*>(calendar->getClaimButton()->getNormalImage());
        EXPECT_EQ(image->getTextureName(), "button_gray.png");
        EXPECT_FALSE(host->findByTag(HomeLayer::kRewardBadgeTag)->isVisible());

        // "Collected" takes no taps: the pack is paid once.
        host->tapNode(calendar->getClaimButton());
        seconds(0.2);
        EXPECT_EQ(profile().getIntegerForKey(c.stockKey), 4 + c.amount);
        EXPECT_EQ(callsOf("setNotification"), 1u);
    }
}

TEST_F(GameRewardLayerTest, TheArrowPicturesShowTheItemsUpgradeLevel) {
    launch();
    profile().setIntegerForKey("attack_upgrade_level_2", 4);
    GameRewardLayer* calendar = openCalendar();
    auto spears = cardPictures(calendar, "Fire_arrow_");
    ASSERT_EQ(spears.size(), 1u);
    EXPECT_EQ(spears[0]->getTextureName(), "Fire_arrow_4.png");
    EXPECT_FLOAT_EQ(spears[0]->getRotation(), -45);
}

TEST_F(GameRewardLayerTest, AClaimedRewardRenewsTwentyFourHoursLaterAndAnUnclaimedOneWaits) {
    GameRewardLayer* calendar = openCalendar();
    tapButton(calendar->getClaimButton());
    close(calendar);

    clockForward(1439 * 60); // 23 h 59 min after the claim (and the few frames since)
    calendar = openCalendar();
    EXPECT_EQ(calendar->getTodayIndex(), 0);
    EXPECT_EQ(cardTexts(calendar), (Strings{"Firehead", "Pack of 3 Fireheads", "Collected"}));
    close(calendar);

    clockForward(60); // 24 h
    seconds(2.1);
    EXPECT_TRUE(host->findByTag(HomeLayer::kRewardBadgeTag)->isVisible());
    calendar = openCalendar();
    EXPECT_EQ(calendar->getTodayIndex(), 1);
    EXPECT_EQ(cardTexts(calendar), (Strings{"Icehead", "Pack of 3 Icehead", "Claim"}));
    EXPECT_EQ(profile().getIntegerForKey("claim_Reward_Id"), 1);
    EXPECT_FALSE(profile().getBoolForKey("is_reward_claim"));
    close(calendar);

    // Not claimed for three days: the same reward waits.
    clockForward(3 * kDay);
    calendar = openCalendar();
    EXPECT_EQ(calendar->getTodayIndex(), 1);
    EXPECT_EQ(cardTexts(calendar), (Strings{"Icehead", "Pack of 3 Icehead", "Claim"}));
}

TEST_F(GameRewardLayerTest, AClockThatWentBackRestartsTheWait) {
    GameRewardLayer* calendar = openCalendar();
    tapButton(calendar->getClaimButton());
    close(calendar);

    host->javaSide().setClock(kClockAtInstall - 5000);
    calendar = openCalendar();
    EXPECT_NEAR(profile().getDoubleForKey("last_reward_time"), kClockAtInstall - 5000, 1.0);
    EXPECT_EQ(cardTexts(calendar).back(), "Collected");
    close(calendar);

    clockForward(kDay - 120); // a day after the claim, but not after the clock went back
    calendar = openCalendar();
    EXPECT_EQ(calendar->getTodayIndex(), 0);
    close(calendar);
    clockForward(150);
    calendar = openCalendar();
    EXPECT_EQ(calendar->getTodayIndex(), 1);
}

TEST_F(GameRewardLayerTest, TheLastDayOfTheCycleIsFollowedByTheFirst) {
    launch();
    profile().setIntegerForKey("claim_Reward_Id", 6);
    GameRewardLayer* calendar = openCalendar();
    page(calendar, "next.png");
    EXPECT_EQ(cardTexts(calendar), (Strings{"Firehead", "Pack of 3 Fireheads", "(Coming Tomorrow)"}));
    page(calendar, "next.png");
    EXPECT_EQ(cardTexts(calendar)[0], "Icehead");
    page(calendar, "next.png");
    tapButton(calendar->getClaimButton());
    close(calendar);
    clockForward(kDay);
    calendar = openCalendar();
    EXPECT_EQ(calendar->getTodayIndex(), 0);
    EXPECT_EQ(cardTexts(calendar), (Strings{"Firehead", "Pack of 3 Fireheads", "Claim"}));
}

// The claim's callback comes 0.1 s after the tap; an arrow tapped in between has already moved the
// shown day on. Today's pack is still the one paid.
TEST_F(GameRewardLayerTest, AClaimOvertakenByAnArrowStillPaysToday) {
    GameRewardLayer* calendar = openCalendar();
    host->tapNode(calendar->getClaimButton());
    host->stepFrame();
    host->tapNode(buttonShowing(calendar, "next.png"));
    seconds(0.6);
    EXPECT_EQ(profile().getIntegerForKey("attack_count_2"), 3);
    EXPECT_EQ(profile().getIntegerForKey("attack_count_3"), 0);
    EXPECT_EQ(lastArguments("setNotification"), "(2)");
    EXPECT_EQ(cardTexts(calendar), (Strings{"Icehead", "Pack of 3 Icehead", "(Coming Tomorrow)"}));
}

TEST_F(GameRewardLayerTest, WhileOpenItTakesEveryTouchAndTheCrossClosesIt) {
    GameRewardLayer* calendar = openCalendar();
    host->tap(0.45f, 0.06f);            // the social button beneath
    host->tap(0.5f * 640 / 1136, 0.2f); // the play signpost beneath
    seconds(0.5);
    EXPECT_EQ(callsOf("openFacebookLink"), 0u);
    EXPECT_EQ(screen(), "HomeLayer");
    host->audio().clearCalls();
    close(calendar);
    EXPECT_FALSE(session().isRewardPopupOpen);
    EXPECT_EQ(effectsPlayed("button.mp3"), 1u);
    host->tap(0.45f, 0.06f);
    seconds(0.2);
    EXPECT_EQ(callsOf("openFacebookLink"), 1u);
}

// The same days through `morvek play`, as a tester would script them.
TEST(RewardCalendarPlayTest, AScriptClaimsThenFindsTheNextRewardADayLater) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("morvek-reward-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "days.txt").string();
    // Reward signpost, Claim, the cross; a day later the signpost again.
    std::ofstream(script) << "2.5 tap 0.8845 0.24\n"
                             "3 tap 0.326 0.244\n"
                             "3.5 dump\n"
                             "4 tap 0.764 0.83\n"
                             "4.5 clock +86400\n"
                             "5 tap 0.8845 0.24\n"
                             "5.5 dump\n";
    std::vector<std::string> args = {"morvek",  "play", "--clock",  "500000",
                                     "--start", "home", "--script", script};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    engine::AutoreleasePool pool;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(PlayCommand::run(static_cast<int>(argv.size()), argv.data()), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const size_t split = out.find('\n');
    ASSERT_NE(split, std::string::npos);
    const std::string claimed = out.substr(0, split);
    const std::string nextDay = out.substr(split + 1);
    EXPECT_NE(claimed.find("\"Collected\""), std::string::npos);
    EXPECT_NE(nextDay.find("\"Icehead\""), std::string::npos);
    EXPECT_NE(nextDay.find("\"Claim\""), std::string::npos);
    std::filesystem::remove_all(dir);
}
