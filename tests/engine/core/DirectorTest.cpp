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
