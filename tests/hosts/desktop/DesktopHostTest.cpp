#include "hosts/desktop/DesktopHost.h"

#include "engine/scene/Director.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/headless/AppJavaSide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    DesktopHostTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-host-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        dir = pattern;
    }
    ~DesktopHostTest() override {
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
    const double javaClock = host.javaSide().getClock();
    for (int i = 0; i < 60; ++i) {
        host.stepFrame();
    }
    EXPECT_EQ(host.director().getTotalFrames(), 60u);
    EXPECT_NEAR(host.javaSide().getClock() - javaClock, 1.0, 1e-6);
    EXPECT_EQ(host.director().getOpenGLView().getFrameSize(), engine::Size(960, 640));
    EXPECT_EQ(host.director().getWinSize(), engine::Size(960, 640)); // a 3:2 frame

    // Developer keys: a day on the Java side's clock, no purchase to complete, a screenshot
    // beside the profile.
    host.advanceClockOneDay();
    EXPECT_NEAR(host.javaSide().getClock() - javaClock, 1.0 + 86400, 1e-6);
    EXPECT_FALSE(host.completePendingPurchase());
    const std::string shot = host.writeDeveloperScreenshot();
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(std::filesystem::path(shot).parent_path(), dir);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// The window loop with SDL's dummy video driver: minimising sends the game to the background (no
// frames run), restoring brings it back, and closing quits with the profile committed.
TEST_F(DesktopHostTest, WindowLoopFollowsTheWindowAndQuitsCleanly) {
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
    for (SDL_Event* e : {&minimised, &restored, &day, &quit}) {
        ASSERT_EQ(SDL_PushEvent(e), 1) << SDL_GetError();
    }
    EXPECT_EQ(host.runWindow(), 0);
    EXPECT_FALSE(host.director().isAnimating()); // quitting passes through the background
    EXPECT_GT(host.javaSide().getClock(), static_cast<double>(std::time(nullptr)) + 86400 - 5);
    EXPECT_EQ(host.profile().pendingWriteCount(), 0u);
    auto reopened = engine::SqliteKeyValueStore::open((dir / "profile.sqlite").string());
    EXPECT_EQ(reopened->getIntegerForKey("marker"), 7);
}
