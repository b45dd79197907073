#include "engine/scheduler/Scheduler.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/ArrowIconMenuItemImage.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleTips.h"
#include "game/battle/BattleTutorial.h"
#include "game/battle/LoadingPanel.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameSession.h"
#include "hosts/driver/SceneDump.h"
#include "tests/battle/BattleFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kFirehead = 2;

// The first-run tutorial battle on the tutorial line of the real script (one footman in the middle
// lane at second 1), played through the touches a player gives. The profile is a file, so what the
// tutorial flushes can be read back and launched again.
class TutorialTest : public BattleFixture {
protected:
    // The tutorial battle with its greeting up and START tappable (not tapped yet).
    GamePlayLayer* openTutorial() {
        writeLevels({"Tutorial#game_time@60#footman@3:1"});
        BattleOptions o = options(0);
        o.profilePath = assets.path("profile.sqlite");
        session = std::make_unique<BattleSession>(o);
        std::string error;
        EXPECT_EQ(session->open(error), BattleSession::StartResult::Started) << error;
        layer = session->battle();
        EXPECT_NE(layer, nullptr);
        EXPECT_TRUE(gameSession().isTutorial);
        return layer;
    }
    // The tutorial battle with START pressed on the greeting.
    GamePlayLayer* startTutorial() {
        openTutorial();
        session->pressStart();
        return layer;
    }

    float w() { return visible().width; }
    float h() { return visible().height; }
    EnemyLayer* footman() { return layer->getState().enemies.get()->empty() ? nullptr : enemies(layer)[0]; }
    engine::Vec2 centre(EnemyLayer* unit) {
        const engine::Rect b = layer->getBoundingBoxToNodeSpace(layer->getState().battlefield, unit, layer);
        return engine::Vec2(b.getMidX(), b.getMidY());
    }
    float leftEdge(EnemyLayer* unit) {
        return layer->getBoundingBoxToNodeSpace(layer->getState().battlefield, unit, layer).getMinX();
    }
    void tapLayer(const engine::Vec2& point) { host().tapAt(layer->convertToWorldSpace(point)); }
    // A button tapped, with time for its press animation's delayed callback.
    void tapButton(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(HeadlessHost::isShown(node));
        host().tapNode(node);
        stepSeconds(0.15);
    }

    // The prompt up now: its text, or "" when no panel is up.
    std::string prompt() {
        engine::Label* text = layer->getLoading().getText();
        return text && layer->getLoading().getLayer() ? text->getString() : std::string();
    }
    bool startShown() {
        return layer->getLoading().getButton() && HeadlessHost::isShown(layer->getLoading().getButton());
    }
    // Steps until the prompt is up and has slid all the way in, readable (prompts after a kill
    // come with the next frame; taps during the slide-in are not taken).
    bool waitForPrompt(int n, double maxSeconds = 2) {
        return stepUntil(
            [&] { return prompt() == BattleTips::tutorialPrompt(n) && layer->getLoading().hasSettled(); }, maxSeconds);
    }
    // Steps until the first lesson holds a footman near the right edge.
    bool waitForHold() {
        return stepUntil(
            [&] {
                return footman() && footman()->isPaused() && layer->getTutorial().isTutorialWaitingForTap() &&
                       layer->getLoading().hasSettled();
            },
            40);
    }
    // Steps until the footman walks fully onto the screen.
    bool waitForFootmanOnScreen() {
        return stepUntil(
            [&] {
                return footman() &&
                       layer->getBoundingBoxToNodeSpace(layer->getState().battlefield, footman(), layer).getMaxX() <
                           0.95f * w();
            },
            10);
    }
    // Taps on the footman every half second until he falls; false when he outlives the taps.
    bool shootFootmanDown(int maxTaps = 20) {
        for (int i = 0; i < maxTaps && footman(); ++i) {
            tapLayer(centre(footman()));
            stepSeconds(0.5);
        }
        return !footman();
    }
    int fireheadsOnDisk() { return store().getIntegerForKey("attack_count_2"); }

