#pragma once

#include <SDL.h>

#include "hosts/driver/ScriptTarget.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioEngine;
class Director;
class FileUtils;
class JsonLinesAnalytics;
class SqliteKeyValueStore;
class StandInJavaBridge;
class SystemClock;
} // namespace engine

class AppJavaSide;
class BridgeLog;
class DesktopBattleRecorder;
class ScriptRunner;
class ScreenOpener;
class SdlInputRouter;
class SdlRenderer;

// What draws a window's frames.
enum class DesktopRenderer {
    Auto,     // the GPU through SDL's accelerated renderer, or software when there is no GPU (also
              // when OpenGL itself runs on the CPU, as Mesa's llvmpipe does: it burns several cores
              // for what the software rasteriser does on about one)
    Software, // SDL's software renderer on the window's surface, drawn by the CPU rasteriser
    Gpu,      // SDL's accelerated renderer whatever it runs on
};

// How a desktop run is set up.
struct DesktopOptions {
    int width = 1136;                        // window: its size in window units; offscreen: the frame in pixels
    int height = 640;
    bool offscreen = false;                  // draw into a software surface: no window, no display, no audio
    std::string profilePath;                 // empty: "profile.sqlite" in the user's data directory, or a
                                             // throw-away profile in memory when offscreen
    std::vector<std::string> extraAssetDirs; // searched before the generated asset tree
    bool demo = false;                       // show the engine demo in place of the game
    DesktopRenderer renderer = DesktopRenderer::Auto; // a window's; offscreen always draws in software
    // A window closes by itself after this many seconds (0: when the player closes it) and logs
    // the frames it showed and the CPU it used, for measuring.
    double runSeconds = 0;
    // Record every battle for `morvek replay` (the first into this file, the next ones numbered
    // beside it); the Java side's clock then moves with the frames, as a replay's does.
    std::string recordPath;
    // Every call to the Java side as JSON lines (BridgeLog); "" for none.
    std::string bridgeLogPath;
    // Offscreen: beside the screenshot, a report of the frame's texts (TextReport) in this file,
    // and the same frame with those texts hidden in this file with ".png" appended: what lies
    // behind each text.
    std::string textReportPath;
};

// Runs the game module on a Linux desktop. Owns the platform services (asset lookup, the SQLite
// profile, SDL_mixer audio, analytics as JSON lines beside the profile, the stand-in for the app's
// Java side with a real seconds clock, the system clock for the time of day), the director, and
// either a resizable high-DPI window or an offscreen surface, and drives the module through its
// entry points: the renderer initialisation with the frame's pixel size, fixed 1/60 s frames,
// background and foreground.
//
// The window loop steps game time in fixed frames paced to the display: each displayed frame
// runs the frames that real time has made due, at most kMaxFramesPerDisplay, and drops the rest
// of a backlog, so game time never runs ahead of real time. Minimising the window sends the game
// to the background, restoring it brings it back; closing the window or the director ending quits
// (the profile is committed).
//
// Developer keys (they change no game rule): F5 moves the Java side's clock 24 hours on (the daily
// reward and tasks), F6 completes the oldest pending purchase, F12 writes a PNG screenshot beside
// the profile and logs its path.
//
// Scripts act on it as a ScriptTarget: their touches come in through the input router, in frame
// pixels, as a mouse's would.
class DesktopHost : public ScriptTarget {
public:
    static constexpr int kMaxFramesPerDisplay = 4;

    explicit DesktopHost(const DesktopOptions& options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // False when the window or the surface could not be made or another process holds the
    // profile; `error` says why.
    bool ok() const { return problem.empty(); }
    const std::string& error() const { return problem; }

    // Where profiles live by default ("" when the system has no place for them).
    static std::string userDataDir();
    // The profile file a run with these options uses: the one given, else "profile.sqlite" in the
    // user's data directory; "" when it is kept in memory (offscreen, or no data directory).
    static std::string profileFileFor(const DesktopOptions& options);

    engine::Director& director() override { return *directorPtr; }
    engine::FileUtils& fileUtils() { return *files; }
    engine::SqliteKeyValueStore& profile() { return *store; }
    AppJavaSide& javaSide() { return *appSide; }
    SdlRenderer& renderer() { return *sdlRenderer; }
    SdlInputRouter& input() { return *router; }
    // The profile file, "" when the profile is in memory.
    const std::string& profilePath() const { return profileFile; }

    // Starts the game as on the phone (or the demo): the renderer initialisation with the frame's
    // pixel size. Once per host.
    void launch();
    // After launch: replaces the first scene by a start screen; false with the reason when the
    // start cannot be opened.
    bool openStart(ScreenOpener& opener, const std::string& start, std::optional<int> level, std::string& why);
    // The script's lines run when their time on the run's clock (seconds since launch) comes. A
    // line that cannot act stops the run (status 3) unless the runner is lenient.
    void setScript(ScriptRunner* runner);

    // Shows the window until it is closed or the game ends; the exit code.
    int runWindow();
    // Offscreen: steps whole frames until `seconds` of game time have passed, then draws the
    // frame and writes it as a PNG of the frame's pixel size; the exit code (3, and no picture,
    // when a script line could not act).
    int runScreenshot(double seconds, const std::string& pngPath);

    // --- as a script's target ---
    // A touch phase at a world point, through the input router in frame pixels; the back key.
    void give(Input input, int id, const engine::Vec2& world) override;
    int freshTouchId() override { return nextScriptTouchId++; }

    // One fixed frame of game time (scripts due by then run first).
    void stepFrame();
    // Draws the last frame into the window or surface (not presented).
    void renderFrame();

    // --- lifecycle, as the phone would report it ---
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground; }
    // The window's pixel size changed: the frame follows. Once the game runs, the screen on show
    // keeps its layout and is shown whole in the new size (bars where the shapes differ), and the
    // next screen is laid out for it (AppEntry::surfaceResized).
    void syncFrameSize();

