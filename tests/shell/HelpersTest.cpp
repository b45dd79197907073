/*
 * Checks the shell's small helpers one by one: random numbers, text and file reading, sound calls,
 * node animations, hit rectangles and label factories. The random and string helpers run as plain
 * tests, while the rest use ShellFixture for its screen, assets, log and recording audio engine.
 * Animation tests move time with step(), at 60 frames a second, and compare positions at chosen
 * frame counts, so a changed duration or delay in a helper shifts the numbers expected here.
 */
#include "game/shell/GameAudio.h"
#include "game/shell/HitRects.h"
#include "game/shell/Labels.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/RandomSource.h"
#include "game/shell/TextHelpers.h"
#include "tests/shell/ShellFixture.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/widgets/Label.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

using engine::Node;
using engine::RecordingAudioEngine;
using engine::Rect;
using engine::Vec2;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using HelpersTest = ShellFixture;

// Compares with a tolerance because the positions come out of floating-point interpolation; the
// text names the case in a failure.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST(RandomSourceTest, RandomNumbersStayBelowTheExclusiveUpperBoundAndCoverTheRange) {
    RandomSource random;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive, so 10 to 20 has ten possible values. Missing one in 2000
        // draws is practically impossible, and a new source repeats its sequence, so the outcome
        // is the same on every run.
        int n = random.numberBetween(10, 20);
        ASSERT_GE(n, 10);
        ASSERT_LT(n, 20);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 10u);
    // Ranges wider than half the int range do not overflow.
    for (int i = 0; i < 100; ++i) {
        // The range is 4000000000 wide, more than an int can hold, so its width has to be worked
        // out in a wider type.
        int n = random.numberBetween(-2000000000, 2000000000);
        ASSERT_GE(n, -2000000000);
        ASSERT_LT(n, 2000000000);
    }
}

// Every launch draws what the C library's lrand48 draws in a process that never seeds it (the
// state srand48(0x1234ABCD) sets), number for number.
TEST(RandomSourceTest, DrawsTheSequenceOfTheUnseededCLibrary) {
    RandomSource random;
    // lrand48 keeps one state for the whole process. Setting it here makes the comparison
    // independent of earlier draws.
    srand48(0x1234ABCD);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(random.next(), lrand48()) << "draw " << i;
    }
    for (int i = 0; i < 100; ++i) {
        // Each call uses up exactly one draw and takes its remainder by the width, added to the
        // lower bound. A second draw inside numberBetween would put the two sequences out of step.
        ASSERT_EQ(random.numberBetween(10, 20), 10 + lrand48() % 10) << "draw " << i;
    }
    RandomSource again;
    srand48(0x1234ABCD);
    EXPECT_EQ(again.next(), lrand48()) << "a new source starts the sequence over";
}

TEST(TextHelpersTest, SplitStringReadsPiecesAsLines) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // A separator ends a piece and does not open a new one, as with std::getline: "a,b," gives two
    // pieces, "," gives one empty piece and an empty text gives none. Empty pieces at the start or
    // in the middle are kept.
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"", {}}, {",", {""}},
        {"abc", {"abc"}},         {",,", {"", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextHelpers::splitString(c.text, ','), c.pieces) << '"' << c.text << '"';
    }
}