    // Plays the tutorial up to the farewell panel, checking each prompt with its START as it
    // comes.
    void playToFarewell() {
        ASSERT_TRUE(waitForHold());
        EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(1));
        EXPECT_FALSE(startShown());
        tapLayer(centre(footman()));
        ASSERT_TRUE(shootFootmanDown());
        ASSERT_TRUE(waitForPrompt(3));
        EXPECT_FALSE(startShown());
        tapButton(layer->getHud().arrowIconOfKind(kFirehead));
        ASSERT_TRUE(waitForPrompt(4));
        EXPECT_FALSE(startShown());
        ASSERT_TRUE(waitForFootmanOnScreen());
        ASSERT_TRUE(shootFootmanDown());
        ASSERT_TRUE(waitForPrompt(5));
        EXPECT_FALSE(startShown());
        tapButton(layer->getHud().arrowIconOfKind(kFirehead));
        ASSERT_TRUE(waitForPrompt(6));
        EXPECT_FALSE(startShown());
        tapButton(layer->getHud().getLockButton());
        ASSERT_TRUE(waitForFootmanOnScreen());
        ASSERT_TRUE(shootFootmanDown());
        ASSERT_TRUE(waitForPrompt(7));
        // The farewell's START rises after two seconds, as on every panel.
        stepSeconds(2.2);
        EXPECT_TRUE(startShown());
    }

    GamePlayLayer* layer = nullptr;
};

TEST_F(TutorialTest, TheGreetingHasStartAndTheFirstFootmanIsHeldAtTheRightWithThePointer) {
    openTutorial();
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(0));
    EXPECT_TRUE(startShown());
    EXPECT_FALSE(HeadlessHost::isShown(layer->getTutorial().getHelpArrow()));
    session->pressStart();
    ASSERT_TRUE(waitForHold());
    EXPECT_EQ(log.count("Is tutorial::1,Loading Enable::0"), 1u);
    EnemyLayer* unit = footman();
    EXPECT_LT(leftEdge(unit), 0.8f * w());
    EXPECT_GT(leftEdge(unit), 0.75f * w());
    EXPECT_TRUE(layer->getTutorial().getTutorialMayFire());
    EXPECT_TRUE(HeadlessHost::isShown(layer->getTutorial().getHelpArrow()));
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(1));
    EXPECT_FALSE(startShown());
    // Held: a second later he stands where he was.
    const float heldAt = leftEdge(unit);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(leftEdge(unit), heldAt);
    // The back key does nothing in the tutorial: no quit popup, nothing paused.
    host().pressBack();
    step();
    EXPECT_EQ(layer->getEnd().getQuitPopUp(), nullptr);
    EXPECT_FALSE(host().director().getScheduler().isTargetPaused(layer));
}

TEST_F(TutorialTest, WhileTheTapIsAwaitedOnlyATapInTheAimZoneResumesTheFootmanAndFires) {
    startTutorial();
    ASSERT_TRUE(waitForHold());
    // Below the aim zone (it starts at half the height): nothing.
    tapLayer(engine::Vec2(0.8f * w(), 0.45f * h()));
    stepSeconds(0.5);
    EXPECT_TRUE(layer->getTutorial().isTutorialWaitingForTap());
    EXPECT_TRUE(layer->getState().arrows.get()->empty());
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(1));

    const float heldAt = leftEdge(footman());
    tapLayer(centre(footman()));
    stepSeconds(0.3);
    EXPECT_FALSE(layer->getTutorial().isTutorialWaitingForTap());
    EXPECT_FALSE(HeadlessHost::isShown(layer->getTutorial().getHelpArrow()));
    EXPECT_EQ(layer->getLoading().getLayer(), nullptr);
    EXPECT_LT(leftEdge(footman()), heldAt);
    EXPECT_EQ(log.count("Fire arrow :: After loop"), 1u);
}

