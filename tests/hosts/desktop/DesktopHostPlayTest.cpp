// The desktop window as a player uses it, through SDL's dummy video driver: pause and the battle
// speed from the keys and from the on-screen control, the keys of play, the help, a recorded
// battle watched in the window at 4x, and the settings the window keeps for its next start. The
// window loop is driven one shown frame at a time, each 1/60 s of real time after the last, with
// SDL events pushed in between as a player's keys and clicks would come.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleState.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/TavrokLayer.h"
#include "hosts/desktop/DesktopBattleRecorder.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopOverlay.h"
#include "hosts/desktop/GameScreenOpener.h"
#include "hosts/desktop/SdlRenderer.h"
#include "hosts/driver/AppJavaSide.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptRunner.h"
#include "hosts/headless/BattleSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double kShownFrame = 1.0 / 60;

// Counts the touches that reach the game, ahead of everything else, without taking them.
struct TouchCount : engine::TouchDelegate {
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return false;
    }
    int began = 0;
};

SDL_Event keyDown(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event mouseButton(Uint32 type, const engine::Vec2& pixel) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(pixel.x);
    e.button.y = static_cast<int>(pixel.y);
    return e;
}

class DesktopHostPlayTest : public ::testing::Test {
protected:
    DesktopHostPlayTest() : previousSink(engine::setLogSink([](const std::string&) {})) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-play-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        dir = pattern;
        // Days of its own: footmen down the middle lane, over by time after 12 s on day 1 and
        // after a minute on day 2.
        std::ofstream((dir / "levels.txt").string()) << "Tutorial#game_time@60#footman@3:1\n"
                                                      << "Day 1#game_time@12#footman@2:2,3:2,5:2,7:2\n"
                                                      << "Day 2#game_time@60#footman@20:2,40:2\n";
    }
    ~DesktopHostPlayTest() override {
        engine::setLogSink(previousSink);
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    DesktopOptions windowOptions() const {
        DesktopOptions o;
        o.width = 960;
        o.height = 640;
        o.profilePath = (dir / "profile.sqlite").string();
        o.settingsPath = (dir / "profile.desktop.json").string();
        o.extraAssetDirs = {dir.string()};
        return o;
    }
    // Launches the game and opens the day with START pressed, spears and potions in stock; false
    // (the test skipped) where the dummy driver cannot make a window.
    bool openBattle(DesktopHost& host, int day = 2) {
        if (!host.ok()) {
            return false;
        }
        host.launch();
        engine::KeyValueStore& profile = host.profile();
        profile.setIntegerForKey("NO_OF_ARROW_UNLOCKED", 4);
        profile.setIntegerForKey("attack_count_2", 10);
        profile.setIntegerForKey("defence_count_4", 3);
        profile.setIntegerForKey("selected_hero", 1);
        profile.setIntegerForKey("hero_time_count_1", 30);
        host.stepFrame(); // a frame outside the battle, as a player's choices are made in one
        GameScreenOpener opener;
        std::string why;
        EXPECT_TRUE(host.openStart(opener, "battle", day, why)) << why;
        // The battle's pictures are ready for its frames to be shown (a window shows the frame
        // before for a few frames while they decode).
        show(host, SdlRenderer::kMaxKeptFrames + 1);
        return true;
    }
    static void show(DesktopHost& host, int shownFrames) {
        for (int i = 0; i < shownFrames; ++i) {
            ASSERT_TRUE(host.showNextFrame(kShownFrame));
        }
    }
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void press(SDL_Keycode key) { push(keyDown(key)); }
    // A left click at a world point, in the window's pixels (the dummy window has a pixel a unit).
    static void click(DesktopHost& host, const engine::Vec2& world) {
        const engine::Vec2 pixel = host.director().getOpenGLView().convertWorldPointToFrame(world);
        push(mouseButton(SDL_MOUSEBUTTONDOWN, pixel));
        push(mouseButton(SDL_MOUSEBUTTONUP, pixel));
    }
    // A point of the battlefield right of the archer, where a click throws a spear.
    static engine::Vec2 battlefield(DesktopHost& host) {
        const engine::Director& d = host.director();
        return d.getVisibleOrigin() + engine::Vec2(0.6f * d.getVisibleSize().width, 0.5f * d.getVisibleSize().height);
    }
    // The centre of a button of the battle's control, as the last shown frame laid it out.
    static engine::Vec2 controlButton(DesktopHost& host, DesktopOverlay::Target target) {
        const engine::Rect area =
            DesktopOverlay::controlArea(host.director().getVisibleOrigin(), host.director().getVisibleSize());
        for (float x = area.getMinX(); x < area.getMaxX(); x += 1) {
            const engine::Vec2 at(x, area.getMidY());
            if (host.overlay().targetAt(at) == target) {
                return at + engine::Vec2(4, 0);
            }
        }
        ADD_FAILURE() << "no such button on the control";
        return area.origin;
    }

    engine::LogSink previousSink;
    std::filesystem::path dir;
};

} // namespace