TEST(TextHelpersTest, LeadingIntegerReadsLikeAtoiAndSaturates) {
    struct Case {
        std::string text;
        int value;
    };
    // Leading blanks and one sign are accepted, but digits must follow the sign directly, so "- 5"
    // gives 0. Values beyond either end stop at that end. The lowest int is written as a
    // subtraction because 2147483648 does not fit in an int.
    const Case cases[] = {{"250abc", 250},
                          {"abc", 0},
                          {"", 0},
                          {" \t-12x", -12},
                          {"+7", 7},
                          {"- 5", 0},
                          {"2147483647", 2147483647},
                          {"2147483648", 2147483647},
                          {"-2147483648", -2147483647 - 1},
                          {"-99999999999999999999", -2147483647 - 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(TextHelpers::leadingInteger(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST_F(HelpersTest, FileReaderSplitsAtLineFeedsAndKeepsCarriageReturns) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The explicit length of 7 puts the bytes after the NUL into the file as well; without it the
    // string would end at "b" and the case would prove nothing.
    const Case cases[] = {
        {"x\r\ny\n", {"x\r", "y"}},
        {"x\n\ny", {"x", "", "y"}},
        {"last line without feed", {"last line without feed"}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}}, // the text ends at a NUL byte
        {"", {}},
        {"\n", {""}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "reader_" + std::to_string(n++) + ".txt";
        assets.write(name, c.bytes);
        EXPECT_EQ(TextHelpers::readAssetLines(name), c.lines) << name;
    }
    // A missing asset gives an empty list, the same as an empty file; only the log line naming it
    // tells them apart.
    EXPECT_THAT(TextHelpers::readAssetLines("no_such_levels.txt"), IsEmpty());
    EXPECT_EQ(log.countContaining("no_such_levels.txt"), 1u);
}

TEST_F(HelpersTest, SoundCallsFollowTheSoundSetting) {
    assets.write("audio/loop_test.mp3", "ID3");
    assets.write("audio/click_test.mp3", "ID3");
    RecordingAudioEngine& audio = host->audio();
    GameAudio sounds;

    // With the setting at 0, playMusic neither reaches the engine nor marks the music as started.
    sounds.setSoundSetting(0);
    sounds.playEffect("click_test.mp3");
    sounds.playMusic("loop_test.mp3", true);
    EXPECT_FALSE(sounds.isMusicStarted());
    EXPECT_THAT(audio.calls(), IsEmpty());
    sounds.setMusicStarted(true); // a screen started music itself
    // The started mark alone is not enough to resume: the setting is still 0, so nothing reaches
    // the engine.
    sounds.resumeMusic();
    EXPECT_THAT(audio.calls(), IsEmpty());
    sounds.stopMusic(); // works whatever the setting
    EXPECT_FALSE(sounds.isMusicStarted());
    EXPECT_THAT(audio.calls(), ElementsAre("stopBackgroundMusic release=1"));

    audio.clearCalls();
    sounds.setSoundSetting(1);
    sounds.playEffect("click_test.mp3");
    sounds.playMusic("loop_test.mp3", true);
    EXPECT_TRUE(sounds.isMusicStarted());
    sounds.pauseMusic();
    sounds.resumeMusic();
    sounds.unloadEffect("click_test.mp3");
    EXPECT_THAT(audio.calls(), ElementsAre("playEffect click_test.mp3 loop=0 id=1",
                                           "playBackgroundMusic loop_test.mp3 loop=1", "pauseBackgroundMusic",
                                           "resumeBackgroundMusic", "unloadEffect click_test.mp3"));
    EXPECT_EQ(audio.musicState(), RecordingAudioEngine::MusicState::Playing);

    // Only 1 means "on" for playing; anything but 0 allows resuming.
    audio.clearCalls();
    sounds.setSoundSetting(2);
    sounds.playEffect("click_test.mp3");
    sounds.resumeMusic();
    EXPECT_THAT(audio.calls(), ElementsAre("resumeBackgroundMusic"));
}

TEST_F(HelpersTest, BounceSlidesInAndOvershootsOnceInItsDirection) {
    struct Case {
        const char* direction;
        Vec2 overshoot; // fraction of the visible size
    };
    // The overshoot is a tenth of the visible size along one axis. UP goes towards smaller y and
    // DOWN towards larger y, so the signs matter when a direction is chosen.
    const Case cases[] = {
        {"LEFT", {-0.1f, 0}}, {"RIGHT", {0.1f, 0}}, {"UP", {0, -0.1f}}, {"DOWN", {0, 0.1f}}};
    const engine::Size visible = host->director().getVisibleSize();
    const Vec2 target(300, 200);
    for (const Case& c : cases) {
        log.clear();
        Node* node = Node::create();
        node->setPosition(-500, -500);
        screen->addChild(node);
        // 0.5 is the slide time and 0.25 the delay, in seconds. The delay lasts 15 frames and the
        // slide 30, so the node is still in place after 14 frames and at the target after 45; 12
        // more take it past the target and another 12 bring it back.
        NodeAnimations::buttonBounceAnimation(node, target, c.direction, 0.5f, 0.25f);
        std::string lower(c.direction);
        // The helper logs the direction in lower case. The cast to unsigned char is needed because
        // tolower is undefined for negative values.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(log.count(lower), 1u) << c.direction;

        const Vec2 over = target + Vec2(c.overshoot.x * visible.width, c.overshoot.y * visible.height);
        step(14); // within the delay
        expectNear(node->getPosition(), Vec2(-500, -500), c.direction);
        step(31);
        expectNear(node->getPosition(), target, c.direction);
        step(12);
        expectNear(node->getPosition(), over, c.direction);
        step(12);
        expectNear(node->getPosition(), target, c.direction);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(HelpersTest, BounceWithAnUnknownDirectionDoesNothingAtAll) {
    // Directions are matched exactly, case included. Anything else starts no action and writes no
    // log line, so a misspelt direction leaves the node where it was.
    for (const char* direction : {"left", "Up", "", "DIAGONAL"}) {
        Node* node = Node::create();
        screen->addChild(node);
        log.clear();
        NodeAnimations::buttonBounceAnimation(node, Vec2(10, 10), direction, 0.5f, 0);
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << direction;
        EXPECT_THAT(log.all(), IsEmpty()) << direction;
    }
}

TEST_F(HelpersTest, PopupSwellBezierDriftAndWobbleComeBackToWhereTheyStarted) {
    Node* popup = Node::create();
    Node* button = Node::create();
    Node* spear = Node::create();
    for (Node* n : {popup, button, spear})
        screen->addChild(n);
    button->setPosition(100, 100);
    // This scale is only there to be overwritten: the popup is set to 1.0 before it swells,
    // whatever it had before.
    popup->setScale(0.3f);

    NodeAnimations::openPopupAnimation(popup);
    NodeAnimations::buttonBezierAnimation(1.0f, button);
    NodeAnimations::rotateScaleAnimation(spear);

    step(6); // 0.1 s: swelling from 1.0 (set at once) towards 1.1 over 0.14 s
    EXPECT_NEAR(popup->getScale(), 1.0f + 0.1f * 0.1f / 0.14f, 1e-3);
    step(6); // 0.2 s: settling back over 0.07 s
    // The swelling ends at 0.14 s, so at 0.2 s the settling is 0.06 s into its 0.07 s and the
    // scale is about 1.014. The whole animation takes 0.21 s, which the 13th frame passes.
    EXPECT_NEAR(popup->getScale(), 1.1f - 0.1f * 0.06f / 0.07f, 1e-3);
    step(1);
    EXPECT_NEAR(popup->getScale(), 1.0f, 1e-4);
    EXPECT_EQ(popup->numberOfRunningActions(), 0u);

    // 6 + 6 + 1 + 47 frames make 60, one second since the animations began.
    step(47); // 1 s in: the drift has reached its end point, the wobble its extreme
    expectNear(button->getPosition(), Vec2(120, 110), "drift end");
    EXPECT_NEAR(spear->getRotation(), 5, 1e-3);
    EXPECT_NEAR(spear->getScaleX(), 0.95f, 1e-4);
    step(60); // 2 s in: all back home
    expectNear(button->getPosition(), Vec2(100, 100), "drift back");
    EXPECT_NEAR(spear->getRotation(), 0, 1e-3);
    EXPECT_NEAR(spear->getScaleX(), 1.0f, 1e-4);
    // The wobble is still running after a full cycle, unlike the popup's animation, which ended by
    // itself.
    EXPECT_EQ(spear->numberOfRunningActions(), 2u);
}

TEST_F(HelpersTest, PausingATreeFreezesEveryDescendantUntilResumed) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    screen->addChild(root);
    root->addChild(child);
    child->addChild(grandchild);
    int ticks = 0;
    for (Node* n : {root, child, grandchild}) {
        n->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.0f, Vec2(60, 0))));
    }
    // An interval of 0 calls back on every frame, so ticks counts the frames in which the
    // grandchild's scheduler was live.
    host->director().getScheduler().schedule(
        grandchild, 7, [&ticks](float) { ++ticks; }, 0, engine::kRepeatForever, 0, false);

    NodeAnimations::pauseActionsAndSchedulers(root);
    step(10);
    for (Node* n : {root, child, grandchild})
        EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(ticks, 0);

    NodeAnimations::resumeActionsAndSchedulers(root);
    step(10);
    // 60 points a second for 10 frames is 10 points. Each node moves relative to its parent, so
    // all three read 10, and the frames spent paused are not made up for.
    for (Node* n : {root, child, grandchild})
        EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    EXPECT_EQ(ticks, 10);
}

TEST_F(HelpersTest, RectanglesForHitTests) {
    Node* node = Node::create();
    node->setContentSize(engine::Size(40, 20));
    node->setPosition(100, 50);
    node->setScale(3); // ignored
    // The rectangle is centred on the position: 100 - 20 and 50 - 10 give the corner (80, 40).
    // With the scale applied it would be 120 wide.
    EXPECT_EQ(HitRects::getRect(node), Rect(80, 40, 40, 20));

    const Rect r(10, 20, 100, 50);
    EXPECT_EQ(HitRects::resizeRect(r, 0, 0), r);
    // The factors are fractions of the size, shared between both sides. 0.2 of 100 adds 20 to the
    // width and moves the left edge from 10 to 0; 0.4 of 50 adds 20 to the height and moves the
    // lower edge from 20 to 10.
    const Rect grown = HitRects::resizeRect(r, 0.2f, 0.4f);
    EXPECT_NEAR(grown.origin.x, 0, 1e-4);
    EXPECT_NEAR(grown.origin.y, 10, 1e-4);
    EXPECT_NEAR(grown.size.width, 120, 1e-4);
    EXPECT_NEAR(grown.size.height, 70, 1e-4);
    // A factor of -1 takes away the whole size and leaves an empty rectangle at the old centre,
    // (60, 45).
    const Rect collapsed = HitRects::resizeRect(r, -1, -1);
    EXPECT_FLOAT_EQ(collapsed.size.width, 0);
    EXPECT_FLOAT_EQ(collapsed.size.height, 0);
    EXPECT_FLOAT_EQ(collapsed.getMidX(), r.getMidX());
    EXPECT_FLOAT_EQ(collapsed.getMidY(), r.getMidY());
}

TEST_F(HelpersTest, GetRectAddsTheVisibleOrigin) {
    host->director().getOpenGLView().setFrameSize(1136, 700); // the taller frame crops the sides
    const Vec2 origin = host->director().getVisibleOrigin();
    // With an origin of 0 the sums below would hold even if the origin were never added, so the
    // test stops here in that case.
    ASSERT_GT(origin.x, 0);
    Node* node = Node::create();
    node->setContentSize(engine::Size(10, 10));
    node->setPosition(50, 50);
    const Rect rect = HitRects::getRect(node);
    EXPECT_FLOAT_EQ(rect.origin.x, 45 + origin.x);
    EXPECT_FLOAT_EQ(rect.origin.y, 45 + origin.y);
}

TEST_F(HelpersTest, RemovalCallbackStopsTheNodesActions) {
    Node* spark = Node::create();
    screen->addChild(spark);
    spark->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.0f, Vec2(60, 0))));
    // Keeps the node alive after its parent lets go of it, so that it can still be examined; the
    // release below balances this.
    spark->retain();
    NodeAnimations::removeNodeFromParentWithCleanUp(spark);
    EXPECT_EQ(spark->getParent(), nullptr);
    EXPECT_EQ(spark->numberOfRunningActions(), 0u);
    spark->release();
    // A null node is accepted and ignored; getting past this call is the check.
    NodeAnimations::removeNodeFromParentWithCleanUp(nullptr);
}

