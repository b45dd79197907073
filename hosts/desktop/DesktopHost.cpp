/*
 * Runs the game on the desktop, either in an SDL window or on an offscreen surface, and plays the
 * part of the phone around it. The constructor builds the services, the director and the drawing
 * target; launch() starts the game, the demo or a replay; stepFrame() then moves everything by one
 * fixed step. runWindow() decides from real time how many steps are due, while runScreenshot()
 * simply counts them off. Window events pass the host's own keys and overlay before they reach the
 * router. A failed set-up is kept in problem, so ok() must be asked before running, and quit()
 * must come while the director and store still exist.
 */
#include "hosts/desktop/DesktopHost.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/ManualClock.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/StandInJavaBridge.h"
#include "engine/services/SystemClock.h"
#include "game/battle/GamePlayLayer.h"
#include "game/main/AppEntry.h"
#include "hosts/desktop/DesktopBattleRecorder.h"
#include "hosts/desktop/DesktopDemo.h"
#include "hosts/desktop/DesktopKeys.h"
#include "hosts/desktop/ScreenOpener.h"
#include "hosts/desktop/SdlAudioEngine.h"
#include "hosts/desktop/SdlInputRouter.h"
#include "hosts/desktop/SdlRenderer.h"
#include "hosts/desktop/TextReport.h"
#include "hosts/driver/AppJavaSide.h"
#include "hosts/driver/BattleReplay.h"
#include "hosts/driver/BridgeLog.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/ScriptRunner.h"

#include <SDL_image.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// Turns counted frames into seconds. Scripts, keys and clocks all use this product and not
// measured time, so a run gives the same times however fast it is drawn.
constexpr double kStep = engine::Director::kFrameStep;

// Seconds since the epoch with fractions: the Java side's clock is the real one on the desktop.
double realSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// When the renderer is SDL's OpenGL one and OpenGL is a rasteriser on the CPU (Mesa's llvmpipe
// or softpipe, or another software rasteriser), its name; otherwise "".
std::string openGlOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Searching backwards from position 0 is a prefix test, so it accepts "opengl" as well as
    // "opengles2" and turns away the other back ends.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) {
        return "";
    }
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up through SDL, so the program need not link OpenGL itself. Either
    // the lookup or the call may give null, which ends as an empty text and so as "not on the
    // CPU".
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    const std::string text = name ? reinterpret_cast<const char*>(name) : "";
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (text.find(cpu) != std::string::npos) {
            return text;
        }
    }
    return "";
}

// A window whose top-left corner region lies on one of the displays, so it can be reached.
bool onSomeDisplay(int x, int y, int width, int height) {
    // Enough of the window to take hold of it: a title bar's worth.
    constexpr int kReachable = 64;
    // Only a strip at the top is tested. For a window 800 x 600 the strip is 800 x 64, and one
    // display must show at least 64 x 32 of it. At x = -760 only 40 columns remain in view on a
    // display starting at 0, so the place is refused.
    const SDL_Rect window{x, y, width, std::min(height, kReachable)};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, meet;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&bounds, &window, &meet) &&
            meet.w >= std::min(width, kReachable) && meet.h >= std::min(height, kReachable) / 2) {
            return true;
        }
    }
    return false;
}

// The design resolution the game picks for a frame, for the demo (the game picks its own).
engine::Size designSizeFor(const engine::Size& frame) {
    // Width over height picks the layout: 1024 x 768 is 1.33 and takes the first, 960 x 640 is 1.5
    // and takes the second, 1920 x 1080 is 1.78 and takes the widest.
    const double ratio = static_cast<double>(frame.width / frame.height);
    if (ratio < 1.4) {
        return {1024, 768};
    }
    return ratio <= 1.6 ? engine::Size(960, 640) : engine::Size(1136, 640);
}

} // namespace

std::string DesktopHost::userDataDir() {
    // SDL creates the directory if needed and hands over the string, which has to go back through
    // SDL_free once it is copied.
    char* path = SDL_GetPrefPath("Quendral", "Morvek");
    if (!path) {
        return "";
    }
    std::string dir = path;
    SDL_free(path);
    return dir;
}

std::string DesktopHost::profileFileFor(const DesktopOptions& options) {
    if (options.replay) {
        return ""; // a replay plays on the recorded profile, never on the player's
    }
    // An offscreen run returns the given path even when it is empty, so it never falls back on the
    // player's own profile. An empty result makes the constructor open the store in memory.
    if (!options.profilePath.empty() || options.offscreen) {
        return options.profilePath;
    }
    const std::string dir = userDataDir();
    return dir.empty() ? "" : (std::filesystem::path(dir) / "profile.sqlite").string();
}

