#include "hosts/desktop/DesktopHost.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/StandInJavaBridge.h"
#include "engine/services/SystemClock.h"
#include "game/main/AppEntry.h"
#include "hosts/desktop/DesktopBattleRecorder.h"
#include "hosts/desktop/DesktopDemo.h"
#include "hosts/desktop/ScreenOpener.h"
#include "hosts/desktop/SdlAudioEngine.h"
#include "hosts/desktop/SdlInputRouter.h"
#include "hosts/desktop/SdlRenderer.h"
#include "hosts/desktop/TextReport.h"
#include "hosts/driver/AppJavaSide.h"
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

constexpr double kStep = engine::Director::kFrameStep;

// Seconds since the epoch with fractions: the Java side's clock is the real one on the desktop.
double realSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// When the renderer is SDL's OpenGL one and OpenGL is a rasteriser on the CPU (Mesa's llvmpipe
// or softpipe, or another software rasteriser), its name; otherwise "".
std::string openGlOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) {
        return "";
    }
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned int);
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

// The design resolution the game picks for a frame, for the demo (the game picks its own).
engine::Size designSizeFor(const engine::Size& frame) {
    const double ratio = static_cast<double>(frame.width / frame.height);
    if (ratio < 1.4) {
        return {1024, 768};
    }
    return ratio <= 1.6 ? engine::Size(960, 640) : engine::Size(1136, 640);
}

} // namespace

std::string DesktopHost::userDataDir() {
    char* path = SDL_GetPrefPath("Quendral", "Morvek");
    if (!path) {
        return "";
    }
    std::string dir = path;
    SDL_free(path);
    return dir;
}

std::string DesktopHost::profileFileFor(const DesktopOptions& options) {
    if (!options.profilePath.empty() || options.offscreen) {
        return options.profilePath;
    }
    const std::string dir = userDataDir();
    return dir.empty() ? "" : (std::filesystem::path(dir) / "profile.sqlite").string();
}

DesktopHost::DesktopHost(const DesktopOptions& options)
    : offscreen(options.offscreen), runSeconds(options.runSeconds), demo(options.demo),
      textReportFile(options.textReportPath) {
    files = std::make_unique<engine::FileUtils>();
    for (const auto& dir : options.extraAssetDirs) {
        files->addResourceRoot(dir);
    }
    files->addResourceRoot(HeadlessHost::defaultAssetDir());

    profileFile = profileFileFor(options);
    if (profileFile.empty() && !offscreen) {
        engine::logWarning("DesktopHost: no user data directory (%s); the profile stays in memory",
                           SDL_GetError());
    }
    store = engine::SqliteKeyValueStore::open(profileFile.empty() ? ":memory:" : profileFile);
    if (!profileFile.empty()) {
        engine::logAt(engine::LogLevel::Info, "DesktopHost: profile %s", profileFile.c_str());
    }
    const std::string analyticsFile =
        profileFile.empty() ? std::string()
                            : (std::filesystem::path(profileFile).parent_path() / "analytics.jsonl").string();
    analyticsLog = analyticsFile.empty() ? std::make_unique<engine::JsonLinesAnalytics>()
                                         : std::make_unique<engine::JsonLinesAnalytics>(analyticsFile);
    audioEngine = std::make_unique<SdlAudioEngine>(files.get(), !offscreen);
    javaBridge = std::make_unique<engine::StandInJavaBridge>();
    offscreenClock = realSeconds();
    appSide = std::make_unique<AppJavaSide>(*javaBridge, offscreenClock);
    // The store's callback, as the app's purchase manager would make it.
    appSide->setPurchaseCompletedHandler([](int pack) { AppEntry::purchaseCompleted(pack); });
    timeOfDayClock = std::make_unique<engine::SystemClock>();

    previousDirector = engine::Director::current();
    directorPtr = std::make_unique<engine::Director>();
    engine::Director::setCurrent(directorPtr.get());
    engine::Services services;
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
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) != (IMG_INIT_PNG | IMG_INIT_JPG)) {
        engine::logWarning("DesktopHost: picture decoding incomplete (%s)", IMG_GetError());
    }
    if (!(offscreen ? createSurface(options) : createWindow(options))) {
        return;
    }
    sdlRenderer = std::make_unique<SdlRenderer>(sdlRendererHandle, *directorPtr);
    router = std::make_unique<SdlInputRouter>(*directorPtr);
    if (!options.recordPath.empty()) {
        recorder = std::make_unique<DesktopBattleRecorder>(options.recordPath);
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
    if (launched) {
        quit();
    }
    if (directorPtr) {
        directorPtr->getTextInputDispatcher().setFocusListener(nullptr);
    }
    router.reset();
    sdlRenderer.reset();
    bridgeCalls.reset();
    directorPtr.reset();
    engine::AutoreleasePool::current().drain();
    engine::Director::setCurrent(previousDirector);
    if (store) {
        store->flush();
    }
    if (sdlRendererHandle) {
        SDL_DestroyRenderer(sdlRendererHandle);
    }
    if (window) {
        SDL_DestroyWindow(window);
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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's frame goes to the window system as it is (X11 shared memory), not
    // through an OpenGL texture of SDL's, which would cost a second copy and more than a core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!openWindow(options)) {
        return false;
    }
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
            SDL_DestroyRenderer(sdlRendererHandle);
            sdlRendererHandle = nullptr;
            // A window that never had an OpenGL context of its own.
            SDL_DestroyWindow(window);
            if (!openWindow(options)) {
                return false;
            }
        }
    }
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
    window = SDL_CreateWindow("Morvek", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        problem = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

bool DesktopHost::createSurface(const DesktopOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        problem = "the frame size must be positive";
        return false;
    }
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
    if (SDL_GetRendererOutputSize(sdlRendererHandle, &pixelWidth, &pixelHeight) != 0 || pixelWidth <= 0 ||
        pixelHeight <= 0) {
        return;
    }
    const engine::Size frame(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    engine::GLView& view = directorPtr->getOpenGLView();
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
            router->setPixelsPerWindowUnit(static_cast<float>(pixelWidth) / static_cast<float>(unitsWide),
                                           static_cast<float>(pixelHeight) / static_cast<float>(unitsHigh));
        }
    }
}