    // --- developer keys ---
    // Moves the Java side's clock on (F5: a day).
    void advanceClock(double seconds) override;
    void advanceClockOneDay() { advanceClock(24 * 60 * 60); }
    bool completePendingPurchase();
    // Writes the text report of the last frame and its frame without the texts (the screenshot
    // mode's --text-report); false when a file cannot be written.
    bool writeTextReport(const std::string& path);
    // A screenshot beside the profile; its path, "" on failure.
    std::string writeDeveloperScreenshot();

    // The battle recorder with `recordPath`, else null.
    DesktopBattleRecorder* battleRecorder() { return recorder.get(); }

private:
    bool createWindow(const DesktopOptions& options);
    bool openWindow(const DesktopOptions& options);
    bool createSurface(const DesktopOptions& options);
    void handleEvent(const SDL_Event& event);
    // What a window run showed, for the log of --run-for.
    struct WindowRun {
        uint64_t frames = 0;    // presented
        uint64_t calls = 0;     // draw calls of those frames
        double longestGap = 0;  // seconds between two presented frames
        double longestDraw = 0; // seconds from starting to draw to presenting
        std::chrono::steady_clock::time_point lastShown;
        // A frame presented at `when`, its drawing begun at `drawn` (the first is left out: it
        // comes with the launch).
        void shown(std::chrono::steady_clock::time_point when, std::chrono::steady_clock::time_point drawn,
                   size_t drawCalls);
    };
    void logWindowRun(double seconds, const WindowRun& run);
    void surfaceRecreated();
    void updateJavaClock();
    void quit();
    // True (with the failure reported) when the script failed and the run must stop.
    bool scriptFailed() const;

    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<engine::SqliteKeyValueStore> store;
    std::unique_ptr<engine::AudioEngine> audioEngine;
    std::unique_ptr<engine::JsonLinesAnalytics> analyticsLog;
    std::unique_ptr<engine::StandInJavaBridge> javaBridge;
    std::unique_ptr<AppJavaSide> appSide;
    std::unique_ptr<engine::SystemClock> timeOfDayClock;
    std::unique_ptr<engine::Director> directorPtr;
    SDL_Window* window = nullptr;                 // null offscreen
    SDL_Surface* surface = nullptr;               // the offscreen frame, null with a window
    SDL_Renderer* sdlRendererHandle = nullptr;    // the window's or the surface's renderer
    std::unique_ptr<SdlRenderer> sdlRenderer;
    std::unique_ptr<SdlInputRouter> router;
    std::string profileFile;                      // "" when in memory
    std::string problem;                          // why the host cannot run, "" when it can
    bool offscreen = false;                       // drawing into `surface`
    double runSeconds = 0;                        // see DesktopOptions
    bool demo = false;                            // the demo in place of the game
    bool launched = false;                        // launch() ran
    bool inBackground = false;                    // the game was sent to the background
    bool quitRequested = false;                   // the window was closed
    double clockOffset = 0;                       // seconds F5 added to the Java side's clock
    double offscreenClock = 0;                    // offscreen: the Java side's clock, moved by frames
    ScriptRunner* scriptRunner = nullptr;         // the script's lines, not owned
    int nextScriptTouchId = 100;                  // a script's fingers, clear of the mouse and real ones
    std::unique_ptr<BridgeLog> bridgeCalls;       // with a bridge log path
    uint64_t framesSinceLaunch = 0;               // the script's clock
    engine::Director* previousDirector = nullptr; // restored when this host goes away
    std::unique_ptr<DesktopBattleRecorder> recorder; // with a record path
    std::string textReportFile;                   // offscreen: where the text report goes, or ""
};