DesktopHost::DesktopHost(const DesktopOptions& given)
    : offscreen(given.offscreen), runSeconds(given.runSeconds), demo(given.demo),
      textReportFile(given.textReportPath), pickedSpeed(FramePacer::isSpeed(given.speed) ? given.speed : 1) {
    // A copy, because the saved settings may fill in the size below; whatever was given explicitly
    // wins over them.
    DesktopOptions options = given;
    // Offscreen runs and replays leave settingsFile empty. saveSettings() stops at that, so such a
    // run does not change the window remembered for normal play.
    if (!offscreen && !options.replay) {
        settingsFile = options.settingsPath;
        settings = WindowSettings::load(settingsFile);
        if (!options.sizeGiven && settings.width && settings.height) {
            options.width = *settings.width;
            options.height = *settings.height;
        }
        if (!options.speedGiven && settings.speed) {
            pickedSpeed = *settings.speed;
        }
    }
    overlayLayer = std::make_unique<DesktopOverlay>();
    files = std::make_unique<engine::FileUtils>();
    if (options.replay) {
        replayer = std::make_unique<BattleReplay>(*options.replay);
        if (!replayer->levelFolder().empty()) {
            files->addResourceRoot(replayer->levelFolder());
        }
        replayer->mapLevelScript(*files);
    }
    for (const auto& dir : options.extraAssetDirs) {
        files->addResourceRoot(dir);
    }
    files->addResourceRoot(HeadlessHost::defaultAssetDir());

    profileFile = profileFileFor(options);
    // Only a normal windowed run is expected to have a file; for the other two an empty path is
    // the intended case and gives no warning.
    if (profileFile.empty() && !offscreen && !options.replay) {
        engine::logWarning("DesktopHost: no user data directory (%s); the profile stays in memory",
                           SDL_GetError());
    }
    // ":memory:" is SQLite's own name for a database that lives only as long as its connection.
    store = engine::SqliteKeyValueStore::open(profileFile.empty() ? ":memory:" : profileFile);
    if (!profileFile.empty()) {
        engine::logAt(engine::LogLevel::Info, "DesktopHost: profile %s", profileFile.c_str());
    }
    // The analytics lines go beside the profile they belong to. A run without a profile file
    // writes none to disk.
    const std::string analyticsFile =
        profileFile.empty() ? std::string()
                            : (std::filesystem::path(profileFile).parent_path() / "analytics.jsonl").string();
    analyticsLog = analyticsFile.empty() ? std::make_unique<engine::JsonLinesAnalytics>()
                                         : std::make_unique<engine::JsonLinesAnalytics>(analyticsFile);
    audioEngine = std::make_unique<SdlAudioEngine>(files.get(), !offscreen);
    javaBridge = std::make_unique<engine::StandInJavaBridge>();
    // A replay's clocks start where the recorded battle's host started them, as `morvek replay`'s do.
    javaClock = options.replay ? options.replay->clockSeconds : realSeconds();
    appSide = std::make_unique<AppJavaSide>(*javaBridge, javaClock);
    // The store's callback, as the app's purchase manager would make it.
    appSide->setPurchaseCompletedHandler([](int pack) { AppEntry::purchaseCompleted(pack); });
    if (options.replay) {
        // The plain pointer is taken before ownership moves to the general clock pointer. The
        // object itself stays where it is, so stepFrame() can go on advancing it through
        // replayTimeOfDay.
        auto manual = std::make_unique<engine::ManualClock>(javaClock);
        replayTimeOfDay = manual.get();
        timeOfDayClock = std::move(manual);
    } else {
        timeOfDayClock = std::make_unique<engine::SystemClock>();
    }

    // Kept so that the destructor can put it back, which lets a host be made while another
    // director is current.
    previousDirector = engine::Director::current();
    directorPtr = std::make_unique<engine::Director>();
    engine::Director::setCurrent(directorPtr.get());
    engine::Services services;
    // The director gets plain pointers while the host keeps ownership, so these objects have to
    // outlive it; the destructor therefore resets directorPtr before any of them goes.
    services.fileUtils = files.get();
    services.userDefault = store.get();
    services.audio = audioEngine.get();
    services.analytics = analyticsLog.get();
    services.javaBridge = javaBridge.get();
    services.clock = timeOfDayClock.get();
    directorPtr->setServices(services);
    if (!options.bridgeLogPath.empty()) {
        bridgeCalls = std::make_unique<BridgeLog>(*javaBridge, *directorPtr, options.bridgeLogPath);
        if (!bridgeCalls->ok()) {
            engine::logError("DesktopHost: %s", bridgeCalls->error().c_str());
        }
    }

    if (store->isHeldElsewhere()) {
        // Two games on one profile would each save what it holds, and the last would win.
        problem = store->lastError() + "; close the other game first";
        return;
    }
    // IMG_Init returns the set of decoders that are ready, so both bits are compared. Missing ones
    // only earn a warning, and the run goes on.
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) != (IMG_INIT_PNG | IMG_INIT_JPG)) {
        engine::logWarning("DesktopHost: picture decoding incomplete (%s)", IMG_GetError());
    }
    if (!(offscreen ? createSurface(options) : createWindow(options))) {
        return;
    }
    sdlRenderer = std::make_unique<SdlRenderer>(sdlRendererHandle, *directorPtr);
    router = std::make_unique<SdlInputRouter>(*directorPtr);
    // Keys a battle verb cannot act on (no battle, no such icon) do nothing; the log says why.
    ScriptRunner::Options keyOptions;
    keyOptions.lenient = true;
    keyRunner = std::make_unique<ScriptRunner>(*this, Script(), keyOptions);
    if (!options.recordPath.empty()) {
        recorder = std::make_unique<DesktopBattleRecorder>(options.recordPath);
        // The router reports each input with its world point, and the frame count is read at that
        // moment, so the recording ties the input to a frame and not to a time.
        router->setObserver([this](HeadlessHost::Input input, int id, const engine::Vec2& world) {
            recorder->input(input, id, world, directorPtr->getTotalFrames());
        });
    }
    if (window) {
        // The keyboard shows (text input runs) only while an edit box has the focus.
        SDL_StopTextInput();
        directorPtr->getTextInputDispatcher().setFocusListener([](engine::EditBox* focused) {
            if (focused) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
        });
    }
}

