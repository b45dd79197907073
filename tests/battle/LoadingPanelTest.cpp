/*
 * Checks the panel that stands in front of a battle until START is pressed: which tip or tutorial
 * prompt it shows, how the stored tip counter moves on, and when the battle behind it begins. A
 * test writes the level lines first and then opens a session, whose battle comes up with the panel
 * already showing. Most checks read the panel at that point; the timetable test goes on through
 * START to the battle's first tick.
 */
#include "tests/battle/BattleFixture.h"

#include "engine/base/Boxed.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "game/battle/BattleTips.h"
#include "game/battle/LoadingPanel.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"
#include "game/shell/CustomMenuItemImage.h"

#include <climits>

namespace {

// Sixteen lines, so that every campaign day has a battle.
std::vector<std::string> campaignLevels() {
    // The tutorial takes index 0, so that the index of a line equals the level number passed to
    // options: level 15 needs the sixteenth line.
    std::vector<std::string> lines = {"Tutorial#game_time@60#footman@3:1"};
    for (int day = 1; day <= 15; ++day) {
        lines.push_back("Day " + std::to_string(day) + "#game_time@60#footman@3:5");
    }
    return lines;
}

class LoadingPanelTest : public BattleFixture {
protected:
    // The battle of the level with its panel up, START not pressed.
    GamePlayLayer* openBattle(const BattleOptions& o) {
        // The old battle has to be gone before the next is built. The assignment below would not
        // do that alone, since make_unique constructs the new session before the old one is
        // released.
        session.reset();
        session = std::make_unique<BattleSession>(o);
        std::string error;
        // This cannot be an ASSERT, which returns without a value and so needs a void function.
        // After a failed open the battle may be null, hence the ASSERT_NE on the layer in tests
        // that use it.
        EXPECT_EQ(session->open(error), BattleSession::StartResult::Started) << error;
        return session->battle();
    }
    std::string panelText(GamePlayLayer* layer) {
        // A panel without a label gives a readable mismatch instead of a null dereference.
        return layer->getLoading().getText() ? layer->getLoading().getText()->getString() : "(no text)";
    }
};

struct TipCase {
    int level;
    int counterBefore;
    const char* tip; // null: the general tip of that counter
    // For the general tips the expected values follow (before + 1) modulo 31, brought into 0 to
    // 30: 30 goes to 0, -4 gives -3 and so 28, and INT_MAX gives 2, although adding 1 to it as an
    // int would overflow.
    int counterAfter;
};

// The battle fixture already derives from a test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second test base.
class TipSequenceTest : public LoadingPanelTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TipSequenceTest, ShowsTheTipOfTheCounterAndMovesItOn) {
    const TipCase& c = GetParam();
    writeLevels(campaignLevels());
    BattleOptions o = options(c.level);
    // The counter goes into the profile before the battle opens, because opening it picks the tip
    // and moves the counter on.
    o.profileSets = {"tipCounter=" + std::to_string(c.counterBefore)};
    GamePlayLayer* layer = openBattle(o);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(panelText(layer), c.tip ? c.tip : BattleTips::generalTip(c.counterBefore));
    EXPECT_EQ(store().getIntegerForKey("tipCounter"), c.counterAfter);
    EXPECT_TRUE(layer->getLoading().isTipShowing());
}

INSTANTIATE_TEST_SUITE_P(
    Counters, TipSequenceTest,
    ::testing::Values(
        TipCase{1, 0,
                "Tridens are good to stop armies that are spread. To kill armies in a bunch, bomb spears are much "
                "better",
                1},
        TipCase{2, 12, "Clan Lords - Croctus, Frost giant and Thrackus are immune to iceheads", 13},
        TipCase{3, 8, "When loosing a battle just in nick of time, use bottles of health for Morvek ", 9},
        TipCase{4, 29, nullptr, 30},
        TipCase{6, 30,
                "Kill the corner units first, because they may sneak in too close to wall and out of Morvek's range",
                0},
        // A stored counter out of range shows the last tip and comes back within 0 to 30.
        TipCase{7, -4,
                "Kill the corner units first, because they may sneak in too close to wall and out of Morvek's range",
                28},
        TipCase{8, INT_MAX,
                "Kill the corner units first, because they may sneak in too close to wall and out of Morvek's range",
                2},
        // The generals' days show their boss tip and leave the counter alone.
        TipCase{5, 7,
                "Get rid of army in front of croctus by using tridents and use Fireheads to give maximum damage to "
                "Croctus before he starts to attack.",
                7},
        TipCase{10, 7,
                "You can give damage to frost giant with any spear but his shield will take damage only from "
                "Fireheads.",
                7},
        TipCase{15, 30,
                "Upgrade your bomb spears to level five so that they stun Thrackus for longer time. Also stack "
                "yourself up with lot of Fireheads and tridents.",
                30}));