// A prompt is read before it is answered: a tap on the held footman while the prompt still slides
// in neither takes the prompt away nor throws a spear; the same tap once it has settled does both.
TEST_F(TutorialTest, ATapWhileThePromptSlidesInIsNotTakenAndOneAfterItSettlesIs) {
    startTutorial();
    ASSERT_TRUE(stepUntil(
        [&] { return footman() && footman()->isPaused() && layer->getTutorial().isTutorialWaitingForTap(); }, 40));
    ASSERT_NE(layer->getLoading().getLayer(), nullptr);
    ASSERT_FALSE(layer->getLoading().hasSettled()) << "the prompt comes with the hold and slides in";
    const float heldAt = leftEdge(footman());
    tapLayer(centre(footman()));
    step();
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(1));
    EXPECT_TRUE(layer->getTutorial().isTutorialWaitingForTap());
    EXPECT_TRUE(layer->getState().arrows.get()->empty());
    EXPECT_EQ(log.count("Fire arrow :: After loop"), 0u);

    ASSERT_TRUE(waitForHold());
    EXPECT_FLOAT_EQ(leftEdge(footman()), heldAt);
    tapLayer(centre(footman()));
    stepSeconds(0.3);
    EXPECT_EQ(layer->getLoading().getLayer(), nullptr);
    EXPECT_FALSE(layer->getTutorial().isTutorialWaitingForTap());
    EXPECT_LT(leftEdge(footman()), heldAt);
    EXPECT_EQ(log.count("Fire arrow :: After loop"), 1u);
}

TEST_F(TutorialTest, AFootmanThatComesTooCloseIsTakenBackAndTheNextMustBeHeldAndTappedBeforeAShot) {
    startTutorial();
    ASSERT_TRUE(waitForHold());
    // A tap in the aim zone above the footman: he walks on and the spear flies over him.
    tapLayer(engine::Vec2(0.7f * w(), 0.8f * h()));
    stepSeconds(0.1);
    ASSERT_FALSE(layer->getTutorial().isTutorialWaitingForTap());
    EnemyLayer* first = footman();
    ASSERT_NE(first, nullptr);
    // He fades off where he stands before the prompt says why.
    ASSERT_TRUE(stepUntil([&] { return !layer->getState().enemies.get()->containsObject(first); }, 30));
    EXPECT_NE(first->getParent(), nullptr) << "gone without being seen to go";
    EXPECT_NE(prompt(), BattleTips::tutorialPrompt(2));
    ASSERT_TRUE(stepUntil([&] { return prompt() == BattleTips::tutorialPrompt(2); }, 2));
    EXPECT_FALSE(startShown());
    EXPECT_TRUE(layer->getTutorial().isTutorialPromptShown());
    // Taken back, not killed; a new footman of second 1 comes from the right.
    EXPECT_EQ(layer->getState().killedCount, 0);
    EXPECT_EQ(layer->getState().battleGold, 0);
    EXPECT_EQ(layer->getState().enemies.get()->count(), 1u);
    EXPECT_NE(footman(), first);
    EXPECT_GT(leftEdge(footman()), 0.9f * w());
    EXPECT_EQ(layer->getState().spawnedCount, 2);
    EXPECT_LE(layer->getState().elapsedSeconds, 2) << "the spawn clock restarted when he was taken back";
    EXPECT_FALSE(layer->getTutorial().getTutorialMayFire());

    // Until the new footman is held and tapped, taps fire nothing.
    const size_t shotsBefore = log.count("Fire arrow :: After loop");
    for (int i = 0; i < 6; ++i) {
        tapLayer(engine::Vec2(0.8f * w(), 0.6f * h()));
        stepSeconds(0.5);
    }
    EXPECT_EQ(log.count("Fire arrow :: After loop"), shotsBefore);
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(2));

    ASSERT_TRUE(waitForHold());
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(1));
    EXPECT_FALSE(layer->getTutorial().isTutorialPromptShown());
    // The pointer bobs again from its own place, once (not a second bob on top of the first).
    engine::Sprite* pointer = layer->getTutorial().getHelpArrow();
    EXPECT_TRUE(HeadlessHost::isShown(pointer));
    EXPECT_EQ(pointer->numberOfRunningActions(), 2u);
    // Somewhere on its one bob from its place below the HUD's band towards the footman.
    EXPECT_GE(pointer->getPositionX(), 0.77f * w() - 1);
    EXPECT_LE(pointer->getPositionX(), 0.82f * w() + 1);
    EXPECT_LE(pointer->getPositionY(), 0.76f * h() + 1);
    EXPECT_GE(pointer->getPositionY(), 0.71f * h() - 1);
    tapLayer(centre(footman()));
    stepSeconds(0.3);
    EXPECT_EQ(log.count("Fire arrow :: After loop"), shotsBefore + 1);
}