DesktopHost::~DesktopHost() {
    // quit() saves the recording, the settings and the profile, and needs the director, router and
    // store for it, so it runs before anything is taken apart.
    if (launched) {
        quit();
    }
    if (directorPtr) {
        directorPtr->getTextInputDispatcher().setFocusListener(nullptr);
    }
    // These objects hold references to the host or its director, so they go before it.
    keyRunner.reset();
    replayer.reset();
    router.reset();
    sdlRenderer.reset();
    bridgeCalls.reset();
    overlayLayer.reset(); // its labels go before the director whose fonts they use
    directorPtr.reset();
    // Objects still waiting in the pool are let go here, while the services and the SDL renderer
    // exist.
    engine::AutoreleasePool::current().drain();
    engine::Director::setCurrent(previousDirector);
    if (store) {
        store->flush();
    }
    // The handle goes after sdlRenderer, which draws through it, and before the window or surface
    // it draws into.
    if (sdlRendererHandle) {
        SDL_DestroyRenderer(sdlRendererHandle);
    }
    if (window) {
        SDL_DestroyWindow(window);
        // Balances the start in createWindow(). When openWindow() fails it does this itself and
        // leaves window null, so the subsystem is not stopped twice.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (surface) {
        SDL_FreeSurface(surface);
    }
    audioEngine.reset();
    // Nothing of SDL is left running: free what it keeps between subsystems (events, hints).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

bool DesktopHost::createWindow(const DesktopOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // Both hints have to be set before the window and renderer are made, since SDL reads them
    // while creating things.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's frame goes to the window system as it is (X11 shared memory), not
    // through an OpenGL texture of SDL's, which would cost a second copy and more than a core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!openWindow(options)) {
        return false;
    }
    // Auto and an explicit accelerated choice both try the graphics card first. They differ when
    // OpenGL turns out to run on the CPU: Auto switches to software, the explicit choice keeps
    // what it asked for.
    if (options.renderer != DesktopRenderer::Software) {
        sdlRendererHandle =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        const std::string cpu = sdlRendererHandle ? openGlOnTheCpu(sdlRendererHandle) : "";
        if (!sdlRendererHandle) {
            engine::logWarning("DesktopHost: no accelerated renderer (%s); drawing in software",
                               SDL_GetError());
        } else if (options.renderer == DesktopRenderer::Auto && !cpu.empty()) {
            engine::logAt(engine::LogLevel::Info,
                          "DesktopHost: OpenGL runs on the CPU here (%s); drawing in software", cpu.c_str());
            // The renderer goes before its window, and its handle is cleared so that the software
            // fallback further down takes over.
            SDL_DestroyRenderer(sdlRendererHandle);
            sdlRendererHandle = nullptr;
            // A window that never had an OpenGL context of its own.
            SDL_DestroyWindow(window);
            if (!openWindow(options)) {
                return false;
            }
        }
    }
    // Three ways lead here: software was asked for, no accelerated renderer could be made, or Auto
    // has just given one up.
    if (!sdlRendererHandle) {
        sdlRendererHandle = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRendererHandle) {
        problem = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRendererHandle, &info) == 0) {
        engine::logAt(engine::LogLevel::Info, "DesktopHost: renderer %s%s", info.name,
                      (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? " with vsync" : "");
    }
    return true;
}

bool DesktopHost::openWindow(const DesktopOptions& options) {
    // Where the window was last, unless that is no longer on any display (one was unplugged).
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // The remembered place counts only when both coordinates are known, and it is tested with the
    // size about to be used, not the remembered one.
    if (settings.x && settings.y && onSomeDisplay(*settings.x, *settings.y, options.width, options.height)) {
        x = *settings.x;
        y = *settings.y;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else if (settings.maximized) {
        flags |= SDL_WINDOW_MAXIMIZED;
    }
    window = SDL_CreateWindow("Morvek", x, y, options.width, options.height, flags);
    if (!window) {
        problem = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The place to restore is the one it has when neither fullscreen nor maximised.
    settings.width = options.width;
    settings.height = options.height;
    // A place that was refused is forgotten here. The call below then writes down where the window
    // really came up, provided it is neither fullscreen, maximised nor minimised.
    if (x != SDL_WINDOWPOS_CENTERED) {
        settings.x = x;
        settings.y = y;
    } else {
        settings.x.reset();
        settings.y.reset();
    }
    rememberWindowPlace();
    return true;
}

bool DesktopHost::createSurface(const DesktopOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        problem = "the frame size must be positive";
        return false;
    }
    // Nothing is shown in this mode: the software renderer draws straight into this memory, from
    // which a screenshot can be read back.
    surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    sdlRendererHandle = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdlRendererHandle) {
        problem = std::string("cannot make an offscreen frame: ") + SDL_GetError();
        return false;
    }
    return true;
}

void DesktopHost::syncFrameSize() {
    int pixelWidth = 0, pixelHeight = 0;
    // A size that cannot be read, or is zero, leaves the last good frame size in place, because
    // the layout divides by it.
    if (SDL_GetRendererOutputSize(sdlRendererHandle, &pixelWidth, &pixelHeight) != 0 || pixelWidth <= 0 ||
        pixelHeight <= 0) {
        return;
    }
    const engine::Size frame(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    engine::GLView& view = directorPtr->getOpenGLView();
    // Before the launch there is no layout to keep, and an unchanged size needs none, so the view
    // is only told the number. A real change during a run takes one of the branches below.
    if (!launched || view.getFrameSize() == frame) {
        view.setFrameSize(frame.width, frame.height);
    } else if (demo) {
        view.resizeFrameKeepingLayout(frame.width, frame.height);
        const engine::Size design = designSizeFor(frame);
        view.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::NoBorder);
    } else {
        // The screen on show keeps its layout, shown whole; the next one is laid out anew.
        AppEntry::surfaceResized(pixelWidth, pixelHeight);
    }
    if (window) {
        int unitsWide = 0, unitsHigh = 0;
        SDL_GetWindowSize(window, &unitsWide, &unitsHigh);
        if (unitsWide > 0 && unitsHigh > 0) {
            // On a high-density display a window unit covers several pixels. With 1600 pixels over
            // 800 units the factor is 2, so a click at unit 100 reaches the game as pixel 200.
            router->setPixelsPerWindowUnit(static_cast<float>(pixelWidth) / static_cast<float>(unitsWide),
                                           static_cast<float>(pixelHeight) / static_cast<float>(unitsHigh));
        }
    }
}

