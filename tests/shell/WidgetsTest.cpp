/*
 * Exercises the shell's buttons, progress bar, skeleton layer, clip layer and touch blocker in a
 * running scene. Touches go in through the dispatcher or the host, frames are stepped at 60 a
 * second, and a probe records the node passed to each callback. Since callbacks are delayed, tests
 * step up to the frame before one is due, check that nothing came, and then step once more. The
 * probe's reference count is checked at the end of each test, so callbacks have to be finished or
 * cancelled by then.
 */
#include "game/shell/NodeAnimations.h"
#include "tests/shell/ShellFixture.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/ClipLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/CustomSkeletonAnimation.h"
#include "game/shell/TouchDisableLayer.h"
#include "tests/engine/skeleton/SkeletonFixture.h"

#include <gmock/gmock.h>

#include <climits>

using engine::DrawCommandType;
using engine::Node;
using engine::Vec2;
using ::testing::ElementsAre;

namespace {

// Something the widgets call back, as a screen would be.
class Probe : public engine::Ref {
public:
    void onCall(Node* sender) { senders.push_back(sender); }
    std::vector<Node*> senders; // every callback's argument, in order
};

class WidgetsTest : public ShellFixture {
protected:
    // Runs before the base class takes the host down, so buttons may still be in the scene at this
    // point; they must not be holding a reference to the probe.
    ~WidgetsTest() override {
        EXPECT_EQ(probe.getReferenceCount(), 1u) << "a callback target was not released";
    }

    // The two pictures differ so that a swap can be seen. The scale is set before any press,
    // because a press remembers the scale it finds.
    CustomMenuItemImage* addButton(bool autoSelection, float scale = 1) {
        CustomMenuItemImage* button =
            CustomMenuItemImage::create("button.png", "cross.png", autoSelection, &probe, &Probe::onCall);
        button->setPosition(400, 300);
        button->setScale(scale);
        screen->addChild(engine::Menu::create({button}));
        return button;
    }

    // In world coordinates, which is what the touch dispatcher is given.
    Vec2 centreOf(const Node* node) const {
        engine::Rect box = HeadlessHost::worldBox(node);
        return Vec2(box.getMidX(), box.getMidY());
    }
    // Sends the start of a touch alone, so a test can run frames while the button is held. The
    // release must use the same id, as the id ties the two together.
    void press(const Node* node, int id = 90) {
        host->director().getTouchDispatcher().touchBegan(id, centreOf(node));
    }
    void release(const Node* node, int id = 90) {
        host->director().getTouchDispatcher().touchEnded(id, centreOf(node));
    }

    Probe probe; // lives on the stack: its count must come back to 1
};

TEST_F(WidgetsTest, ATapCallsBackATenthOfASecondLaterWithTheButton) {
    CustomMenuItemImage* button = addButton(true);
    host->tapNode(button);
    // A tenth of a second is 6 frames: nothing after the fifth, the callback on the sixth.
    step(5);
    EXPECT_TRUE(probe.senders.empty());
    EXPECT_TRUE(button->isCallbackPending());
    step(1);
    EXPECT_THAT(probe.senders, ElementsAre(button));
    EXPECT_FALSE(button->isCallbackPending());
}

TEST_F(WidgetsTest, RemovingTheButtonBeforeTheCallbackCancelsIt) {
    CustomMenuItemImage* button = addButton(true);
    host->tapNode(button);
    step(3);
    // Three of the six frames have passed, so the callback is still pending here. The 20 frames
    // that follow go well beyond its due time.
    button->removeFromParentAndCleanup(true);
    step(20);
    EXPECT_TRUE(probe.senders.empty());
}

TEST_F(WidgetsTest, ASecondTapWhileTheCallbackIsPendingIsIgnoredButStillAnimates) {
    CustomMenuItemImage* button = addButton(true, 0.8f);
    host->tapNode(button);
    step(2);
    // The second press and its release both fall within the six frames before the first callback.
    press(button);
    step(2);
    EXPECT_LT(button->getScaleX(), 0.8f); // the press animation plays
    release(button);
    // Long enough for the release animation and for a second callback, had one been scheduled.
    step(20);
    EXPECT_THAT(probe.senders, ElementsAre(button)); // one callback for two taps
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f);

    host->tapNode(button); // once the callback has come, the button works again
    step(6);
    EXPECT_THAT(probe.senders, ElementsAre(button, button));
}