TEST_F(LoadingPanelTest, BattleAfterBattleTheTipsComeInTurnAndWrap) {
    writeLevels(campaignLevels());
    BattleOptions o = options(1);
    // The four sessions share one profile file; it is what carries the counter from one battle to
    // the next.
    o.profilePath = assets.path("profile.sqlite");
    o.profileSets = {"tipCounter=29"};
    std::vector<std::string> shown;
    for (int battle = 0; battle < 4; ++battle) {
        GamePlayLayer* layer = openBattle(o);
        shown.push_back(panelText(layer));
        // The moved counter must be in the file before the next openBattle destroys this session
        // and reads the file again.
        store().flush();
        // The preset is for the first battle only. Left in place, it would put the counter back to
        // 29 each time and the same tip would show four times.
        o.profileSets.clear();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{BattleTips::generalTip(29), BattleTips::generalTip(30),
                                               BattleTips::generalTip(0), BattleTips::generalTip(1)}));
}

TEST_F(LoadingPanelTest, NothingStartsBeforeStartAndTheBattleFollowsItsTimetableAfter) {
    writeLevels(campaignLevels());
    GamePlayLayer* layer = openBattle(options(1));
    ASSERT_NE(layer, nullptr);
    for (float x : {0.3f, 0.6f, 0.9f}) {
        host().tap(x, 0.6f);
    }
    // Long enough to prove the wait: once START is pressed, the battlefield is there after about
    // 1.1 seconds and the first tick comes at about 2.1.
    stepSeconds(3);
    EXPECT_FALSE(layer->hasStarted());
    EXPECT_TRUE(layer->getLoading().isTipShowing());
    EXPECT_NE(layer->getLoading().getLayer(), nullptr);
    EXPECT_EQ(layer->getState().elapsedSeconds, 0);
    EXPECT_EQ(layer->getState().battlefield, nullptr);
    EXPECT_FALSE(layer->getState().archer->isVisible());
    EXPECT_EQ(log.count("Is tutorial::0,Loading Enable::0"), 0u);

    session->pressStart();
    // The button calls back a press animation later; the panel goes, the frame loop starts.
    step(static_cast<int>(CustomMenuItemImage::SCALE_ANIM_DURATION * 60) + 1);
    // The message comes once, when the press has gone through, and marks the moment the battle
    // starts; before START its count was 0.
    EXPECT_EQ(log.count("Is tutorial::0,Loading Enable::0"), 1u);
    EXPECT_TRUE(layer->hasStarted());
    EXPECT_FALSE(layer->getLoading().isTipShowing());
    EXPECT_EQ(layer->getLoading().getLayer(), nullptr);
    // Started does not mean built: the battlefield stays null for about another second, so code
    // that runs in between must allow for that.
    EXPECT_EQ(layer->getState().battlefield, nullptr);

    // The content a second after START, the first tick a second after that.
    ASSERT_TRUE(stepUntil([&] { return layer->getState().battlefield != nullptr; }, 2));
    EXPECT_NEAR(session->battleSeconds(), 1.1, 0.05);
    EXPECT_TRUE(layer->getState().archer->isVisible());
    const engine::Size v = visible();
    // The field reaches from the wall's right edge to the right edge of the screen and leaves 15
    // percent of the height free above and below: at a height of 1000 it runs from 150 to 850.
    const engine::Rect field = layer->getState().battlefield->boundingBox();
    EXPECT_FLOAT_EQ(field.getMinX(), layer->getState().wall->boundingBox().getMaxX());
    EXPECT_FLOAT_EQ(field.getMinY(), 0.15f * v.height);
    EXPECT_FLOAT_EQ(field.getMaxX(), v.width);
    EXPECT_FLOAT_EQ(field.size.height, 0.7f * v.height);
    EXPECT_EQ(layer->getState().elapsedSeconds, 0);
    ASSERT_TRUE(stepToTick(layer, 1));
    EXPECT_NEAR(session->battleSeconds(), 2.1, 0.05);
}