void DesktopHost::launch() {
    if (!ok() || launched) {
        return;
    }
    // Set before the game starts, since syncFrameSize() chooses its branch by this flag and quit()
    // does nothing without it.
    launched = true;
    if (replayer) {
        launchReplay();
        return;
    }
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetRendererOutputSize(sdlRendererHandle, &pixelWidth, &pixelHeight);
    updateJavaClock();
    if (demo) {
        engine::GLView& view = directorPtr->getOpenGLView();
        // The order matters: the design size depends on the frame size, and createScene() reads
        // the visible size that follows from both.
        view.setFrameSize(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
        const engine::Size design = designSizeFor(view.getFrameSize());
        view.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::NoBorder);
        directorPtr->attachOpenGLView();
        DesktopDemo::setSearchPaths();
        directorPtr->runWithScene(DesktopDemo::createScene());
    } else {
        // The game picks its design resolution from this size, once, as on the phone.
        AppEntry::rendererInit(pixelWidth, pixelHeight);
    }
    syncFrameSize();
    if (recorder) {
        recorder->setLaunchFrame(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
        // Called once before any step, so that the recorder has a profile to begin from even if
        // the first frame already builds a battle.
        recorder->watch(*directorPtr, *store, *appSide);
    }
}

void DesktopHost::launchReplay() {
    const BattleRecording& recording = replayer->recording();
    // The battle is laid out for the recorded frame, as it was; the window shows it whole in its
    // own size afterwards (a kept layout, with bars where the shapes differ).
    updateJavaClock();
    AppEntry::rendererInit(static_cast<int>(recording.frameWidth), static_cast<int>(recording.frameHeight));
    stepFrame(); // the launch's first frame, as `morvek replay` steps it
    replayer->restore(*store, *appSide);
    // restore() works on the Java side's clock, but each step overwrites that clock from
    // javaClock. Without this copy the restored time would be lost in the next frame.
    javaClock = appSide->getClock();
    std::string why;
    if (!replayer->build(*directorPtr, *AppEntry::session(), why)) {
        // The text makes ok() false, so runWindow() and runScreenshot() leave with an error, and
        // the flag keeps endReplay() from reporting on a battle that was never built.
        problem = why;
        replayOver = true;
        return;
    }
    syncFrameSize();
}

bool DesktopHost::openStart(ScreenOpener& opener, const std::string& start, std::optional<int> level,
                            std::string& why) {
    if (!launched) {
        why = "the game has not been launched";
        return false;
    }
    const bool opened = opener.open(start, level, why);
    if (opened && recorder) {
        // Watching at once, and not after the next step, lets a battle opened this way be recorded
        // from before its first frame.
        recorder->watch(*directorPtr, *store, *appSide);
    }
    return opened;
}

void DesktopHost::setScript(ScriptRunner* runner) {
    scriptRunner = runner;
}

void DesktopHost::give(Input input, int id, const engine::Vec2& world) {
    if (input == Input::Back) {
        router->backKey();
        return;
    }
    // Through frame pixels, as a finger on the window would come.
    const engine::Vec2 pixel = directorPtr->getOpenGLView().convertWorldPointToFrame(world);
    router->touch(input, id, pixel.x, pixel.y);
}

void DesktopHost::giveRecorded(Input input, int id, const engine::Vec2& world) {
    // At the very world point recorded: a trip through frame pixels could move it a little.
    engine::TouchDispatcher& touches = directorPtr->getTouchDispatcher();
    switch (input) {
    case Input::Began: touches.touchBegan(id, world); break;
    case Input::Moved: touches.touchMoved(id, world); break;
    case Input::Ended: touches.touchEnded(id, world); break;
    case Input::Cancelled: touches.touchCancelled(id, world); break;
    case Input::Back: directorPtr->handleBackKey(); break;
    }
}

bool DesktopHost::scriptFailed() const {
    if (!scriptRunner || !scriptRunner->failed()) {
        return false;
    }
    // This logs as well as answers, so it is asked once at the end of a run; the loops test the
    // runner's own failed() instead.
    engine::logError("DesktopHost: %s; the run was stopped there", scriptRunner->failure().c_str());
    return true;
}

void DesktopHost::updateJavaClock() {
    // Two parts make up the time: javaClock runs on with frames or time spent away, and
    // clockOffset holds what advanceClock() has added. Kept apart, the offset can be logged as the
    // lead over the running clock.
    appSide->setClock(javaClock + clockOffset);
}

void DesktopHost::stepFrame() {
    // The time at which this frame starts: if a step is 1/60 s, frame 120 starts at 2.0 s. Script
    // lines are due by this number, so they land on the same frame in each run.
    const double now = static_cast<double>(framesSinceLaunch) * kStep;
    if (scriptRunner) {
        scriptRunner->beforeFrame(now);
        if (scriptRunner->failed()) {
            return; // the run stops at the failed line
        }
    }
    // The recorded inputs are given before the main loop, in the frame they belong to. Until
    // launchReplay() has built the battle there is no scene to give them to.
    if (replayer && !replayOver && replayer->scene()) {
        const bool going =
            replayer->beforeFrame([this](Input input, int id, const engine::Vec2& at) { giveRecorded(input, id, at); });
        if (!going) {
            // Run past the recorded end without the battle ending: what would follow is not recorded.
            replayStoppedShort = true;
            endReplay();
            return;
        }
    }
    // Nothing may step after the recording ran out, even when the caller asks for more frames, as
    // runScreenshot() does.
    if (replayStoppedShort) {
        return;
    }
    keyRunner->beforeFrame(now);
    // The clock is set on both sides of the main loop: here so that the game reads the time of
    // this frame, and again below so that the recorder and anyone asking between frames see it
    // advanced.
    updateJavaClock();
    directorPtr->mainLoop();
    // A director whose animation is stopped does not play, so neither the frame count nor the
    // clocks move. All of them advance by the same step and stay together.
    if (directorPtr->isAnimating()) {
        ++framesSinceLaunch;
        javaClock += kStep;
        if (replayTimeOfDay) {
            replayTimeOfDay->advance(kStep);
        }
    }
    updateJavaClock();
    if (recorder) {
        // The check comes after the step because a battle's scene is built inside one, and this is
        // the first moment it can be found waiting.
        recorder->watch(*directorPtr, *store, *appSide);
    }
    if (replayer && !replayOver && replayer->hasEnded()) {
        endReplay();
    }
}

void DesktopHost::renderFrame() {
    if (sdlRenderer) {
        sdlRenderer->renderFrame();
        drawOverlay();
    }
}

void DesktopHost::enterBackground() {
    // Calling this twice does no harm: minimising and the system's own event may both arrive, and
    // quit() calls it too.
    if (inBackground || !launched) {
        return;
    }
    inBackground = true;
    // A finger that is down now may be lifted while the game is away, and its end would never
    // arrive, so open touches are cancelled first.
    router->cancelTouches();
    if (demo) {
        directorPtr->stopAnimation();
    } else {
        AppEntry::enterBackground();
    }
    // Written out now because the system may end the process while it is away.
    store->flush();
}

void DesktopHost::enterForeground() {
    if (!inBackground) {
        return;
    }
    inBackground = false;
    if (demo) {
        directorPtr->startAnimation();
    } else {
        AppEntry::enterForeground();
    }
}

void DesktopHost::surfaceRecreated() {
    // The textures of a lost render device are gone. As on the phone, the renderer initialisation
    // runs again; finding the game launched, it has renderers reload.
    if (demo) {
        directorPtr->handleSurfaceRecreated();
        return;
    }
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetRendererOutputSize(sdlRendererHandle, &pixelWidth, &pixelHeight);
    AppEntry::rendererInit(pixelWidth, pixelHeight);
}

void DesktopHost::advanceClock(double seconds) {
    // The steps add up: two calls with 86400 seconds give an offset of 172800, logged as 48.0
    // hours ahead.
    clockOffset += seconds;
    updateJavaClock();
    engine::logAt(engine::LogLevel::Info,
                  "DesktopHost: the Java side's clock moved %.0f s on (%.1f hours ahead of real time)",
                  seconds, clockOffset / 3600);
}

bool DesktopHost::completePendingPurchase() {
    if (appSide->pendingPurchases().empty()) {
        engine::logAt(engine::LogLevel::Info, "DesktopHost: no purchase is pending");
        return false;
    }
    // The Java side settles the purchase, and the handler set in the constructor carries it on to
    // the game.
    return appSide->completePurchase();
}

std::string DesktopHost::writeDeveloperScreenshot() {
    std::filesystem::path dir = profileFile.empty() ? std::filesystem::path(userDataDir())
                                                    : std::filesystem::path(profileFile).parent_path();
    // Empty when the profile was given as a bare file name, which has no parent, or when there is
    // no user data directory.
    if (dir.empty()) {
        dir = std::filesystem::current_path();
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = dir / (std::string("screenshot-") + stamp + ".png");
    // The stamp is exact only to a second, so a further picture within the same second gets "-2",
    // then "-3", and overwrites nothing.
    for (int n = 2; std::filesystem::exists(file); ++n) {
        file = dir / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    }
    // Drawn again just before reading, because the pixels of a presented frame need not still be
    // there. The overlay is drawn too, so it shows in the picture.
    renderFrame();
    if (!sdlRenderer->saveScreenshot(file.string())) {
        return "";
    }
    engine::logAt(engine::LogLevel::Info, "DesktopHost: screenshot written to %s", file.string().c_str());
    return file.string();
}

void DesktopHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested = true;
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        return;
    case SDL_RENDER_DEVICE_RESET:
        surfaceRecreated();
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            syncFrameSize();
            rememberWindowPlace();
            // The frame size is already updated at this point, so the redraw uses the new one.
            // While the game steps, the next frame does the same by itself.
            if (!gameSteps()) {
                // Nothing steps to draw the screen anew in the new size: draw the moment again.
                directorPtr->redrawScene();
            }
            break;
        case SDL_WINDOWEVENT_MOVED: rememberWindowPlace(); break;
        case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: enterForeground(); break;
        case SDL_WINDOWEVENT_CLOSE: quitRequested = true; break;
        default: break;
        }
        return;
    case SDL_KEYDOWN:
        // Repeats from a held key are kept from the window's own keys, otherwise holding F11 or
        // the pause key would switch back and forth. They may still go on to the router, where an
        // edit box can use them.
        if (!event.key.repeat && handleWindowKey(event.key.keysym.sym)) {
            return;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (handleOverlayPointer(event)) {
            return;
        }
        break;
    default:
        break;
    }
    // What the host did not take itself reaches the game only while it is in front, not paused,
    // without the help panel and not a replay.
    if (!inBackground && gameTakesInput()) {
        router->handleEvent(event);
    }
}