// Paused from the keyboard, the game takes no steps for minutes of real time, its Java side's
// clock (the daily timers) stands still and a click on the battlefield does not reach it; the
// control's play button plays on where it stopped.
TEST_F(DesktopHostPlayTest, PauseFreezesGameTimeTheJavaClockAndInput) {
    engine::AutoreleasePool pool;
    DesktopHost host(windowOptions());
    if (!openBattle(host)) {
        GTEST_SKIP() << host.error();
    }
    TouchCount touches;
    host.director().getTouchDispatcher().addTargetedDelegate(&touches, -1000, false);
    show(host, 90);
    const uint64_t frames = host.director().getTotalFrames();
    const double clock = host.javaSide().getClock();

    press(SDLK_SPACE);
    show(host, 1);
    ASSERT_TRUE(host.isPaused());
    click(host, battlefield(host));
    press(SDLK_5); // a key of play is input too
    for (int i = 0; i < 3 * 60; ++i) {
        ASSERT_TRUE(host.showNextFrame(1.0)); // three minutes of real time, a second a shown frame
    }
    EXPECT_EQ(host.director().getTotalFrames(), frames);
    EXPECT_EQ(host.javaSide().getClock(), clock);
    EXPECT_EQ(touches.began, 0);

    click(host, controlButton(host, DesktopOverlay::Target::PauseButton));
    show(host, 60);
    EXPECT_FALSE(host.isPaused());
    EXPECT_EQ(touches.began, 0) << "the control's click is the window's, not the game's";
    EXPECT_EQ(host.director().getTotalFrames(), frames + 60) << "no time is made up for";
    EXPECT_NEAR(host.javaSide().getClock() - clock, 1.0, 1e-6);
    host.director().getTouchDispatcher().removeDelegate(&touches);
}

// The battle speed runs 1, 2 or 4 fixed frames for each shown frame of 1/60 s while a battle is
// on screen, and one anywhere else; F and the control's speed button cycle it.
TEST_F(DesktopHostPlayTest, SpeedRunsMoreFixedFramesOnlyWhileABattleIsOn) {
    engine::AutoreleasePool pool;
    DesktopOptions options = windowOptions();
    options.settingsPath.clear();
    DesktopHost host(options);
    if (!host.ok()) {
        GTEST_SKIP() << host.error();
    }
    host.launch();
    auto framesOfOneShownFrame = [&] {
        const uint64_t before = host.director().getTotalFrames();
        EXPECT_TRUE(host.showNextFrame(kShownFrame));
        return host.director().getTotalFrames() - before;
    };
    press(SDLK_f);
    press(SDLK_f);
    framesOfOneShownFrame();
    EXPECT_EQ(host.speed(), 4);
    EXPECT_EQ(framesOfOneShownFrame(), 1u) << "the splash is no battle";

    GameScreenOpener opener;
    std::string why;
    ASSERT_TRUE(host.openStart(opener, "battle", 2, why)) << why;
    show(host, SdlRenderer::kMaxKeptFrames + 1);
    EXPECT_EQ(framesOfOneShownFrame(), 4u);
    click(host, controlButton(host, DesktopOverlay::Target::SpeedButton));
    framesOfOneShownFrame();
    EXPECT_EQ(host.speed(), 1);
    EXPECT_EQ(framesOfOneShownFrame(), 1u);
    press(SDLK_f);
    framesOfOneShownFrame();
    EXPECT_EQ(framesOfOneShownFrame(), 2u);
    // A stall of the window makes up at most FramePacer::kMaxFramesPerDisplay shown frames' worth.
    const uint64_t before = host.director().getTotalFrames();
    ASSERT_TRUE(host.showNextFrame(5.0));
    EXPECT_EQ(host.director().getTotalFrames() - before, 2u * FramePacer::kMaxFramesPerDisplay);
}