TEST_F(WidgetsTest, PressShrinksToNineTenthsAndReleaseRestoresTheSavedScale) {
    CustomMenuItemImage* button = addButton(true, 0.8f);
    press(button);
    EXPECT_TRUE(button->isAnimationRunning());
    step(6);
    // 0.9 of the button's own scale, not of 1: 0.8 * 0.9 = 0.72.
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.72f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.72f);
    release(button);
    step(6);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f);
    EXPECT_FALSE(button->isAnimationRunning());

    // A press during the release animation neither shrinks again nor remembers a half scale.
    press(button, 91);
    step(6);
    release(button, 91);
    step(2);
    // Two frames into the release the scale lies between 0.72 and 0.8. If this press saved that
    // value as the one to restore, the button would end up smaller after quick taps.
    press(button, 92);
    step(3);
    release(button, 92);
    step(10);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f);
    EXPECT_FALSE(button->isAnimationRunning());
}

TEST_F(WidgetsTest, WithAutoSelectionOffOnlySetSelectedSwapsThePicture) {
    CustomMenuItemImage* manual = addButton(false);
    Node* normal = manual->getNormalImage();
    Node* selected = manual->getSelectedImage();
    // With auto-selection off a press leaves the pictures alone; the caller decides which one
    // shows.
    press(manual);
    step(1);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    release(manual);
    manual->setSelected(true);
    EXPECT_TRUE(selected->isVisible());
    // A whole tap, callback included, must not reset the picture the caller chose.
    host->tapNode(manual);
    step(10);
    EXPECT_TRUE(selected->isVisible()); // stays until told otherwise
    EXPECT_FALSE(normal->isVisible());
    manual->setSelected(false);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());

    CustomMenuItemImage* automatic = addButton(true);
    // Moved away from the first button, which stands where addButton puts them all, so the touches
    // below reach this one.
    automatic->setPosition(700, 300);
    automatic->setSelected(true); // ignored with auto-selection on
    EXPECT_FALSE(automatic->getSelectedImage()->isVisible());
    press(automatic, 93);
    // Here the swap happens within the touch call itself, with no frame in between.
    EXPECT_TRUE(automatic->getSelectedImage()->isVisible());
    release(automatic, 93);
    EXPECT_FALSE(automatic->getSelectedImage()->isVisible());
    // Lets the pending callback come before the destructor checks the probe's count.
    step(10);
}

TEST_F(WidgetsTest, ALabelIsAddedOnceAtTheButtonsCentre) {
    CustomMenuItemImage* button = addButton(true);
    button->addLabel("Okay", "GROBOLD.ttf", 30, engine::Color3B(255, 0, 0));
    engine::Label* label = button->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), button);
    EXPECT_EQ(label->getZOrder(), 1);
    EXPECT_EQ(label->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(label->getPosition(),
              Vec2(0.5f * button->getContentSize().width, 0.5f * button->getContentSize().height));

    // A second call is logged and otherwise ignored: the first label stays, with its text. Later
    // changes go through the setters below, which act on that same label.
    button->addLabel("Again", "GROBOLD.ttf", 30, engine::Color3B(0, 0, 255));
    EXPECT_EQ(log.count("Label already added"), 1u);
    EXPECT_EQ(button->getLabel(), label);
    EXPECT_EQ(button->getText(), "Okay");
    button->setText("Buy 300");
    button->setLabelStroke(engine::Color3B(0, 0, 0), 2);
    button->setLabelPosition(Vec2(5, 5));
    EXPECT_EQ(label->getString(), "Buy 300");
    EXPECT_FLOAT_EQ(label->getTextStyle().outlineWidth, 2);
    EXPECT_EQ(label->getPosition(), Vec2(5, 5));
}