// Returns true when the key is used up. Function keys work even while text is being typed; the
// other keys below are left alone then.
bool DesktopHost::handleWindowKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_F1: setHelpShown(!helpShown); return true;
    case SDLK_F11: toggleFullscreen(); return true;
    case SDLK_F12: writeDeveloperScreenshot(); return true;
    case SDLK_F5:
    case SDLK_F6:
        if (replayer) {
            // A replay's clock and purchases are the recording's.
            engine::logAt(engine::LogLevel::Info, "DesktopHost: a replay plays as it was recorded; the key does nothing");
        } else if (key == SDLK_F5) {
            advanceClockOneDay();
        } else {
            completePendingPurchase();
        }
        return true;
    default: break;
    }
    // Typing goes to the edit box that has the focus, letters, digits and blanks alike.
    if (directorPtr->getTextInputDispatcher().getFocused()) {
        return false;
    }
    switch (key) {
    case SDLK_SPACE: setPaused(!paused); return true;
    case SDLK_f: cycleSpeed(); return true;
    case SDLK_ESCAPE:
        // The innermost thing closes first: the help panel, then a replay's window. Otherwise the
        // key is passed on to the router.
        if (helpShown) {
            setHelpShown(false);
            return true;
        }
        if (replayer) {
            quitRequested = true; // nothing of a replay takes the back key: it closes the window
            return true;
        }
        return false;
    default: break;
    }
    if (DesktopKeys::playKeyFor(key)) {
        // A play key counts as used even when it cannot act now, so it does not reach the router
        // with a second meaning.
        if (gameTakesInput() && !inBackground) {
            playKey(key);
        }
        return true;
    }
    return false;
}

// The caller has already found an entry for this key, so the pointer is used without a check. The
// key becomes a script line for the present moment and goes through the same verbs as a script.
void DesktopHost::playKey(SDL_Keycode key) {
    const DesktopKeys::PlayKey* playKey = DesktopKeys::playKeyFor(key);
    Script::Line line;
    line.seconds = static_cast<double>(framesSinceLaunch) * kStep;
    line.verb = playKey->verb;
    // An entry with an empty argument stands for a verb without arguments; passing the empty text
    // on would count as one.
    if (*playKey->argument) {
        line.args.push_back(playKey->argument);
    }
    const std::string why = keyRunner->act(line);
    if (!why.empty()) {
        engine::logAt(engine::LogLevel::Info, "DesktopHost: the key %s does nothing: %s", SDL_GetKeyName(key),
                      why.c_str());
    }
}