// The keys of play act as their script lines: 1 to 5 pick the spear kinds (a picked kind stays
// picked, 5 lets it go), L locks, P drinks a potion, H takes up the hero; what a key picked is
// what the mouse then throws.
TEST_F(DesktopHostPlayTest, KeysPickLockDrinkAndCallTheHero) {
    engine::AutoreleasePool pool;
    DesktopHost host(windowOptions());
    if (!openBattle(host)) {
        GTEST_SKIP() << host.error();
    }
    show(host, 150); // START pressed at the open; the footer is up a second later
    engine::KeyValueStore& profile = host.profile();
    auto firehead = [&] { return profile.getIntegerForKey("attack_count_2"); };
    // Keys, then a click on the battlefield, with the archer ready for the next shot after each.
    auto play = [&](std::initializer_list<SDL_Keycode> keys, int clicks) {
        for (SDL_Keycode key : keys) {
            press(key);
            show(host, 10); // a footer button acts 0.1 s after its tap
        }
        for (int i = 0; i < clicks; ++i) {
            click(host, battlefield(host));
            show(host, 45); // the archer is ready again in half his throw's time
        }
    };
    struct Case {
        const char* what;
        std::initializer_list<SDL_Keycode> keys;
        int clicks;
        int fireheadsThrown;
    };
    const Case cases[] = {
        {"2 picks Firehead for one throw", {SDLK_2}, 2, 1},
        {"2 twice keeps it picked", {SDLK_2, SDLK_2}, 1, 1},
        {"the keypad's 2 too", {SDLK_KP_2}, 1, 1},
        {"5 lets it go", {SDLK_2, SDLK_5}, 1, 0},
        {"L locks it for every throw", {SDLK_2, SDLK_l}, 2, 2},
        {"a kind out of stock picks nothing", {SDLK_5, SDLK_3}, 1, 0},
    };
    for (const Case& c : cases) {
        const int before = firehead();
        play(c.keys, c.clicks);
        EXPECT_EQ(before - firehead(), c.fireheadsThrown) << c.what;
        play({SDLK_5}, 0); // back to the normal spear for the next case
    }

    GamePlayLayer* battle = nullptr;
    for (engine::Node* child : host.director().getRunningScene()->getChildren()) {
        battle = battle ? battle : dynamic_cast<GamePlayLayer*>(child);
    }
    ASSERT_NE(battle, nullptr);
    const int potions = profile.getIntegerForKey("defence_count_4");
    battle->getState().archer->decreaseHealth(40); // a potion is drunk only by a hurt archer
    play({SDLK_p}, 0);
    EXPECT_EQ(profile.getIntegerForKey("defence_count_4"), potions - 1);

    EXPECT_FALSE(battle->getHeroes().isHeroPlacementMode());
    play({SDLK_h}, 0);
    EXPECT_TRUE(battle->getHeroes().isHeroPlacementMode()) << "the hero's points wait for a click";
}