struct PromptCase {
    // The number passed to show. Numbers outside the prompts are taken as the nearest one: -1
    // shows prompt 0 and 9 shows prompt 7.
    int n;
    int prompt;
    bool start;
    // The greeting is the one prompt with a "Loading..." label, and it also dims the battle with
    // opacity 150; the later prompts leave the panel's background clear at 0.
    bool loadingLabel;
};

class TutorialPromptTest : public LoadingPanelTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(TutorialPromptTest, ThePanelCarriesThePromptAndStartOnlyWhereItBelongs) {
    const PromptCase& c = GetParam();
    writeLevels(campaignLevels());
    GamePlayLayer* layer = openBattle(options(0));
    ASSERT_NE(layer, nullptr);
    // Opening the tutorial has already put up the greeting, so this call replaces a panel, which
    // is what the panel count below relies on.
    layer->getLoading().show(c.n);
    EXPECT_EQ(panelText(layer), BattleTips::tutorialPrompt(c.prompt));
    // The menu exists for every prompt; only its visibility says whether START is offered.
    ASSERT_NE(layer->getLoading().getMenu(), nullptr);
    EXPECT_EQ(layer->getLoading().getMenu()->isVisible(), c.start) << c.n;
    size_t loadingLabels = 0;
    size_t panels = 0;
    for (engine::Node* node : host().allNodes()) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            loadingLabels += label->getString() == "Loading..." ? 1 : 0;
        }
        // A panel is recognised as a direct child of the battle layer at z-order 1000. Two of them
        // would mean that the old panel stayed beneath the new one.
        panels += node->getParent() == layer && node->getZOrder() == 1000 ? 1 : 0;
    }
    EXPECT_EQ(loadingLabels, c.loadingLabel ? 1u : 0u) << c.n;
    EXPECT_EQ(panels, 1u) << "a new panel replaces the one before";
    EXPECT_EQ(layer->getLoading().getLayer()->getOpacity(), c.loadingLabel ? 150 : 0);
    EXPECT_FALSE(layer->getLoading().isTipShowing());
}

INSTANTIATE_TEST_SUITE_P(Prompts, TutorialPromptTest,
                         ::testing::Values(PromptCase{-1, 0, true, true}, PromptCase{0, 0, true, true},
                                           PromptCase{1, 1, false, false}, PromptCase{3, 3, false, false},
                                           PromptCase{6, 6, false, false}, PromptCase{7, 7, true, false},
                                           PromptCase{9, 7, true, false}));

TEST_F(LoadingPanelTest, TheTutorialGreetsAndTheThirdPromptKeepsItsLeadingBlank) {
    writeLevels(campaignLevels());
    GamePlayLayer* layer = openBattle(options(0));
    EXPECT_EQ(panelText(layer),
              "Welcome ! I am Elena, your guide in this battle. Just do as I say and you will be just fine");
    // Wrapped in std::string so that the characters are compared, not two pointers.
    EXPECT_EQ(std::string(BattleTips::tutorialPrompt(3)),
              " Very good ! Now lets kill him faster. Tap on Firehead icon.");
    // Prompts do not draw on the general tips, so the tutorial leaves the counter where it was.
    EXPECT_EQ(store().getIntegerForKey("tipCounter"), 0);
}

TEST_F(LoadingPanelTest, StartRisesIntoPlaceAfterTheHammerAndTheChatBox) {
    writeLevels(campaignLevels());
    GamePlayLayer* layer = openBattle(options(1));
    ASSERT_NE(layer, nullptr);
    CustomMenuItemImage* button = layer->getLoading().getButton();
    // The content size is unscaled, so the drawn height needs the button's own scale. A drawn
    // height of 100 puts the button at y 60.
    const float height = button->getContentSize().height * button->getScaleY();
    EXPECT_FLOAT_EQ(button->getPositionX(), 0.5f * visible().width);
    EXPECT_NEAR(button->getPositionY(), 0.6f * height, 0.01f);
}

} // namespace