// A press that starts on the overlay belongs to it until it is let go. Its moves and its release
// are held back too, because the game would otherwise get the end of a touch that it never saw
// begin.
bool DesktopHost::handleOverlayPointer(const SDL_Event& event) {
    engine::GLView& view = directorPtr->getOpenGLView();
    auto targetAt = [&](float frameX, float frameY) {
        return overlayLayer->targetAt(view.convertFramePointToWorld(engine::Vec2(frameX, frameY)));
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
        // A touch screen's first finger comes as the mouse too; its finger events speak for it.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        int pixelWidth = 0, pixelHeight = 0, unitsWide = 0, unitsHigh = 0;
        SDL_GetRendererOutputSize(sdlRendererHandle, &pixelWidth, &pixelHeight);
        if (window) {
            SDL_GetWindowSize(window, &unitsWide, &unitsHigh);
        }
        // Mouse events come in window units, the overlay's test wants frame pixels. Without a
        // window the factor stays 1.
        const float perUnitX = unitsWide > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(unitsWide) : 1;
        const float perUnitY = unitsHigh > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(unitsHigh) : 1;
        const DesktopOverlay::Target target = targetAt(static_cast<float>(event.button.x) * perUnitX,
                                                       static_cast<float>(event.button.y) * perUnitY);
        if (target == DesktopOverlay::Target::None) {
            return false;
        }
        // Noted before the press acts, since the action may change the overlay under the pointer;
        // the release is then judged by this flag and not by what lies there.
        mouseOnOverlay = true;
        pressOverlay(target);
        return true;
    }
    case SDL_MOUSEBUTTONUP:
        if (mouseOnOverlay && event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            mouseOnOverlay = false;
            return true;
        }
        return false;
    case SDL_MOUSEMOTION:
        return mouseOnOverlay && event.motion.which != SDL_TOUCH_MOUSEID;
    case SDL_FINGERDOWN: {
        const engine::Size& frame = view.getFrameSize();
        // SDL gives finger positions as fractions of the window: 0.25 on a frame 1136 pixels wide
        // is pixel 284.
        const DesktopOverlay::Target target = targetAt(event.tfinger.x * frame.width, event.tfinger.y * frame.height);
        if (target == DesktopOverlay::Target::None) {
            return false;
        }
        // Several fingers can be down at once, so each is remembered by its id, while a single
        // flag does for the mouse. Lifting a finger takes its id out again.
        fingersOnOverlay.insert(event.tfinger.fingerId);
        pressOverlay(target);
        return true;
    }
    case SDL_FINGERMOTION:
        return fingersOnOverlay.count(event.tfinger.fingerId) > 0;
    case SDL_FINGERUP:
        return fingersOnOverlay.erase(event.tfinger.fingerId) > 0;
    default:
        return false;
    }
}

void DesktopHost::pressOverlay(DesktopOverlay::Target target) {
    switch (target) {
    case DesktopOverlay::Target::HelpButton: setHelpShown(!helpShown); break;
    case DesktopOverlay::Target::PauseButton: setPaused(!paused); break;
    case DesktopOverlay::Target::SpeedButton: cycleSpeed(); break;
    case DesktopOverlay::Target::HelpPanel: setHelpShown(false); break;
    case DesktopOverlay::Target::None: break;
    }
}

bool DesktopHost::gameTakesInput() const {
    // Stricter than gameSteps(): a replay goes on stepping but takes no input from the player,
    // which would make it differ from its recording.
    return !paused && !helpShown && !replayer;
}

bool DesktopHost::gameSteps() const {
    return !paused && !helpShown && !replayStoppedShort;
}

// --- speed and pause ---

bool DesktopHost::battleOnScreen() const {
    return GamePlayLayer::inScene(directorPtr->getRunningScene()) != nullptr;
}

int DesktopHost::currentSpeed() const {
    // The picked speed is kept all the time but applies only to battles; menus and the map run at
    // normal speed.
    return battleOnScreen() ? pickedSpeed : 1;
}

void DesktopHost::setSpeed(int speed) {
    if (!FramePacer::isSpeed(speed) || speed == pickedSpeed) {
        return;
    }
    pickedSpeed = speed;
    engine::logAt(engine::LogLevel::Info, "DesktopHost: battles play at %dx", speed);
    if (!battleOnScreen()) {
        // The control that shows the speed is a battle's; elsewhere a line says it.
        showNotice("Battles play at " + std::to_string(speed) + "x", kNoticeSeconds);
    }
}

void DesktopHost::cycleSpeed() {
    setSpeed(FramePacer::nextSpeed(pickedSpeed));
}

void DesktopHost::setPaused(bool pause) {
    if (pause == paused) {
        return;
    }
    paused = pause;
    engine::logAt(engine::LogLevel::Info, "DesktopHost: %s", paused ? "paused" : "playing on");
    // A drag in progress would otherwise stay held through the pause, as its end is not passed on
    // while paused.
    if (paused && router) {
        router->cancelTouches();
    }
    // Starts the pacing afresh, so that the time spent paused is not made up afterwards by a burst
    // of steps.
    pacer.reset();
}

void DesktopHost::setHelpShown(bool show) {
    if (show == helpShown) {
        return;
    }
    helpShown = show;
    // The help panel halts the game just as a pause does, and so needs the same two measures, but
    // it leaves the paused flag alone: closing the panel does not end a pause.
    if (helpShown && router) {
        router->cancelTouches();
    }
    pacer.reset();
}

void DesktopHost::showNotice(const std::string& text, double seconds) {
    notice = text;
    // Counted down in real seconds by showNextFrame(), so a notice lasts equally long at each
    // speed and also runs out during a pause. A new notice replaces the old one.
    noticeSecondsLeft = seconds;
}