TEST_F(WidgetsTest, ProgressTimerMapsTheCallersPercentOntoItsRange) {
    CustomProgressTimer* loader = CustomProgressTimer::create("loader.png", "loaderFill.png", 11, 89);
    ASSERT_NE(loader, nullptr);
    screen->addChild(loader);
    struct Case {
        float percent, shown;
    };
    // The shown value is 11 + percent * (89 - 11) / 100, so 25 gives 11 + 19.5 = 30.5. The getter
    // returns this mapped value, not the one the caller passed in.
    for (const Case& c : {Case{50, 50}, Case{0, 11}, Case{100, 89}, Case{25, 30.5f}}) {
        loader->setPercentage(c.percent);
        EXPECT_FLOAT_EQ(loader->getPercentage(), c.shown) << c.percent;
    }
    // The background is behind the bar, centred on it.
    ASSERT_EQ(loader->getChildrenCount(), 1u);
    // The bar is the parent and the background its child, so the negative z-order is what puts the
    // background behind.
    auto* background = dynamic_cast<engine::Sprite*>(loader->getChildren()[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTextureName(), "loader.png");
    EXPECT_EQ(background->getZOrder(), -1);
    EXPECT_EQ(background->getPosition(),
              Vec2(0.5f * loader->getContentSize().width, 0.5f * loader->getContentSize().height));
    EXPECT_EQ(loader->getSprite()->getTextureName(), "loaderFill.png");
}

TEST_F(WidgetsTest, ProgressCallbacksComeAtTheNextStepAndOnceAtTheEndOfARun) {
    // With a range of 0 to 100 the mapping changes nothing, so the percentages below can be read
    // directly.
    CustomProgressTimer* bar =
        CustomProgressTimer::create("health_bar_bg.png", "health_bar_green.png", 0, 100);
    screen->addChild(bar);

    bar->runProgressFromTo(1.0f, 0, 100); // no callback: it just animates
    step(30);
    EXPECT_NEAR(bar->getPercentage(), 50, 0.01);
    step(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);

    bar->setCallBackOnPercentageChanged(&probe, &Probe::onCall);
    // The callback does not come from inside the setter, so the caller can finish its own work
    // first; the next frame delivers it.
    bar->setPercentage(40);
    EXPECT_TRUE(probe.senders.empty());
    step(1);
    EXPECT_THAT(probe.senders, ElementsAre(bar));

    probe.senders.clear();
    // A run changes the percentage on many frames but calls back once, when it ends on frame 60.
    bar->runProgressFromTo(1.0f, 0, 100);
    step(59);
    EXPECT_TRUE(probe.senders.empty());
    step(1);
    EXPECT_THAT(probe.senders, ElementsAre(bar));
    // Half a second more, to show that the callback is not repeated after the run.
    step(30);
    EXPECT_EQ(probe.senders.size(), 1u);
}

TEST_F(WidgetsTest, SkeletonLayerCarriesItsNodeAndCallsBackAfterOnePlayThrough) {
    // The files must be in place before the skeleton is added. They go into a "skeleton" folder
    // because the fixture lists it as a search path, so the names below need no folder.
    assets.write("skeleton/fixture.json", skeletontest::kJson);
    assets.write("skeleton/fixture.atlas", skeletontest::kAtlas);

    // Without the opaque flag the layer is fully transparent; with it, as in the second one, it is
    // solid black.
    CustomSkeletonAnimation* plain = CustomSkeletonAnimation::create(false);
    EXPECT_EQ(plain->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(plain->getOpacity(), 0);
    CustomSkeletonAnimation* opaque =
        CustomSkeletonAnimation::createWithSize(engine::Size(200, 80), Vec2(5, 6), true, 2);
    EXPECT_EQ(opaque->getOpacity(), 255);
    EXPECT_EQ(opaque->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(opaque->getContentSize(), engine::Size(200, 80));
    EXPECT_EQ(opaque->getPosition(), Vec2(5, 6));
    EXPECT_FLOAT_EQ(opaque->getScale(), 2);

    screen->addChild(plain);
    plain->addSkeletonAnimationObj("fixture.json", "fixture.atlas");
    engine::SkeletonNode* skeleton = plain->getSkeletonAnimationObj();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_FALSE(skeleton->isEmpty());
    EXPECT_EQ(skeleton->getParent(), plain);
    // Half of the default width of 100, at the bottom edge.
    EXPECT_EQ(skeleton->getPosition(), Vec2(50, 0));

    // 0.5 s is 30 frames, so the callback is due on the thirtieth even though the animation goes
    // on.
    plain->setSkeletonAnimationWithCallFunction("attack", true, &probe, &Probe::onCall); // 0.5 s, looping
    EXPECT_EQ(skeleton->getCurrentAnimationName(), "attack");
    step(29);
    EXPECT_TRUE(probe.senders.empty());
    step(1);
    // The argument is the layer, not the skeleton node inside it.
    EXPECT_THAT(probe.senders, ElementsAre(plain));
    // Time for two more rounds of the loop.
    step(60);
    EXPECT_EQ(probe.senders.size(), 1u); // once, though the animation loops

    plain->setSkeletonPosition(Vec2(1, 2));
    plain->setSkeletonScale(0.5f);
    plain->setSkeletonAnimation("walk", false);
    EXPECT_EQ(skeleton->getPosition(), Vec2(1, 2));
    EXPECT_FLOAT_EQ(skeleton->getScale(), 0.5f);
    EXPECT_EQ(skeleton->getCurrentAnimationName(), "walk");
}

TEST_F(WidgetsTest, SkeletonFactoryStartsTheAnimationAtItsTimeScale) {
    assets.write("skeleton/fixture.json", skeletontest::kJson);
    assets.write("skeleton/fixture.atlas", skeletontest::kAtlas);
    // The node comes back already playing but without a parent, so the caller must add it to a
    // scene for it to be shown.
    engine::SkeletonNode* node = NodeAnimations::getSkeletonAnimationObject(
        "fixture.json", "fixture.atlas", "walk", 1.5f, Vec2(10, 20), engine::Size(30, 40), true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    EXPECT_EQ(node->getContentSize(), engine::Size(30, 40));
    EXPECT_FLOAT_EQ(node->getTimeScale(), 1.5f);
    EXPECT_EQ(node->getCurrentAnimationName(), "walk");
}

TEST_F(WidgetsTest, ClipLayerClipsItsDrawingToItsScreenRectangle) {
    ClipLayer* clip = ClipLayer::create();
    clip->setPosition(100, 100); // the rectangle does not follow the layer
    engine::Sprite* inside = engine::Sprite::create("button.png");
    clip->addChild(inside);
    screen->addChild(clip);

    // Drawing a frame fills the draw list that is searched below.
    step(1);
    const auto& commands = host->director().getDrawList().getCommands();
    // Both type and node are compared, as another node could push a clip of its own.
    auto push = std::find_if(commands.begin(), commands.end(), [&](const engine::DrawCommand& c) {
        return c.type == DrawCommandType::PushClip && c.node == clip;
    });
    ASSERT_NE(push, commands.end());
    // Never set: an empty clip rectangle, so nothing of the layer shows.
    EXPECT_EQ(push->clipRect, engine::Rect());
    // The search starts at the push, so a hit lies after it, and the comparison below puts it
    // before the pop. If the sprite were not drawn at all, this would be the end of the list and
    // that comparison would fail.
    auto sprite =
        std::find_if(push, commands.end(), [&](const engine::DrawCommand& c) { return c.node == inside; });
    auto pop = std::find_if(push, commands.end(), [&](const engine::DrawCommand& c) {
        return c.type == DrawCommandType::PopClip && c.node == clip;
    });
    ASSERT_NE(pop, commands.end());
    EXPECT_LT(sprite, pop);

    clip->setClipRect(engine::Rect(10, 20, 300, 40));
    step(1);
    // Looked up again after the step, because the iterators found above belong to the previous
    // frame's list.
    const auto& again = host->director().getDrawList().getCommands();
    auto clipCommand = std::find_if(again.begin(), again.end(), [&](const engine::DrawCommand& c) {
        return c.type == DrawCommandType::PushClip && c.node == clip;
    });
    ASSERT_NE(clipCommand, again.end());
    EXPECT_EQ(clipCommand->clipRect, engine::Rect(10, 20, 300, 40));

    // A hidden layer issues no commands at all, not even its push and pop.
    clip->setVisible(false);
    step(1);
    for (const auto& c : host->director().getDrawList().getCommands()) {
        EXPECT_NE(c.node, clip);
    }
}

TEST_F(WidgetsTest, TouchDisableLayerBlocksEverythingButALaterLowestPriorityMenu) {
    CustomMenuItemImage* ordinary = addButton(true);
    bool eagerTouched = false; // a handler asked before the menus
    struct Eager : engine::TouchDelegate {
        bool* touched;
        // Assigns and returns true in one go, so the handler notes the touch and also claims it.
        bool onTouchBegan(engine::Touch*) override { return *touched = true; }
    } eagerHandler;
    eagerHandler.touched = &eagerTouched;
    // Handlers with a lower priority number are asked first, so -1000 comes ahead of the ordinary
    // menus.
    host->director().getTouchDispatcher().addTargetedDelegate(&eagerHandler, -1000, false);

    TouchDisableLayer* blocker = TouchDisableLayer::create();
    EXPECT_EQ(blocker->getOpacity(), 0);
    screen->addChild(blocker);
    CustomMenuItemImage* later =
        CustomMenuItemImage::create("button.png", "button.png", true, &probe, &Probe::onCall);
    later->setPosition(700, 300);
    engine::Menu* topMenu = engine::Menu::create({later});
    // No number is lower than INT_MIN, so this menu cannot outrank the blocker by priority; being
    // added after it is what lets it through.
    topMenu->setTouchPriority(INT_MIN);
    screen->addChild(topMenu);

    host->tapNode(ordinary);
    step(10);
    EXPECT_TRUE(probe.senders.empty());
    // The blocker stopped even a handler that is asked before the menus.
    EXPECT_FALSE(eagerTouched);

    host->tapNode(later);
    step(10);
    EXPECT_THAT(probe.senders, ElementsAre(later));

    // With the blocker gone the ordinary button works again, although the eager handler now claims
    // the touch first; its claim does not keep the touch from the menu.
    blocker->removeFromParent();
    host->tapNode(ordinary);
    step(10);
    EXPECT_THAT(probe.senders, ElementsAre(later, ordinary));
    // The handler is a local variable, so the dispatcher must forget it before the function
    // returns.
    host->director().getTouchDispatcher().removeDelegate(&eagerHandler);
}

} // namespace
