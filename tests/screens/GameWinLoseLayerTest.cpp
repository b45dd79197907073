#include "tests/screens/MapResultsFixture.h"

#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/GamePlayLayer.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/MapLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/TouchDisableLayer.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// The texts of the labels shown under a node, in drawing order.
std::vector<std::string> shownTexts(engine::Node* root) {
    std::vector<std::string> texts;
    if (!root || !root->isVisible()) {
        return texts;
    }
    if (auto* label = dynamic_cast<engine::Label*>(root)) {
        texts.push_back(label->getString());
    }
    for (engine::Node* child : root->getChildren()) {
        for (const std::string& text : shownTexts(child)) {
            texts.push_back(text);
        }
    }
    return texts;
}

struct BattleEnd {
    bool victory;
    int day;         // the day played
    int secondsLeft; // on the battle timer at a win; 0 for a win by time
};

class GameWinLoseLayerTest : public MapResultsFixture {
protected:
    // The hand-over of the battle's end, then the results screen.
    GameWinLoseLayer* finishBattle(const BattleEnd& end) {
        session().isGameOver = end.victory ? 1 : 0;
        session().currentLevel = end.victory ? end.day + 1 : end.day;
        if (end.victory) {
            session().gameWinTimeRemain = end.secondsLeft;
        }
        return open<GameWinLoseLayer>();
    }
    void setTotals(int gold, int gems) {
        profile().setIntegerForKey("total_gold", gold);
        profile().setIntegerForKey("total_gems", gems);
    }
    engine::Node* button(int tag) {
        for (engine::Node* node : host->allNodes(true)) {
            if (node->getTag() == tag && dynamic_cast<CustomMenuItemImage*>(node)) {
                return node;
            }
        }
        return nullptr;
    }
    std::vector<std::string> rateUsAnswers() {
        std::vector<std::string> answers;
        for (const auto& record : host->analytics().records()) {
            if (record.name == "RATE_US_ANALYTICS") {
                for (const auto& [key, value] : record.params) {
                    answers.push_back(key + "=" + value);
                }
            }
        }
        return answers;
    }
};