// F1 (or the control's help button) shows the keys and the game waits meanwhile; a click on the
// help or Escape takes it away, and the game plays on.
TEST_F(DesktopHostPlayTest, HelpShowsTheKeysWhileTheGameWaits) {
    engine::AutoreleasePool pool;
    DesktopHost host(windowOptions());
    if (!openBattle(host)) {
        GTEST_SKIP() << host.error();
    }
    show(host, 10);
    const uint64_t frames = host.director().getTotalFrames();
    press(SDLK_F1);
    show(host, 30);
    ASSERT_TRUE(host.isHelpShown());
    EXPECT_EQ(host.director().getTotalFrames(), frames);
    const engine::Director& d = host.director();
    const engine::Vec2 centre = d.getVisibleOrigin() + engine::Vec2(d.getVisibleSize().width / 2, d.getVisibleSize().height / 2);
    EXPECT_EQ(host.overlay().targetAt(centre), DesktopOverlay::Target::HelpPanel);
    click(host, centre);
    show(host, 1);
    EXPECT_FALSE(host.isHelpShown());
    EXPECT_EQ(host.director().getTotalFrames(), frames + 1);

    click(host, controlButton(host, DesktopOverlay::Target::HelpButton));
    show(host, 1);
    EXPECT_TRUE(host.isHelpShown());
    press(SDLK_ESCAPE);
    show(host, 1);
    EXPECT_FALSE(host.isHelpShown());
    EXPECT_EQ(host.director().getTotalFrames(), frames + 2);
    EXPECT_EQ(d.getRunningScene(), host.director().getRunningScene()) << "Escape closed the help, no popup opened";
}

// A battle played in the window at 4x and recorded replays headless at 1x to the very report it
// recorded, and watched in the window at 4x it ends with that report too, whatever the player
// clicks and presses while it plays; at 4x it takes a quarter of the shown frames.
TEST_F(DesktopHostPlayTest, ABattleRecordedAt4xReplaysToTheSameReportHeadlessAndInTheWindow) {
    const std::string file = (dir / "battle.json").string();
    {
        engine::AutoreleasePool pool;
        DesktopOptions options = windowOptions();
        options.recordPath = file;
        options.speed = 4;
        options.speedGiven = true;
        DesktopHost host(options);
        if (!host.ok()) {
            GTEST_SKIP() << host.error();
        }
        Script script;
        std::string text, why;
        for (int i = 0; i < 24; ++i) {
            text += std::to_string(2.5 + i * 0.5) + " tap " + std::to_string(0.5 + 0.01 * (i % 20)) + " 0.52\n";
        }
        ASSERT_TRUE(Script::parse(text, ScriptRunner::verbTable(), script, why)) << why;
        ScriptRunner runner(host, script, {});
        host.setScript(&runner);
        openBattle(host, 1);
        for (int i = 0; i < 40 * 60 && host.battleRecorder()->savedCount() == 0; ++i) {
            ASSERT_TRUE(host.showNextFrame(kShownFrame));
            if (i == 300) {
                press(SDLK_SPACE); // a pause in the middle changes nothing of the battle
            } else if (i == 400) {
                press(SDLK_SPACE);
            }
        }
        ASSERT_EQ(host.battleRecorder()->savedCount(), 1);
        host.setScript(nullptr);
    }
    BattleRecording recording;
    std::string error;
    ASSERT_TRUE(BattleRecording::load(file, recording, error)) << error;
    ASSERT_EQ(recording.report["result"].asString(), "win") << recording.report.dump();
    ASSERT_GT(recording.report["killed"].asNumber(), 0) << recording.report.dump();

    {
        engine::AutoreleasePool pool;
        BattleOptions headless;
        headless.replay = &recording;
        BattleSession replay(headless);
        ASSERT_EQ(replay.open(error), BattleSession::StartResult::Started) << error;
        replay.run();
        EXPECT_EQ(replay.report(), recording.report) << replay.report().dump();
    }

    engine::AutoreleasePool pool;
    DesktopOptions options;
    options.width = 800; // not the recorded frame: the battle shows whole, between bars
    options.height = 600;
    options.speed = 4;
    options.replay = &recording;
    DesktopHost host(options);
    ASSERT_TRUE(host.ok()) << host.error();
    engine::JsonValue reported;
    int reports = 0;
    host.setReplayEndedHandler([&](const engine::JsonValue& report) {
        reported = report;
        ++reports;
    });
    host.launch();
    ASSERT_TRUE(host.ok()) << host.error();
    int shown = 0;
    for (; shown < 40 * 60 && !host.isReplayOver(); ++shown) {
        ASSERT_TRUE(host.showNextFrame(kShownFrame));
        if (shown == 100) {
            click(host, battlefield(host)); // a player's input does not reach a replay
            press(SDLK_p);
            press(SDLK_F5);
        }
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, recording.report) << reported.dump() << "\n" << recording.report.dump();
    EXPECT_LE(static_cast<uint64_t>(shown), recording.endFrame / 4 + 4);
    show(host, 30); // the results screen plays on; the report is not made again
    EXPECT_EQ(reports, 1);
}