DesktopOverlay::View DesktopHost::overlayView() const {
    DesktopOverlay::View view;
    view.speed = pickedSpeed;
    view.paused = paused;
    view.battleOnScreen = battleOnScreen();
    view.helpShown = helpShown;
    // Only a window shows this; a screenshot of a finished replay is taken without the mark.
    view.replayOver = replayOver && window != nullptr;
    view.notice = notice;
    return view;
}

void DesktopHost::drawOverlay() {
    if (demo) {
        return;
    }
    const engine::DrawList& list = overlayLayer->compose(*directorPtr, overlayView());
    // The overlay is a second draw list put over the finished game frame, so the game's scene
    // knows nothing of it. An empty list costs no extra pass.
    if (!list.getCommands().empty()) {
        sdlRenderer->render(list);
    }
}

// --- a replay ---

void DesktopHost::setReplayEndedHandler(std::function<void(const engine::JsonValue& report)> handler) {
    replayEnded = std::move(handler);
}

void DesktopHost::endReplay() {
    if (!replayer || replayOver) {
        return;
    }
    // Set before the report goes out, so that the later call from quit() finds the replay finished
    // and the handler hears of it once.
    replayOver = true;
    const GameSession* session = AppEntry::session();
    const engine::JsonValue report =
        session ? replayer->report(*store, *session) : engine::JsonValue::makeObject();
    engine::logAt(engine::LogLevel::Info, "DesktopHost: the replay is over: %s", report["result"].asString().c_str());
    if (replayEnded) {
        replayEnded(report);
    }
}

// --- the window ---

void DesktopHost::toggleFullscreen() {
    if (!window) {
        return;
    }
    // The plain fullscreen bit is part of SDL's desktop fullscreen flag, so this test covers both
    // kinds.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // The size and place to come back to: SDL may report the fullscreen size as the window's
    // once it is back (an X server without a window manager does), so they are set again.
    const WindowSettings before = settings;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::logWarning("DesktopHost: the window cannot go %s: %s", full ? "back from fullscreen" : "fullscreen",
                           SDL_GetError());
        return;
    }
    if (full && before.width && before.height) {
        SDL_SetWindowSize(window, *before.width, *before.height);
        if (before.x && before.y) {
            SDL_SetWindowPosition(window, *before.x, *before.y);
        }
        // Size events during the switch may have overwritten the remembered place, so the copy
        // taken before it is put back.
        settings = before;
    }
}

void DesktopHost::rememberWindowPlace() {
    if (!window) {
        return;
    }
    const Uint32 flags = SDL_GetWindowFlags(window);
    // In these states the window reports the screen's size or none of use, and storing that would
    // lose the normal size.
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) {
        return; // the place to come back to is the one it had before
    }
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowPosition(window, &x, &y);
    if (width > 0 && height > 0) {
        settings.width = width;
        settings.height = height;
    }
    settings.x = x;
    settings.y = y;
}

void DesktopHost::saveSettings() {
    if (!window || settingsFile.empty()) {
        return;
    }
    // This leaves the size alone for a fullscreen or maximised window, while the flags below
    // record the state itself. The next start opens in that state and still knows what to return
    // to.
    rememberWindowPlace();
    const Uint32 flags = SDL_GetWindowFlags(window);
    settings.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    settings.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    settings.speed = pickedSpeed;
    if (settings.save(settingsFile)) {
        engine::logAt(engine::LogLevel::Info, "DesktopHost: the window's settings are kept in %s",
                      settingsFile.c_str());
    }
}

bool DesktopHost::showNextFrame(double realSeconds) {
    SDL_Event event;
    // All waiting events are handled before anything steps, so input acts on the very next frame
    // and a request to close stops the run at once.
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    if (quitRequested || directorPtr->hasEnded() || (scriptRunner && scriptRunner->failed())) {
        return false;
    }
    if (noticeSecondsLeft > 0) {
        noticeSecondsLeft -= realSeconds;
        // Set back to exactly 0, so that the countdown rests until the next notice.
        if (noticeSecondsLeft <= 0) {
            notice.clear();
            noticeSecondsLeft = 0;
        }
    }
    if (inBackground) {
        // Time passes while the app is away, as on the phone, except for a battle recorded or
        // replayed, whose clock is its frames'.
        if (!recorder && !replayer) {
            javaClock += realSeconds;
            updateJavaClock();
        }
        // The time away must not be owed as game steps when the window comes back.
        pacer.reset();
        return true;
    }
    if (gameSteps()) {
        const int frames = pacer.framesDue(realSeconds, currentSpeed());
        // Asked again before each step, because at a higher speed several are due at once and any
        // of them can end the game or stop a replay short.
        for (int i = 0; i < frames && !directorPtr->hasEnded() && gameSteps(); ++i) {
            stepFrame();
        }
    } else {
        pacer.reset();
    }
    // While a new screen's pictures finish decoding, the window keeps showing the last frame.
    const std::chrono::steady_clock::time_point drawing = std::chrono::steady_clock::now();
    if (sdlRenderer->renderFrameWhenReady()) {
        // Read before the overlay is drawn, which goes through the same renderer, so that the
        // count is the game's alone.
        const size_t gameCalls = sdlRenderer->lastFrame().drawCalls;
        drawOverlay();
        SDL_RenderPresent(sdlRendererHandle);
        windowRun.shown(std::chrono::steady_clock::now(), drawing, gameCalls);
    }
    // The steps above may have ended the game, so the caller learns it now and does not wait for
    // another frame.
    return !quitRequested && !directorPtr->hasEnded();
}