void DesktopHost::launch() {
    if (!ok() || launched) {
        return;
    }
    launched = true;
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetRendererOutputSize(sdlRendererHandle, &pixelWidth, &pixelHeight);
    updateJavaClock();
    if (demo) {
        engine::GLView& view = directorPtr->getOpenGLView();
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
        recorder->watch(*directorPtr, *store, *appSide);
    }
}

bool DesktopHost::openStart(ScreenOpener& opener, const std::string& start, std::optional<int> level,
                            std::string& why) {
    if (!launched) {
        why = "the game has not been launched";
        return false;
    }
    const bool opened = opener.open(start, level, why);
    if (opened && recorder) {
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

bool DesktopHost::scriptFailed() const {
    if (!scriptRunner || !scriptRunner->failed()) {
        return false;
    }
    engine::logError("DesktopHost: %s; the run was stopped there", scriptRunner->failure().c_str());
    return true;
}

void DesktopHost::updateJavaClock() {
    // Offscreen, and while battles are recorded, the clock moves with the frames.
    if (offscreen || recorder) {
        appSide->setClock(offscreenClock + clockOffset);
    } else {
        appSide->setClock(realSeconds() + clockOffset);
    }
}

void DesktopHost::stepFrame() {
    if (scriptRunner) {
        scriptRunner->beforeFrame(static_cast<double>(framesSinceLaunch) * kStep);
        if (scriptRunner->failed()) {
            return; // the run stops at the failed line
        }
    }
    updateJavaClock();
    directorPtr->mainLoop();
    if (directorPtr->isAnimating()) {
        ++framesSinceLaunch;
        offscreenClock += kStep;
    }
    updateJavaClock();
    if (recorder) {
        recorder->watch(*directorPtr, *store, *appSide);
    }
}

void DesktopHost::renderFrame() {
    if (sdlRenderer) {
        sdlRenderer->renderFrame();
    }
}

void DesktopHost::enterBackground() {
    if (inBackground || !launched) {
        return;
    }
    inBackground = true;
    router->cancelTouches();
    if (demo) {
        directorPtr->stopAnimation();
    } else {
        AppEntry::enterBackground();
    }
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
    return appSide->completePurchase();
}

std::string DesktopHost::writeDeveloperScreenshot() {
    std::filesystem::path dir = profileFile.empty() ? std::filesystem::path(userDataDir())
                                                    : std::filesystem::path(profileFile).parent_path();
    if (dir.empty()) {
        dir = std::filesystem::current_path();
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = dir / (std::string("screenshot-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(file); ++n) {
        file = dir / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    }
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
        case SDL_WINDOWEVENT_SIZE_CHANGED: syncFrameSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: enterForeground(); break;
        case SDL_WINDOWEVENT_CLOSE: quitRequested = true; break;
        default: break;
        }
        return;
    case SDL_KEYDOWN:
        if (!event.key.repeat) {
            switch (event.key.keysym.sym) {
            case SDLK_F5: advanceClockOneDay(); return;
            case SDLK_F6: completePendingPurchase(); return;
            case SDLK_F12: writeDeveloperScreenshot(); return;
            default: break;
            }
        }
        break;
    default:
        break;
    }
    if (!inBackground) {
        router->handleEvent(event);
    }
}

int DesktopHost::runWindow() {
    if (!ok() || !window) {
        engine::logError("DesktopHost: %s", ok() ? "no window to run" : problem.c_str());
        return 1;
    }
    launch();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double due = 0; // real seconds not yet stepped
    WindowRun run;  // what the window showed, for --run-for
    while (!quitRequested && !directorPtr->hasEnded()) {
        if (scriptRunner && scriptRunner->failed()) {
            break;
        }
        if (runSeconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= runSeconds) {
            break;
        }
        SDL_Event event;
        if (inBackground) {
            // Nothing runs in the background; wait for the window to come back.
            if (SDL_WaitEventTimeout(&event, 250)) {
                handleEvent(event);
            }
            last = Clock::now();
            due = 0;
            continue;
        }
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
        }
        const Clock::time_point now = Clock::now();
        due += std::chrono::duration<double>(now - last).count();
        last = now;
        // A display refresh a little shorter than the step still steps once (vsync jitter).
        const double tolerance = 0.002;
        int frames = 0;
        while (due >= kStep - tolerance && frames < kMaxFramesPerDisplay && !directorPtr->hasEnded()) {
            stepFrame();
            due -= kStep;
            ++frames;
        }
        if (due >= kStep) {
            due = 0; // fallen behind: drop the backlog rather than race to catch up
        }
        // While a new screen's pictures finish decoding, the window keeps showing the last frame.
        const Clock::time_point drawing = Clock::now();
        if (sdlRenderer->renderFrameWhenReady()) {
            SDL_RenderPresent(sdlRendererHandle);
            run.shown(Clock::now(), drawing, sdlRenderer->lastFrame().drawCalls);
        }
        // Presenting waits for the display when vsync works; when it does not (or the display
        // runs faster than 60 Hz), sleep until the next step is due.
        const double elapsed = std::chrono::duration<double>(Clock::now() - last).count();
        const double wait = kStep - due - elapsed;
        if (wait > 0.001) {
            SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    if (runSeconds > 0) {
        logWindowRun(std::chrono::duration<double>(Clock::now() - start).count(), run);
    }
    quit();
    return scriptFailed() ? CommandHelp::kScriptFailed : CommandHelp::kOk;
}

void DesktopHost::WindowRun::shown(std::chrono::steady_clock::time_point when,
                                   std::chrono::steady_clock::time_point drawn, size_t drawCalls) {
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
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    const long frames = std::lround(seconds / kStep);
    for (long i = 0; i < frames && !directorPtr->hasEnded() && !(scriptRunner && scriptRunner->failed());
         ++i) {
        stepFrame();
    }
    if (scriptRunner && !scriptRunner->failed()) {
        scriptRunner->finish(directorPtr->hasEnded() ? "the game ended" : "the screenshot was taken");
    }
    if (scriptFailed()) {
        quit();
        return CommandHelp::kScriptFailed;
    }
    renderFrame();
    bool saved = sdlRenderer->saveScreenshot(pngPath);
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
    report.hideTexts();
    directorPtr->redrawScene();
    renderFrame();
    const bool saved = sdlRenderer->saveScreenshot(path + ".png");
    report.showTexts();
    directorPtr->redrawScene();
    return saved;
}

void DesktopHost::quit() {
    if (!launched) {
        return;
    }
    if (recorder) {
        recorder->finish(*directorPtr, *store);
    }
    enterBackground();
    launched = false;
    store->flush();
}
