#include "tests/engine/EngineFixture.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/render/DrawList.h"
#include "engine/scene/LayerColor.h"

#include <cmath>

using namespace engine;

namespace {

class DirectorTest : public EngineFixture {};

struct ResolutionCase {
    float frameW, frameH, designW, designH;
    float scale, visibleW, visibleH, originX, originY;
};

TEST(GLViewTest, NoBorderCoversTheFrameAndCropsOneAxis) {
    const ResolutionCase cases[] = {
        {1024, 768, 1024, 768, 1, 1024, 768, 0, 0},
        {2048, 1536, 1024, 768, 2, 1024, 768, 0, 0},
        {1024, 768, 1136, 640, 1.2f, 853.333f, 640, 141.333f, 0}, // a 4:3 frame on the 16:9 design
        {1280, 720, 960, 640, 1.3333f, 960, 540, 0, 50},           // a 16:9 frame on the 3:2 design
    };
    for (const auto& c : cases) {
        GLView view;
        view.setFrameSize(c.frameW, c.frameH);
        view.setDesignResolutionSize(c.designW, c.designH, ResolutionPolicy::NoBorder);
        EXPECT_NEAR(view.getScaleX(), c.scale, 1e-3);
        EXPECT_EQ(view.getScaleX(), view.getScaleY());
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleW, 1e-2);
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleH, 1e-2);
        EXPECT_NEAR(view.getVisibleOrigin().x, c.originX, 1e-2);
        EXPECT_NEAR(view.getVisibleOrigin().y, c.originY, 1e-2);
        // The visible origin is the frame's lower-left corner.
        Vec2 corner = view.convertFramePointToWorld(Vec2(0, c.frameH));
        EXPECT_NEAR(corner.x, c.originX, 1e-2);
        EXPECT_NEAR(corner.y, c.originY, 1e-2);
    }
}

// A frame resized under scenes laid out for it: the running scene keeps its visible area, shown
// whole in the new frame between bars, through any number of resizes; the scene made next is laid
// out for the new frame and, once it runs, is shown as the frame's own.
TEST_F(DirectorTest, AResizedFrameKeepsTheRunningLayoutUntilTheNextSceneRuns) {
    GLView& view = director.getOpenGLView();
    ASSERT_EQ(view.getVisibleSize(), Size(1136, 640));
    struct Resize {
        float width, height;
        Rect shown; // the kept area in frame pixels (y down): the bars are what is left
    };
    const Resize resizes[] = {
        {800, 600, Rect(0, 74.6479f, 800, 450.7042f)},   // taller: bars above and below
        {2000, 640, Rect(432, 0, 1136, 640)},            // wider: bars left and right
        {1136, 640, Rect(0, 0, 1136, 640)},              // back to its own shape: no bars
    };
    for (const Resize& r : resizes) {
        view.resizeFrameKeepingLayout(r.width, r.height);
        view.setDesignResolutionSize(1024, 768, ResolutionPolicy::NoBorder); // the next scene's design
        EXPECT_TRUE(view.isLayoutKept());
        EXPECT_EQ(view.getVisibleSize(), Size(1136, 640)) << r.width;
        EXPECT_EQ(view.getVisibleOrigin(), Vec2(0, 0));
        const Rect shown = view.convertWorldRectToFrame(Rect(0, 0, 1136, 640));
        EXPECT_NEAR(shown.origin.x, r.shown.origin.x, 0.01f) << r.width;
        EXPECT_NEAR(shown.origin.y, r.shown.origin.y, 0.01f) << r.width;
        EXPECT_NEAR(shown.size.width, r.shown.size.width, 0.01f) << r.width;
        EXPECT_NEAR(shown.size.height, r.shown.size.height, 0.01f) << r.width;
        // A touch in the middle of the frame is the middle of the kept area.
        const Vec2 middle = view.convertFramePointToWorld(Vec2(r.width / 2, r.height / 2));
        EXPECT_NEAR(middle.x, 568, 0.01f);
        EXPECT_NEAR(middle.y, 320, 0.01f);
    }
    // The drawing keeps to the kept area: nothing reaches the bars.
    view.resizeFrameKeepingLayout(800, 600);
    step();
    ASSERT_FALSE(director.getDrawList().getCommands().empty());
    EXPECT_EQ(director.getDrawList().getCommands().front().type, DrawCommandType::PushClip);
    EXPECT_EQ(director.getDrawList().getCommands().front().clipRect, Rect(0, 0, 1136, 640));

    // The next scene is laid out for 800 x 600 on the 4:3 design, and shown so once it runs.
    Scene* next = Scene::create();
    EXPECT_EQ(view.getVisibleSize(), Size(1024, 768));
    director.replaceScene(next);
    EXPECT_TRUE(view.isLayoutKept()); // the old scene still draws this frame as it was laid out
    step();
    EXPECT_EQ(director.getRunningScene(), next);
    EXPECT_FALSE(view.isLayoutKept());
    EXPECT_NEAR(view.getScaleX(), 800.0f / 1024, 1e-5);
    EXPECT_EQ(view.convertWorldRectToFrame(Rect(0, 0, 1024, 768)), Rect(0, 0, 800, 600));
}