int DesktopHost::runWindow() {
    if (!ok() || !window) {
        engine::logError("DesktopHost: %s", ok() ? "no window to run" : problem.c_str());
        return 1;
    }
    launch();
    if (!ok()) {
        engine::logError("DesktopHost: %s", problem.c_str());
        quit();
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    // A limit of zero or less means no limit: the loop then ends only when showNextFrame() says
    // so.
    while (runSeconds <= 0 || std::chrono::duration<double>(Clock::now() - start).count() < runSeconds) {
        const Clock::time_point now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!showNextFrame(real)) {
            break;
        }
        // With no event to fill in, SDL's wait leaves the event in the queue, so showNextFrame()
        // still finds it. The time limit lets the clock and runSeconds go on meanwhile.
        if (inBackground) {
            // Nothing runs in the background; wait for the window to come back.
            SDL_WaitEventTimeout(nullptr, 250);
        } else if (!gameSteps()) {
            // Paused: a few frames a second, or at once when something happens.
            SDL_WaitEventTimeout(nullptr, kHeldRedrawMilliseconds);
        } else {
            // Presenting waits for the display when vsync works; when it does not (or the
            // display runs faster than 60 Hz), sleep until the next step is due.
            const double elapsed = std::chrono::duration<double>(Clock::now() - last).count();
            // What was spent on stepping and drawing since the turn began is taken off. If the
            // next step is due in 10 ms and 4 went by, 6 remain to sleep. Less than one
            // millisecond is not slept, as SDL_Delay counts whole ones.
            const double wait = pacer.secondsUntilNextShownFrame(currentSpeed()) - elapsed;
            if (wait > 0.001) {
                SDL_Delay(static_cast<Uint32>(wait * 1000));
            }
        }
    }
    if (runSeconds > 0) {
        logWindowRun(std::chrono::duration<double>(Clock::now() - start).count(), windowRun);
    }
    quit();
    return scriptFailed() ? CommandHelp::kScriptFailed : CommandHelp::kOk;
}

void DesktopHost::WindowRun::shown(std::chrono::steady_clock::time_point when,
                                   std::chrono::steady_clock::time_point drawn, size_t drawCalls) {
    // The first frame has none before it to measure a gap from, and its drawing time is left out
    // too. For frames shown at 0, 16 and 50 ms the longest gap is 34 ms.
    if (frames > 0) {
        longestGap = std::max(longestGap, std::chrono::duration<double>(when - lastShown).count());
        longestDraw = std::max(longestDraw, std::chrono::duration<double>(when - drawn).count());
    }
    lastShown = when;
    ++frames;
    calls += drawCalls;
}

void DesktopHost::logWindowRun(double seconds, const WindowRun& run) {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time of the whole process are added, so loading before the window opened
    // counts too: 3 s of CPU over 10 s in the window reads as 0.30 of a core.
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // At least 1, so that a run which showed nothing does not divide by zero.
    const double frames = static_cast<double>(std::max<uint64_t>(run.frames, 1));
    engine::logAt(
        engine::LogLevel::Info,
        "DesktopHost: %.1f s in the window: %llu frames shown (%.1f a second, at most %.1f ms apart, "
        "drawn and shown in %.1f ms at most, %.1f draw calls each), %llu stepped; %.2f s of CPU since the "
        "start (%.2f of a core)",
        seconds, static_cast<unsigned long long>(run.frames), static_cast<double>(run.frames) / seconds,
        run.longestGap * 1000, run.longestDraw * 1000, static_cast<double>(run.calls) / frames,
        static_cast<unsigned long long>(framesSinceLaunch), cpu, cpu / seconds);
}

int DesktopHost::runScreenshot(double seconds, const std::string& pngPath) {
    if (!ok()) {
        engine::logError("DesktopHost: %s", problem.c_str());
        return 1;
    }
    launch();
    if (!ok()) {
        engine::logError("DesktopHost: %s", problem.c_str());
        quit();
        return 1;
    }
    // The steps are counted and not timed, so the same number of seconds gives the same moment on
    // a slow machine. With steps of 1/60 s, 2.5 s are 150 frames.
    const long frames = std::lround(seconds / kStep);
    for (long i = 0; i < frames && !directorPtr->hasEnded() && !(scriptRunner && scriptRunner->failed());
         ++i) {
        stepFrame();
    }
    if (scriptRunner && !scriptRunner->failed()) {
        // The script is told why no more frames come, and only then is failure asked for, so a
        // failure raised by finish() also counts and no picture is written.
        scriptRunner->finish(directorPtr->hasEnded() ? "the game ended" : "the screenshot was taken");
    }
    if (scriptFailed()) {
        quit();
        return CommandHelp::kScriptFailed;
    }
    renderFrame();
    bool saved = sdlRenderer->saveScreenshot(pngPath);
    // The report comes after the picture because it hides the texts for a while.
    if (saved && !textReportFile.empty()) {
        saved = writeTextReport(textReportFile);
    }
    if (saved) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdlRendererHandle, &w, &h);
        engine::logAt(engine::LogLevel::Info, "DesktopHost: %dx%d frame after %.2f s written to %s", w, h,
                      directorPtr->getGameTime(), pngPath.c_str());
    }
    quit();
    return saved ? 0 : 1;
}

bool DesktopHost::writeTextReport(const std::string& path) {
    TextReport report(*directorPtr);
    {
        std::ofstream out(path, std::ios::binary);
        out << report.json().dump() << "\n";
        if (!out) {
            engine::log("DesktopHost: cannot write the text report %s", path.c_str());
            return false;
        }
    }
    // The second picture shows the same moment without its texts, to lie beside the list of them.
    // No step runs in between; the scene is only redrawn, so nothing has moved.
    report.hideTexts();
    directorPtr->redrawScene();
    renderFrame();
    const bool saved = sdlRenderer->saveScreenshot(path + ".png");
    report.showTexts();
    // The draw list was made while the texts were hidden, so it is built again for whatever is
    // drawn next.
    directorPtr->redrawScene();
    return saved;
}

void DesktopHost::quit() {
    if (!launched) {
        return;
    }
    // A replay cut short by the window closing (or the screenshot taken) reports how far it went.
    endReplay();
    // The window still exists here, so its place and state can be read.
    saveSettings();
    if (recorder) {
        // Saved before the game is sent to the background, so that the report describes the battle
        // as it was last played.
        recorder->finish(*directorPtr, *store);
    }
    enterBackground();
    // Cleared only after enterBackground(), which does nothing for a game that was not launched.
    // From then on a second quit() returns at once.
    launched = false;
    // If the game was already in the background, the call above returned early and wrote nothing,
    // so the store is flushed here in any case.
    store->flush();
}