TEST_F(HelpersTest, LabelFactoriesSetColourShadowAndStroke) {
    engine::Label* plain = Labels::make("Okay", "GROBOLD.ttf", 32, Vec2(5, 6), engine::Color3B(1, 2, 3), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getString(), "Okay");
    EXPECT_EQ(plain->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(plain->getPosition(), Vec2(5, 6));
    EXPECT_FALSE(plain->isShadowEnabled());
    // The factories hand back a label that is in no tree yet, so the caller has to add it to a
    // node.
    EXPECT_EQ(plain->getParent(), nullptr);

    // 2.5 is the outline width, followed by the text colour, the outline colour and the shadow
    // switch.
    engine::Label* stroked = Labels::makeWithStroke("START", "GROBOLD.ttf", 24, Vec2(1, 1), 2.5f,
                                                    engine::Color3B(255, 198, 0), engine::Color3B(0, 0, 0), true);
    ASSERT_NE(stroked, nullptr);
    EXPECT_EQ(stroked->getColor(), engine::Color3B(255, 198, 0));
    EXPECT_TRUE(stroked->isShadowEnabled());
    // Offset, opacity and blur of the shadow are not arguments; the factory sets them itself when
    // the switch is on.
    EXPECT_EQ(stroked->getTextPaint().shadowOffset, Vec2(3, 3));
    EXPECT_EQ(stroked->getTextPaint().shadowOpacity, 255);
    EXPECT_FLOAT_EQ(stroked->getTextPaint().shadowBlur, 1.0f);
    EXPECT_FLOAT_EQ(stroked->getTextStyle().outlineWidth, 2.5f);
    EXPECT_EQ(stroked->getTextPaint().outlineColor, engine::Color3B(0, 0, 0));
}

} // namespace
