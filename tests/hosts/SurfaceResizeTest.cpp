// The drawing surface resized while the game runs, as a desktop window is resized, maximised,
// made fullscreen and restored: the screen on show keeps the layout it was built for and is shown
// whole in the new size (between bars where the shapes differ), a battle in progress plays on
// exactly as it would have, nothing of the profile changes, and the next screen is laid out for
// the new size.
#include "tests/hosts/ReliabilityFixture.h"

#include "game/battle/GamePlayLayer.h"
#include "game/main/AppEntry.h"
#include "hosts/headless/BattleSession.h"

#include <fstream>

namespace {

// A short day 1: two footmen in lane 3, nine seconds.
const char* const kShortLevels = "Tutorial#game_time@60#footman@3:1\n"
                                 "Day 1#game_time@9#footman@3:1,3:4\n";

// What a battle's end shows of it.
struct Outcome {
    std::string result;
    int elapsed = 0;
    int killed = 0;
    int gold = 0;
    int gems = 0;
    long long totalGold = 0;
    bool operator==(const Outcome& o) const {
        return result == o.result && elapsed == o.elapsed && killed == o.killed && gold == o.gold && gems == o.gems &&
               totalGold == o.totalGold;
    }
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << o.result << " after " << o.elapsed << " s, " << o.killed << " killed, " << o.gold << " gold, " << o.gems
         << " gems, " << o.totalGold << " gold in all";
}

// The frame sizes a window goes through: smaller and 4:3, maximised wide, fullscreen 16:10, back.
const std::pair<int, int> kResizes[] = {{800, 600}, {1920, 1080}, {2560, 1600}, {1136, 640}};

engine::Rect frameRect(const engine::Size& size) { return engine::Rect(0, 0, size.width, size.height); }

bool within(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float slack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMinY() >= outer.getMinY() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

class SurfaceResizeTest : public ::testing::Test {
protected:
    // The short battle, autofired, resized at `resizeFrame` frames (never when negative).
    Outcome playBattle(int resizeFrame) {
        std::ofstream(levels.path("levels.txt")) << kShortLevels;
        BattleOptions options;
        options.level = 1;
        options.extraAssetDirs = {levels.root.string()};
        options.clockSeconds = reliability::kClock;
        options.profileSets = {"life_saver_taken_1=true", "total_gold=1000"};
        options.maxSeconds = 30;
        options.autofire = true;
        BattleSession session(options);
        std::string error;
        EXPECT_EQ(session.start(error), BattleSession::StartResult::Started) << error;
        HeadlessHost& host = session.host();
        const engine::Size visible = host.director().getVisibleSize();
        for (int frame = 0; frame < 300 && !session.hasEnded(); ++frame) {
            if (frame == resizeFrame) {
                for (const auto& [width, height] : kResizes) {
                    AppEntry::surfaceResized(width, height);
                    session.stepBattleFrame();
                    // The battle keeps its layout, shown whole.
                    EXPECT_EQ(host.director().getVisibleSize(), visible) << width << "x" << height;
                    const engine::GLView& view = host.director().getOpenGLView();
                    const engine::Rect shown = view.convertWorldRectToFrame(
                        engine::Rect(host.director().getVisibleOrigin().x, host.director().getVisibleOrigin().y,
                                     visible.width, visible.height));
                    EXPECT_TRUE(within(shown, frameRect(view.getFrameSize()))) << width << "x" << height;
                }
                AppEntry::surfaceResized(800, 600);
            }
            session.stepBattleFrame();
        }
        session.run();
        EXPECT_TRUE(session.hasEnded());
        GamePlayLayer* battle = session.battle();
        Outcome outcome;
        outcome.result = session.result();
        if (battle) {
            const BattleSnapshot view = battle->snapshot();
            outcome.elapsed = view.elapsedSeconds;
            outcome.killed = view.killed;
            outcome.gold = view.battleGold;
            outcome.gems = view.battleGems;
        }
        outcome.totalGold = host.profile().getIntegerForKey("total_gold");
        if (resizeFrame >= 0) {
            // The results screen came after the resize: laid out for 800 x 600 (the 4:3 design),
            // and shown as the frame's own.
            host.stepFrame();
            EXPECT_EQ(host.director().getVisibleSize(), engine::Size(1024, 768));
            EXPECT_FALSE(host.director().getOpenGLView().isLayoutKept());
            engine::Scene* scene = host.director().getRunningScene();
            EXPECT_TRUE(scene && !scene->getChildren().empty() &&
                        scene->getChildren().front()->getContentSize() == engine::Size(1024, 768));
        }
        return outcome;
    }

    reliability::TempDir levels;
};

} // namespace

TEST_F(SurfaceResizeTest, ABattleResizedMidwayEndsAsItWouldHave) {
    const Outcome plain = playBattle(-1);
    const Outcome resized = playBattle(120);
    EXPECT_EQ(resized, plain);
    EXPECT_EQ(plain.result, "win");
}

// Every screen and overlay: after the window's sizes the same scene and overlays show, whole in
// the frame, nothing of the profile changed, and the texts are sane.
TEST(SurfaceResizeScreens, EveryScreenStaysAndShowsWhole) {
    for (const reliability::ScreenSetUp& setUp : reliability::everyScreen()) {
        SCOPED_TRACE(setUp.name);
        GameRun run;
        setUp.open(run);
        ASSERT_FALSE(run.host().findByClass(setUp.shows).empty()) << "the set-up shows " << setUp.shows;
        engine::Director& director = run.host().director();
        engine::Scene* scene = director.getRunningScene();
        const size_t overlays = scene->getChildrenCount();
        const engine::Size visible = director.getVisibleSize();
        const auto profileBefore = run.profile().entries();
        for (const auto& [width, height] : kResizes) {
            AppEntry::surfaceResized(width, height);
            run.seconds(0.2);
            if (director.getRunningScene() != scene) {
                break; // the screen moved on by itself (the splash's timer): nothing more to compare
            }
            EXPECT_EQ(director.getVisibleSize(), visible);
            const engine::GLView& view = director.getOpenGLView();
            const engine::Rect shown = view.convertWorldRectToFrame(engine::Rect(
                director.getVisibleOrigin().x, director.getVisibleOrigin().y, visible.width, visible.height));
            EXPECT_TRUE(within(shown, frameRect(view.getFrameSize()))) << width << "x" << height;
            // Whole, and as large as the frame allows: it meets two opposite edges.
            EXPECT_TRUE(std::abs(shown.size.width - view.getFrameSize().width) < 1 ||
                        std::abs(shown.size.height - view.getFrameSize().height) < 1);
        }
        if (director.getRunningScene() == scene) {
            EXPECT_EQ(scene->getChildrenCount(), overlays) << "every overlay is still open";
        }
        const auto profileAfter = run.profile().entries();
        EXPECT_EQ(profileAfter.size(), profileBefore.size());
        EXPECT_EQ(run.insaneTexts(), "");
    }
}