TEST_F(TutorialTest, TheFirstKillHandsOutTenFireheadsCreditsTheLootButNoDailyKillAndPointsAtTheIcon) {
    startTutorial();
    ASSERT_TRUE(waitForHold());
    EXPECT_EQ(layer->getHud().arrowIconOfKind(kFirehead), nullptr);
    tapLayer(centre(footman()));
    ASSERT_TRUE(shootFootmanDown());
    EXPECT_EQ(layer->getTutorial().getTutorialStep(), 2);
    EXPECT_TRUE(layer->getTutorial().isTutorialWaitingForTap());
    EXPECT_EQ(layer->getState().killedCount, 1);
    EXPECT_EQ(layer->getState().battleGold, 150);
    EXPECT_EQ(layer->getState().battleGems, 15);
    EXPECT_EQ(store().getIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY"), 0);
    EXPECT_EQ(store().getDoubleForKey("ENEMY_KILL_TIME"), 0.0);

    EXPECT_EQ(fireheadsOnDisk(), 10);
    ArrowIconMenuItemImage* icon = layer->getHud().arrowIconOfKind(kFirehead);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(HeadlessHost::isShown(icon));
    EXPECT_EQ(icon->getNumberOfRemainingArrows(), 10);
    // The pointer turned round, down at the footer beside the icon.
    engine::Sprite* pointer = layer->getTutorial().getHelpArrow();
    EXPECT_TRUE(HeadlessHost::isShown(pointer));
    EXPECT_FLOAT_EQ(pointer->getRotation(), 180);
    EXPECT_LT(pointer->getPositionY(), 0.1f * h());
    ASSERT_TRUE(waitForPrompt(3));
    EXPECT_EQ(prompt().front(), ' ');
    EXPECT_FALSE(startShown());
    // No footman to tap at: the field stays empty and taps fire nothing.
    tapLayer(engine::Vec2(0.8f * w(), 0.6f * h()));
    stepSeconds(0.5);
    EXPECT_TRUE(layer->getState().arrows.get()->empty());
}

TEST_F(TutorialTest, TheFireheadLessonSelectsWithoutTheLockAndSendsAFootmanToTryItOn) {
    startTutorial();
    ASSERT_TRUE(waitForHold());
    tapLayer(centre(footman()));
    ASSERT_TRUE(shootFootmanDown());
    ASSERT_TRUE(waitForPrompt(3));

    tapButton(layer->getHud().arrowIconOfKind(kFirehead));
    EXPECT_EQ(log.count("HELP COUNTER::2,,,1"), 1u);
    EXPECT_EQ(log.count("HELP COUNTER::2"), 1u);
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(4));
    EXPECT_TRUE(layer->getTutorial().isTutorialPromptShown());
    EXPECT_FALSE(layer->getTutorial().isTutorialWaitingForTap());
    EXPECT_FALSE(HeadlessHost::isShown(layer->getTutorial().getHelpArrow()));
    EXPECT_EQ(layer->getState().selectedArrowType, kFirehead);
    EXPECT_FALSE(HeadlessHost::isShown(layer->getHud().getLockButton()));
    EXPECT_EQ(layer->getState().enemies.get()->count(), 1u);

    // This footman is not held: the first shot is the Firehead and takes the prompt away.
    ASSERT_TRUE(waitForFootmanOnScreen());
    EXPECT_FALSE(footman()->isPaused());
    tapLayer(centre(footman()));
    step();
    EXPECT_EQ(layer->getLoading().getLayer(), nullptr);
    EXPECT_FALSE(layer->getTutorial().isTutorialPromptShown());
    EXPECT_EQ(fireheadsOnDisk(), 9);
    EXPECT_EQ(layer->getState().selectedArrowType, 5);
    ASSERT_TRUE(shootFootmanDown());
    EXPECT_EQ(layer->getTutorial().getTutorialStep(), 3);
    EXPECT_TRUE(HeadlessHost::isShown(layer->getTutorial().getHelpArrow()));
    ASSERT_TRUE(waitForPrompt(5));
    EXPECT_FALSE(startShown());
}