TEST_F(DirectorTest, ReplacementTakesEffectNextFrameAndTheLastRequestWins) {
    RefPtr<Scene> a(Scene::create()); // kept to check it never ran
    Scene* b = Scene::create();
    director.replaceScene(a);
    director.replaceScene(b);
    EXPECT_EQ(director.getRunningScene(), scene);
    step();
    EXPECT_EQ(director.getRunningScene(), b);
    EXPECT_TRUE(b->isRunning());
    EXPECT_FALSE(a->isRunning());
}

TEST_F(DirectorTest, ReplacingFromACallbackFinishesTheFrameOnTheOldScene) {
    int afterReplace = 0;
    RefPtr<Node> n(Node::create()); // kept past the old scene's release
    scene->addChild(n);
    Scene* next = Scene::create();
    n->runAction(Sequence::create({CallFunc::create([&, next] { director.replaceScene(next); }),
                                   CallFunc::create([&] { afterReplace = director.getRunningScene() == scene; })}));
    step();
    EXPECT_EQ(afterReplace, 1);
    EXPECT_EQ(director.getRunningScene(), scene);
    step();
    EXPECT_EQ(director.getRunningScene(), next);
    EXPECT_FALSE(n->isRunning());
}

TEST_F(DirectorTest, StoppedAnimationFreezesGameTimeAndEndReleasesTheScene) {
    double t = director.getGameTime();
    director.stopAnimation();
    step(10);
    EXPECT_EQ(director.getGameTime(), t);
    director.startAnimation();
    step(60);
    EXPECT_NEAR(director.getGameTime() - t, 1.0, 1e-9);
    director.end();
    step();
    EXPECT_TRUE(director.hasEnded());
    EXPECT_EQ(director.getRunningScene(), nullptr);
}

TEST_F(DirectorTest, DrawListFollowsZOrderAroundTheParent) {
    LayerColor* parent = LayerColor::create(Color4B(10, 0, 0, 255), 100, 100);
    LayerColor* below = LayerColor::create(Color4B(20, 0, 0, 255), 10, 10);
    LayerColor* above = LayerColor::create(Color4B(30, 0, 0, 255), 10, 10);
    LayerColor* hidden = LayerColor::create(Color4B(40, 0, 0, 255), 10, 10);
    hidden->setVisible(false);
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->addChild(hidden, 2);
    parent->setPosition(50, 60);
    scene->addChild(parent);
    step();
    const auto& commands = director.getDrawList().getCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].node, below);
    EXPECT_EQ(commands[1].node, parent);
    EXPECT_EQ(commands[2].node, above);
    const auto& v = director.getDrawList().getVertices()[commands[1].firstVertex];
    EXPECT_EQ(v.position, Vec2(50, 60));
    EXPECT_EQ(v.color.r, 10);
}

// A host that shows nothing turns the draw list off: frames then leave it empty, and everything
// else about them (actions, callbacks, time) goes on as before; turned on again, it fills again.
TEST_F(DirectorTest, DrawListCanBeTurnedOffWithoutChangingTheFrame) {
    LayerColor* layer = LayerColor::create(Color4B(10, 0, 0, 255), 100, 100);
    scene->addChild(layer);
    int calls = 0;
    layer->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&calls] { ++calls; })}));
    director.setDrawListEnabled(false);
    const double before = director.getGameTime();
    step(40);
    EXPECT_TRUE(director.getDrawList().getCommands().empty());
    EXPECT_TRUE(director.getDrawList().getVertices().empty());
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(director.getGameTime() - before, 40.0 / 60.0, 1e-9);
    director.setDrawListEnabled(true);
    step();
    EXPECT_EQ(director.getDrawList().getCommands().size(), 1u);
}

} // namespace