// The window's size, place, fullscreen state and battle speed are kept beside the profile when
// it closes and restored at the next start; a size or a speed asked for wins over the saved one.
TEST_F(DesktopHostPlayTest, TheWindowsSettingsLastUntilTheNextStart) {
    {
        engine::AutoreleasePool pool;
        DesktopHost host(windowOptions());
        if (!host.ok()) {
            GTEST_SKIP() << host.error();
        }
        host.launch();
        SDL_Window* window = host.sdlWindow();
        ASSERT_NE(window, nullptr);
        SDL_SetWindowSize(window, 1000, 700);
        SDL_SetWindowPosition(window, 40, 30);
        press(SDLK_f);
        show(host, 2);
        EXPECT_EQ(host.speed(), 2);
    }
    const std::string saved = (dir / "profile.desktop.json").string();
    ASSERT_TRUE(std::filesystem::exists(saved));
    struct Case {
        const char* what;
        bool sizeGiven;
        bool speedGiven;
        int width, height, speed;
    };
    const Case cases[] = {
        {"restored", false, false, 1000, 700, 2},
        {"--frame wins", true, false, 960, 640, 2},
        {"--speed wins", false, true, 1000, 700, 4},
    };
    for (const Case& c : cases) {
        engine::AutoreleasePool pool;
        DesktopOptions options = windowOptions();
        options.sizeGiven = c.sizeGiven;
        options.speedGiven = c.speedGiven;
        options.speed = 4;
        // Each start reads what the one before kept; keep the first run's file for every case.
        const std::string copy = saved + ".first";
        if (!std::filesystem::exists(copy)) {
            std::filesystem::copy_file(saved, copy);
        }
        std::filesystem::copy_file(copy, saved, std::filesystem::copy_options::overwrite_existing);
        DesktopHost host(options);
        ASSERT_TRUE(host.ok()) << host.error();
        SDL_Window* window = host.sdlWindow();
        int w = 0, h = 0, x = 0, y = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetWindowPosition(window, &x, &y);
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
        EXPECT_EQ(x, 40) << c.what;
        EXPECT_EQ(y, 30) << c.what;
        EXPECT_EQ(host.speed(), c.speed) << c.what;
    }

    // Fullscreen (F11) is kept too.
    {
        engine::AutoreleasePool pool;
        DesktopHost host(windowOptions());
        ASSERT_TRUE(host.ok()) << host.error();
        host.launch();
        press(SDLK_F11);
        show(host, 1);
    }
    engine::AutoreleasePool pool;
    DesktopHost host(windowOptions());
    ASSERT_TRUE(host.ok()) << host.error();
    EXPECT_NE(SDL_GetWindowFlags(host.sdlWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
}