TEST_F(TutorialTest, FireheadsAllSpentElsewhereComeBackForTheLockLesson) {
    startTutorial();
    ASSERT_TRUE(waitForHold());
    tapLayer(centre(footman()));
    ASSERT_TRUE(shootFootmanDown());
    ASSERT_TRUE(waitForPrompt(3));
    tapButton(layer->getHud().arrowIconOfKind(kFirehead));
    // The next prompt is read before the throws (a tap while it slides in is not taken).
    ASSERT_TRUE(waitForPrompt(4));
    // Every Firehead thrown over the footman's head, each selected again after its shot.
    const engine::Vec2 sky(0.7f * w(), 0.84f * h());
    for (int i = 0; i < 10; ++i) {
        if (i > 0) {
            tapButton(layer->getHud().arrowIconOfKind(kFirehead));
        }
        ASSERT_EQ(layer->getState().selectedArrowType, kFirehead) << "shot " << i;
        tapLayer(sky);
        stepSeconds(0.5);
    }
    EXPECT_EQ(fireheadsOnDisk(), 0);
    EXPECT_FALSE(HeadlessHost::isShown(layer->getHud().arrowIconOfKind(kFirehead)));
    ASSERT_TRUE(stepUntil([&] { return footman() && leftEdge(footman()) < 0.9f * w(); }, 10));
    ASSERT_TRUE(shootFootmanDown());

    ASSERT_TRUE(waitForPrompt(5));
    EXPECT_EQ(fireheadsOnDisk(), 10);
    ArrowIconMenuItemImage* icon = layer->getHud().arrowIconOfKind(kFirehead);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(HeadlessHost::isShown(icon));
    EXPECT_EQ(icon->getNumberOfRemainingArrows(), 10);
    tapButton(icon);
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(6));
    EXPECT_TRUE(HeadlessHost::isShown(layer->getHud().getLockButton()));
}

