/*
 * Checks that an application's launch result reaches the caller of run, and what a director
 * reports when its view is attached or its surface rebuilt. A scripted subclass logs the lifecycle
 * callbacks in the order they arrive.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/app/Application.h"
#include "engine/events/NotificationCenter.h"

#include <string>
#include <vector>

namespace {

class ScriptedApplication : public engine::Application {
public:
    explicit ScriptedApplication(bool result) : launchResult(result) {}
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return launchResult;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }

    bool launchResult;
    std::vector<std::string> calls;
};

// The log of the successful run holds one entry, so run itself triggers neither the background nor
// the foreground callback.
TEST(Application, RunLaunchesOnceAndReportsTheOutcome) {
    ScriptedApplication good(true);
    EXPECT_TRUE(good.run());
    ScriptedApplication bad(false);
    EXPECT_FALSE(bad.run());
    EXPECT_EQ(good.calls, std::vector<std::string>{"launch"});
}

using DirectorViewTest = EngineFixture;

TEST_F(DirectorViewTest, TheViewIsAttachedOnlyWhenTheApplicationSaysSo) {
    engine::Director fresh;
    EXPECT_FALSE(fresh.isOpenGLViewAttached());
    fresh.getOpenGLView().setFrameSize(800, 480); // free to set before attaching
    fresh.attachOpenGLView();
    EXPECT_TRUE(fresh.isOpenGLViewAttached());
    EXPECT_EQ(fresh.getOpenGLView().getFrameSize(), engine::Size(800, 480));
}

TEST_F(DirectorViewTest, ARebuiltSurfacePostsTheReloadEventAndLeavesTheGameAlone) {
    std::vector<engine::Ref*> received;
    director.getNotificationCenter().addObserver(
        scene, engine::Director::kSurfaceRecreatedEvent,
        [&received](engine::Ref* object) { received.push_back(object); });
    const uint64_t frames = director.getTotalFrames();
    director.handleSurfaceRecreated();
    // The observer captures a local vector by reference and the director outlives this test body,
    // so it is removed before the vector goes away.
    director.getNotificationCenter().removeAllObservers(scene);

    EXPECT_EQ(std::string(engine::Director::kSurfaceRecreatedEvent), "event_come_to_foreground");
    // One null entry means the event was posted exactly once and carried no object.
    EXPECT_EQ(received, std::vector<engine::Ref*>{nullptr});
    EXPECT_EQ(director.getRunningScene(), scene);
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(director.getTotalFrames(), frames);
}

} // namespace
