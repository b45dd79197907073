/*
 * Exercises the desktop host end to end: each test builds a DesktopHost over a profile file in a
 * temporary directory, drives it, and reads the outcome from the host's director, Java side,
 * profile or touch dispatcher. Three tests run offscreen and step frames by hand, so they decide
 * how much game time passes; the window test queues SDL events first and lets runWindow take them.
 * The scripted test adds a touch delegate to see the input arrive.
 */
#include "hosts/desktop/DesktopHost.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/main/AppEntry.h"
#include "game/shell/GameSession.h"
#include "hosts/desktop/GameScreenOpener.h"
#include "hosts/driver/AppJavaSide.h"
#include "hosts/driver/SceneDump.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records the touches it sees in world points.
struct TouchLog : engine::TouchDelegate {
    bool onTouchBegan(engine::Touch* t) override { return add('b', t); }
    void onTouchMoved(engine::Touch* t) override { add('m', t); }
    void onTouchEnded(engine::Touch* t) override { add('e', t); }
    bool add(char phase, engine::Touch* t) {
        phases += phase;
        points.push_back(t->getLocation());
        return true;
    }
    std::string phases;
    std::vector<engine::Vec2> points;
};

class DesktopHostTest : public ::testing::Test {
protected:
    DesktopHostTest() {
        // mkdtemp writes the unique suffix over the six X's in place, so the pattern has to be a
        // writable string, and dir is taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-host-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        dir = pattern;
    }
    ~DesktopHostTest() override {
        // The error_code overload reports a failure instead of throwing, which would end the
        // process from a destructor. A host is a local of the test body, so it is gone before its
        // profile's directory is removed.
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    DesktopOptions options(bool offscreen) const {
        DesktopOptions o;
        o.offscreen = offscreen;
        o.width = 960;
        o.height = 640;
        o.profilePath = (dir / "profile.sqlite").string();
        return o;
    }
    std::filesystem::path dir;
};

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event keyDown(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

} // namespace

TEST_F(DesktopHostTest, OffscreenRunSteps60FramesASecondAndKeepsTheFrameSize) {
    DesktopHost host(options(true));
    ASSERT_TRUE(host.ok()) << host.error();
    host.launch();
    // Read after launch, so the difference below holds the stepped frames alone: 60 frames of 1/60
    // s make 1 s.
    const double javaClock = host.javaSide().getClock();
    for (int i = 0; i < 60; ++i) {
        host.stepFrame();
    }
    EXPECT_EQ(host.director().getTotalFrames(), 60u);
    EXPECT_NEAR(host.javaSide().getClock() - javaClock, 1.0, 1e-4);
    EXPECT_EQ(host.director().getOpenGLView().getFrameSize(), engine::Size(960, 640));
    EXPECT_EQ(host.director().getWinSize(), engine::Size(960, 640)); // a 3:2 frame

    // Developer keys: a day on the Java side's clock, no purchase to complete, a screenshot
    // beside the profile.
    host.advanceClockOneDay();
    EXPECT_NEAR(host.javaSide().getClock() - javaClock, 1.0 + 86400, 1e-4);
    EXPECT_FALSE(host.completePendingPurchase());
    const std::string shot = host.writeDeveloperScreenshot();
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(std::filesystem::path(shot).parent_path(), dir);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// The window loop with SDL's dummy video driver: minimising sends the game to the background (no
// frames run), restoring brings it back, and closing quits with the profile committed.
TEST_F(DesktopHostTest, WindowLoopFollowsTheWindowAndQuitsCleanly) {
    // SDL reads these when its video and audio start, so they have to be set before the host is
    // built.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DesktopHost host(options(false));
    if (!host.ok()) {
        GTEST_SKIP() << host.error();
    }
    host.profile().setIntegerForKey("marker", 7);
    SDL_Event minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED), restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
    SDL_Event day = keyDown(SDLK_F5), quit{};
    quit.type = SDL_QUIT;
    // The queue keeps this order: the day key arrives after the restore, and the quit comes last
    // because it ends the loop. SDL_PushEvent returns 1 only for an event really queued.
    for (SDL_Event* e : {&minimised, &restored, &day, &quit}) {
        ASSERT_EQ(SDL_PushEvent(e), 1) << SDL_GetError();
    }
    EXPECT_EQ(host.runWindow(), 0);
    EXPECT_FALSE(host.director().isAnimating()); // quitting passes through the background
    // F5 moved the clock a day ahead of real time; five seconds of slack let it lag a little.
    EXPECT_GT(host.javaSide().getClock(), static_cast<double>(std::time(nullptr)) + 86400 - 5);
    EXPECT_EQ(host.profile().pendingWriteCount(), 0u);
    // Read beside the window, which still holds the profile.
    engine::SqliteKeyValueStore::OpenOptions reading;
    reading.readOnly = true;
    auto reopened = engine::SqliteKeyValueStore::open((dir / "profile.sqlite").string(), reading);
    EXPECT_EQ(reopened->getIntegerForKey("marker"), 7);
}

TEST_F(DesktopHostTest, ScriptLinesRunAtTheirTimeAsAPlayerWouldGiveThem) {
    DesktopOptions o = options(true);
    o.demo = true;
    DesktopHost host(o);
    ASSERT_TRUE(host.ok()) << host.error();
    Script script;
    std::string error;
    // Positions are fractions of the visible area: the tap at 0.5 0.5 lands on its centre, and the
    // drag ends at 0.75, a quarter of the width to the right of it.
    ASSERT_TRUE(Script::parse("0.5 tap 0.5 0.5\n1 drag 0.25 0.5 0.75 0.5\n1 clock +3600\n",
                              ScriptRunner::verbTable(), script, error))
        << error;
    ScriptRunner runner(host, script, {});
    host.setScript(&runner);
    host.launch();
    TouchLog touches;
    host.director().getTouchDispatcher().addTargetedDelegate(&touches, -1000, true);
    const double javaClock = host.javaSide().getClock();
    int frames = 0;
    auto stepTo = [&](int frame) {
        // The count carries over between calls, so the argument is the total since launch:
        // stepTo(31) after stepTo(30) runs one frame.
        for (; frames < frame; ++frames) {
            host.stepFrame();
        }
    };
    stepTo(30); // frames 0 to 29 start before 0.5 s
    EXPECT_EQ(touches.phases, "");
    stepTo(31); // frame 30 starts at 0.5 s
    ASSERT_EQ(touches.phases, "be");
    const engine::Size visible = host.director().getVisibleSize();
    const engine::Vec2 centre = host.director().getVisibleOrigin() + engine::Vec2(visible.width / 2, visible.height / 2);
    EXPECT_NEAR(touches.points[0].x, centre.x, 0.01f);
    EXPECT_NEAR(touches.points[0].y, centre.y, 0.01f);
    // The drag goes down in frame 60 and moves in each of the next kDragFrames frames.
    stepTo(61 + ScriptRunner::kDragFrames);
    // Frames 0 to 60 + kDragFrames have run, so the release falls in the same frame as the last
    // move.
    EXPECT_EQ(touches.phases, "beb" + std::string(ScriptRunner::kDragFrames, 'm') + "e");
    EXPECT_NEAR(touches.points.back().x, centre.x + visible.width / 4, 0.01f);
    EXPECT_NEAR(host.javaSide().getClock() - javaClock, 3600 + frames / 60.0, 1e-4);
    // touches is declared after host and so destroyed first; the dispatcher must not be left with
    // a pointer to it.
    host.director().getTouchDispatcher().removeDelegate(&touches);
}

// A start replaces the first scene on the given day and runs its own finishing step.
TEST_F(DesktopHostTest, StartScreensOpenOnTheGivenDay) {
    DesktopHost host(options(true));
    ASSERT_TRUE(host.ok()) << host.error();
    host.launch();
    GameScreenOpener opener;
    std::string why;
    EXPECT_FALSE(host.openStart(opener, "castle", 3, why));

    bool finished = false;
    // The assignment's value is the step's answer, so one expression both marks the step as run
    // and reports success.
    opener.setAvailable("map", [&](std::string&) { return finished = true; });
    ASSERT_TRUE(host.openStart(opener, "map", 3, why)) << why;
    EXPECT_TRUE(finished);
    EXPECT_EQ(AppEntry::session()->currentLevel, 3);
    host.stepFrame();
    EXPECT_EQ(SceneDump::screenClass(host.director()), "MapLayer");
}