TEST_F(TutorialTest, TheLockLessonPointsAtTheLockAndItsTapSendsTheLastFootman) {
    startTutorial();
    ASSERT_TRUE(waitForHold());
    tapLayer(centre(footman()));
    ASSERT_TRUE(shootFootmanDown());
    tapButton(layer->getHud().arrowIconOfKind(kFirehead));
    ASSERT_TRUE(waitForFootmanOnScreen());
    ASSERT_TRUE(shootFootmanDown());
    ASSERT_TRUE(waitForPrompt(5));

    // The Firehead again: now the lock shows, and the pointer moves over to it.
    tapButton(layer->getHud().arrowIconOfKind(kFirehead));
    EXPECT_EQ(prompt(), BattleTips::tutorialPrompt(6));
    EXPECT_TRUE(layer->getTutorial().isTutorialWaitingForTap());
    EXPECT_EQ(layer->getState().selectedArrowType, kFirehead);
    CustomMenuItemImage* lock = layer->getHud().getLockButton();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(HeadlessHost::isShown(lock));
    engine::Sprite* pointer = layer->getTutorial().getHelpArrow();
    EXPECT_TRUE(HeadlessHost::isShown(pointer));
    EXPECT_NEAR(pointer->getPositionX(), 0.3f * w(), 0.06f * w());
    EXPECT_TRUE(layer->getState().enemies.get()->empty());

    tapButton(lock);
    EXPECT_TRUE(layer->getShots().isArrowLocked());
    EXPECT_FALSE(layer->getTutorial().isTutorialWaitingForTap());
    EXPECT_FALSE(HeadlessHost::isShown(pointer));
    EXPECT_EQ(layer->getLoading().getLayer(), nullptr);
    EXPECT_EQ(layer->getState().enemies.get()->count(), 1u);
    EXPECT_EQ(layer->getState().elapsedSeconds, 1);

    // Locked: every shot is a Firehead until the footman falls.
    ASSERT_TRUE(waitForFootmanOnScreen());
    const int before = fireheadsOnDisk();
    tapLayer(centre(footman()));
    stepSeconds(0.5);
    tapLayer(centre(footman()));
    stepSeconds(0.5);
    EXPECT_EQ(fireheadsOnDisk(), before - 2);
    EXPECT_EQ(layer->getState().selectedArrowType, kFirehead);
    ASSERT_TRUE(shootFootmanDown());
    EXPECT_EQ(layer->getTutorial().getTutorialStep(), 4);
    // The lesson's Fireheads go back; the footer and the battle's touches are gone.
    EXPECT_EQ(fireheadsOnDisk(), 0);
    EXPECT_FALSE(HeadlessHost::isShown(layer->getHud().getArrowIconMenu()));
    EXPECT_FALSE(HeadlessHost::isShown(lock));
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->getTutorial().isTutorialPromptShown());
    ASSERT_TRUE(waitForPrompt(7));
    EXPECT_FALSE(HeadlessHost::isShown(pointer));
}

TEST_F(TutorialTest, TheFarewellStartEndsTheTutorialForGoodOnTheHomeScreen) {
    startTutorial();
    const int goldBefore = store().getIntegerForKey("total_gold");
    const int gemsBefore = store().getIntegerForKey("total_gems");
    playToFarewell();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_FALSE(store().getBoolForKey("is_tutorial_show", true));

    tapButton(layer->getLoading().getButton());
    step();
    EXPECT_EQ(SceneDump::screenClass(host().director()), "HomeLayer");
    EXPECT_FALSE(gameSession().isTutorial);
    EXPECT_TRUE(gameSession().audio.isMusicStarted());
    EXPECT_EQ(analyticsValues("HELP_ANALYTICS"), std::vector<std::string>{"HELP_END"});
    const auto& calls = host().audio().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "playBackgroundMusic Tavrok_Menu_Loop.mp3 loop=1"), calls.end());
    // Nothing of the battle is banked: the tutorial ends without a result.
    EXPECT_EQ(store().getIntegerForKey("total_gold"), goldBefore);
    EXPECT_EQ(store().getIntegerForKey("total_gems"), gemsBefore);

    // On disk, flushed: a second store on the same file reads it.
    {
        auto onDisk = engine::SqliteKeyValueStore::open(assets.path("profile.sqlite"));
        ASSERT_NE(onDisk, nullptr);
        EXPECT_TRUE(onDisk->getBoolForKey("is_tutorial_show", false));
    }

    // The next launch on this profile goes from the splash to the home screen.
    session.reset();
    HeadlessOptions relaunch;
    relaunch.profilePath = assets.path("profile.sqlite");
    relaunch.extraAssetDirs = {assets.root.string()};
    relaunch.clockSeconds = 1000100;
    HeadlessHost again(relaunch);
    again.launchGame();
    again.advanceSeconds(17.5);
    EXPECT_EQ(SceneDump::screenClass(again.director()), "HomeLayer");
    EXPECT_FALSE(again.session().isTutorial);
}

} // namespace