// What each kind of battle end shows and pays: the bonus of a win by kill (none on day 1, nothing
// by time), and a tip in place of the bonus row after a defeat.
TEST_F(GameWinLoseLayerTest, BonusAndLabelsByHowTheBattleEnded) {
    struct Case {
        const char* name;
        BattleEnd end;
        const char* title;
        const char* how;       // "(By kill)", "(By time)" or "" for none
        const char* bonusText; // the bonus label, "" when it is hidden
        bool firstDayNote;     // "Bonus not available in first level"
        int goldAfter;         // "total_gold" once the screen is built (5000 before)
    };
    const Case cases[] = {
        {"win by kill, day 4", {true, 4, 12}, "victory_text.png", "(By kill)", " 300", false, 5300},
        {"win by kill, day 15", {true, 15, 40}, "victory_text.png", "(By kill)", " 1000", false, 6000},
        {"win by time, day 4", {true, 4, 0}, "victory_text.png", "(By time)", " 0", false, 5000},
        {"win by kill, day 1", {true, 1, 12}, "victory_text.png", "(By kill)", "", true, 5000},
        {"defeat, day 4", {false, 4, 0}, "defeat_text.png", "", "", false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTotals(5000, 20);
        session().gameWinTimeRemain = 12; // a defeat leaves the last win's value behind
        ASSERT_NE(finishBattle(c.end), nullptr);
        EXPECT_EQ(shownPictures(c.title), 1u);
        EXPECT_EQ(isShownLabel("(By kill)"), std::string(c.how) == "(By kill)");
        EXPECT_EQ(isShownLabel("(By time)"), std::string(c.how) == "(By time)");
        GameWinLoseLayer* results = screen<GameWinLoseLayer>();
        EXPECT_EQ(HeadlessHost::isShown(results->getBonusLabel()), *c.bonusText != '\0');
        if (*c.bonusText) {
            EXPECT_EQ(results->getBonusLabel()->getString(), c.bonusText);
        }
        EXPECT_EQ(isShownLabel("Bonus not available in first level"), c.firstDayNote);
        EXPECT_EQ(isShownLabel("Time left bonus"), c.end.victory);
        EXPECT_EQ(isShownLabel("(25 gold for each second)"), c.end.victory);
        EXPECT_TRUE(isShownLabel("Loot earned"));
        EXPECT_EQ(profile().getIntegerForKey("total_gold"), c.goldAfter);
        EXPECT_EQ(profile().getIntegerForKey("total_gems"), 20);
        // The loot numbers start from the totals read before the bonus was paid.
        EXPECT_EQ(results->getGoldLabel()->getString(), "4901");
        EXPECT_EQ(results->getGemsLabel()->getString(), "1");
    }
}

TEST_F(GameWinLoseLayerTest, DefeatShowsTheNextGeneralTip) {
    profile().setIntegerForKey("tipCounter", 12);
    finishBattle({false, 6, 0});
    EXPECT_TRUE(isShownLabel("Clan Lords - Croctus, Frost giant and Thrackus are immune to iceheads"));
    EXPECT_EQ(profile().getIntegerForKey("tipCounter"), 13);

    // A victory shows no tip and leaves the counter alone.
    finishBattle({true, 6, 5});
    EXPECT_EQ(profile().getIntegerForKey("tipCounter"), 13);
    EXPECT_FALSE(isShownLabel("Upgrade your Heroes to give them more armor and attack power"));
}

// Every tip stays readable between the loot row and the buttons, on a wide and a 4:3 screen.
TEST_F(GameWinLoseLayerTest, EveryTipFitsAboveTheButtons) {
    for (auto [width, height] : {std::pair{1136.0f, 640.0f}, std::pair{1024.0f, 768.0f}}) {
        launch(width, height);
        for (int counter = 0; counter <= 30; ++counter) {
            SCOPED_TRACE(std::to_string(static_cast<int>(width)) + " tip " + std::to_string(counter));
            profile().setIntegerForKey("tipCounter", counter);
            GameWinLoseLayer* results = finishBattle({false, 3, 0});
            engine::Label* tip = nullptr;
            for (engine::Node* node : host->allNodes(true)) {
                auto* label = dynamic_cast<engine::Label*>(node);
                if (label && label->getHorizontalAlignment() == engine::TextHAlignment::Left &&
                    label->getDimensions().width > 0) {
                    tip = label;
                }
            }
            ASSERT_NE(tip, nullptr);
            const engine::TextLayout& layout = tip->getTextLayout();
            const engine::Rect box = HeadlessHost::worldBox(tip);
            const float textBottom =
                box.getMaxY() - static_cast<float>(layout.lines.size()) * layout.lineHeight;
            EXPECT_GE(textBottom, HeadlessHost::worldBox(button(GameWinLoseLayer::kContinueTag)).getMaxY());
            EXPECT_LE(box.getMaxY(), HeadlessHost::worldBox(results->getGoldLabel()).getMinY());
            EXPECT_GE(tip->getFontSize(), 0.6f * 0.05f * director().getVisibleSize().height - 0.01f);
        }
    }
}

// Both numbers count up by one a frame from 100 below their totals (or from 0), and stop after
// 100 frames.
TEST_F(GameWinLoseLayerTest, LootCountsUpToTheTotals) {
    struct Case {
        int gold, gems;
        const char* goldStart;
        const char* gemsStart;
        int goldAfter50;
    };
    const Case cases[] = {
        {50, 150, "1", "51", 50},
        {5000, 0, "4901", "0", 4950},
        {0, 100, "0", "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        setTotals(c.gold, c.gems);
        GameWinLoseLayer* results = finishBattle({true, 4, 0}); // by time: no bonus
        // The first frame's count has run.
        EXPECT_EQ(results->getGoldLabel()->getString(), c.goldStart);
        EXPECT_EQ(results->getGemsLabel()->getString(), c.gemsStart);
        step(49);
        EXPECT_EQ(results->getGoldShown(), c.goldAfter50);
        step(50);
        EXPECT_EQ(results->getGoldLabel()->getString(), std::to_string(c.gold));
        EXPECT_EQ(results->getGemsLabel()->getString(), std::to_string(c.gems));
        EXPECT_FALSE(results->isScheduled(&GameWinLoseLayer::updateLabels));
    }
}

// The time-left bonus paid by a victory joins the gold where the player reads it: once the loot
// has counted up, the gold counts on by the bonus under a "+N".
TEST_F(GameWinLoseLayerTest, TheTimeBonusCountsIntoTheGold) {
    setTotals(5000, 10);
    GameWinLoseLayer* results = finishBattle({true, 4, 12});
    EXPECT_EQ(profile().getIntegerForKey("total_gold"), 5300);
    step(99);
    EXPECT_EQ(results->getGoldLabel()->getString(), "5000");
    step(1);
    ASSERT_NE(results->getGoldLabel()->getChangeMark(), nullptr);
    EXPECT_EQ(shownTexts(results->getGoldLabel()->getChangeMark()), std::vector<std::string>{"+300"});
    step(CountingLabel::kCountFrames);
    EXPECT_EQ(results->getGoldLabel()->getString(), "5300");
}

// The rate-us popup fits a 640-high screen above Continue and Replay, asks its question, and says
// under each answer what it does; its answers stand inside its frame.
TEST_F(GameWinLoseLayerTest, TheRateUsPopupFitsAndSaysWhatItAsks) {
    profile().setBoolForKey("is_rate_us_show", true);
    GameWinLoseLayer* results = finishBattle({true, 2, 5});
    ASSERT_NE(results->getRateUsLayer(), nullptr);
    engine::Node* panel = nullptr;
    for (engine::Node* child : results->getRateUsLayer()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getTextureName() == "rate_us_pop_up_bg.png") {
            panel = sprite;
        }
    }
    ASSERT_NE(panel, nullptr);
    const engine::Rect box = HeadlessHost::worldBox(panel);
    const engine::Rect continueBox = HeadlessHost::worldBox(button(GameWinLoseLayer::kContinueTag));
    EXPECT_GT(box.getMinY(), continueBox.getMaxY()) << "the panel keeps above Continue";
    for (int tag : {GameWinLoseLayer::kRateUsSureTag, GameWinLoseLayer::kRateUsNotNowTag}) {
        const engine::Rect answer = HeadlessHost::worldBox(button(tag));
        EXPECT_GT(answer.getMinY(), box.getMinY()) << tag;
        EXPECT_LT(answer.getMaxY(), box.getMaxY()) << tag;
    }
    EXPECT_THAT(shownTexts(panel), ::testing::IsSupersetOf({"Do you like Morvek?",
                                                            "Rate us on the store and get 1000 gold!", "Rate it now",
                                                            "Ask me another day", "SURE", "NOT NOW"}));
}

TEST_F(GameWinLoseLayerTest, ContinueAndReplayTargets) {
    struct Case {
        const char* name;
        BattleEnd end;
        int tag;
        const char* scene;
        int currentLevel;
        bool continueFlag;
    };
    const Case cases[] = {
        {"replay after winning day 4",
         {true, 4, 10},
         GameWinLoseLayer::kReplayTag,
         "GamePlayLayer",
         4,
         false},
        {"replay after losing day 4",
         {false, 4, 0},
         GameWinLoseLayer::kReplayTag,
         "GamePlayLayer",
         4,
         false},
        {"continue after winning day 4",
         {true, 4, 10},
         GameWinLoseLayer::kContinueTag,
         "MapLayer",
         5,
         false},
        {"continue after losing day 4",
         {false, 4, 0},
         GameWinLoseLayer::kContinueTag,
         "MapLayer",
         4,
         false},
        {"continue after winning day 15",
         {true, 15, 10},
         GameWinLoseLayer::kContinueTag,
         "MapLayer",
         15,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile().setIntegerForKey("level_unlock_number", 15);
        profile().setBoolForKey("is_rate_us_show", false);
        finishBattle(c.end);
        tapAndSettle(button(c.tag));
        EXPECT_EQ(sceneClass(), c.scene);
        EXPECT_EQ(session().currentLevel, c.currentLevel);
        // The map consumed the flag Continue set.
        EXPECT_EQ(session().isGameWinLoseContinueClick, c.continueFlag);
        if (c.tag == GameWinLoseLayer::kContinueTag) {
            // The map opened on the day just played, with the menu tune after the results music.
            MapLayer* map = screen<MapLayer>();
            EXPECT_EQ(map->getCurrentTheme(), (c.currentLevel - 1) / 5 + 1);
            EXPECT_EQ(map->getSelectedDay(), (c.currentLevel - 1) % 5 + 1);
            EXPECT_THAT(musicStarts(),
                        ElementsAre(c.end.victory ? "playBackgroundMusic Tavrok_Battle_win.mp3 loop=1"
                                                  : "playBackgroundMusic Tavrok_Battle_Lost.mp3 loop=1",
                                    "playBackgroundMusic Tavrok_Menu_Loop.mp3 loop=0"));
        }
    }
}

// The rate-us popup comes after winning days 2, 5, 9, 10, 14 and 15 while the player has not yet
// agreed; otherwise the cross-promotion panel shows.
TEST_F(GameWinLoseLayerTest, RateUsIsOfferedAfterTheListedDays) {
    for (int day = 1; day <= 15; ++day) {
        for (bool stillAsking : {true, false}) {
            profile().setBoolForKey("is_rate_us_show", stillAsking);
            const int adsBefore = host->javaSide().adPanelShows();
            GameWinLoseLayer* results = finishBattle({true, day, 3});
            const bool listed = day == 2 || day == 5 || day == 9 || day == 10 || day == 14 || day == 15;
            const bool offered = listed && stillAsking;
            EXPECT_EQ(results->getRateUsLayer() != nullptr, offered) << "day " << day;
            EXPECT_EQ(host->javaSide().adPanelShows(), adsBefore + (offered ? 0 : 1)) << "day " << day;
        }
    }
    // Never after a defeat.
    profile().setBoolForKey("is_rate_us_show", true);
    EXPECT_EQ(finishBattle({false, 2, 0})->getRateUsLayer(), nullptr);
}

TEST_F(GameWinLoseLayerTest, RateUsAnswers) {
    struct Case {
        int tag;
        const char* answer;
        const char* scene;
        bool stillAsking;
        int goldAfter; // 1000 before, 50 paid as the bonus of 2 seconds left
    };
    const Case cases[] = {
        {GameWinLoseLayer::kRateUsSureTag, "SURE", "MapLayer", false, 2050},
        {GameWinLoseLayer::kRateUsNotNowTag, "NOT_NOW", "GameWinLoseLayer", true, 1050},
        {GameWinLoseLayer::kRateUsCrossTag, "CROSS", "GameWinLoseLayer", true, 1050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        setTotals(1000, 0);
        profile().setBoolForKey("is_rate_us_show", true);
        const size_t linksBefore = host->bridge().callsOf("openGooglePlayLink").size();
        const size_t answersBefore = rateUsAnswers().size();
        GameWinLoseLayer* results = finishBattle({true, 2, 2});
        ASSERT_NE(results->getRateUsLayer(), nullptr);
        EXPECT_TRUE(isShownLabel("SURE"));
        EXPECT_TRUE(isShownLabel("NOT NOW"));

        // While the popup is up, the screen's own buttons take no taps.
        tapAndSettle(button(GameWinLoseLayer::kContinueTag));
        EXPECT_EQ(sceneClass(), "GameWinLoseLayer");

        tapAndSettle(button(c.tag));
        EXPECT_EQ(sceneClass(), c.scene);
        EXPECT_EQ(profile().getBoolForKey("is_rate_us_show"), c.stillAsking);
        EXPECT_EQ(profile().getIntegerForKey("total_gold"), c.goldAfter);
        EXPECT_EQ(host->bridge().callsOf("openGooglePlayLink").size() - linksBefore, c.stillAsking ? 0u : 1u);
        std::vector<std::string> answers = rateUsAnswers();
        ASSERT_EQ(answers.size(), answersBefore + 1);
        EXPECT_EQ(answers.back(), std::string("RATEUS_2=") + c.answer);
        if (c.stillAsking) {
            // The popup is gone and the screen's buttons work again.
            results = screen<GameWinLoseLayer>();
            EXPECT_EQ(results->getRateUsLayer(), nullptr);
            EXPECT_FALSE(isShownLabel("SURE"));
            tapAndSettle(button(GameWinLoseLayer::kContinueTag));
            EXPECT_EQ(sceneClass(), "MapLayer");
        }
    }
}

// The 1000 gold of agreeing are paid once: the popup never comes again.
TEST_F(GameWinLoseLayerTest, RateUsGoldIsPaidOnce) {
    setTotals(0, 0);
    profile().setBoolForKey("is_rate_us_show", true);
    finishBattle({true, 2, 0});
    tapAndSettle(button(GameWinLoseLayer::kRateUsSureTag));
    ASSERT_EQ(profile().getIntegerForKey("total_gold"), 1000);
    EXPECT_FALSE(session().audio.isMusicStarted()) << "the victory tune does not follow onto the map";

    for (int day : {5, 9, 10, 14, 15}) {
        EXPECT_EQ(finishBattle({true, day, 0})->getRateUsLayer(), nullptr) << "day " << day;
    }
    EXPECT_EQ(profile().getIntegerForKey("total_gold"), 1000);
}

TEST_F(GameWinLoseLayerTest, ResultsMusicFollowsTheSoundSetting) {
    finishBattle({true, 3, 0});
    EXPECT_THAT(musicStarts(), ElementsAre("playBackgroundMusic Tavrok_Battle_win.mp3 loop=1"));
    EXPECT_TRUE(session().audio.isMusicStarted());

    session().audio.setMusicStarted(false);
    session().audio.setSoundSetting(0);
    finishBattle({false, 3, 0});
    EXPECT_TRUE(musicStarts().empty());
    EXPECT_FALSE(session().audio.isMusicStarted());
}

} // namespace
