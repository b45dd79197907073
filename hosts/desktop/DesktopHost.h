#pragma once

#include <SDL.h>

#include "hosts/desktop/DesktopOverlay.h"
#include "hosts/desktop/FramePacer.h"
#include "hosts/desktop/WindowSettings.h"
#include "hosts/driver/ScriptTarget.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class AudioEngine;
class Clock;
class Director;
class FileUtils;
class JsonLinesAnalytics;
class JsonValue;
class ManualClock;
class SqliteKeyValueStore;
class StandInJavaBridge;
} // namespace engine

class AppJavaSide;
class BattleReplay;
class BridgeLog;
class DesktopBattleRecorder;
class ScriptRunner;
class ScreenOpener;
class SdlInputRouter;
class SdlRenderer;
struct BattleRecording;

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
    // Battles play at this speed from the start: 1, 2 or 4 fixed frames of game time for each
    // 1/60 s of real time.
    int speed = 1;
    // Where the window's settings last between runs (WindowSettings), "" for nowhere. The saved
    // size (unless `sizeGiven`), position, fullscreen and maximised state and speed (unless
    // `speedGiven`) are restored, and the window's are written back when it closes. A replay
    // neither reads nor writes them.
    std::string settingsPath;
    bool sizeGiven = false;  // `width` and `height` were asked for: they win over the saved size
    bool speedGiven = false; // `speed` was asked for: it wins over the saved speed
    // Plays this recording (BattleReplay) instead of the game: the game launches on the recorded
    // frame size, the battle on the recorded profile (in memory), level line and clock, and the
    // recorded input comes at its frames; the player's input does not reach the game. Not owned;
    // it must outlive the host.
    const BattleRecording* replay = nullptr;
};

// Runs the game module on a Linux desktop. Owns the platform services (asset lookup, the SQLite
// profile, SDL_mixer audio, analytics as JSON lines beside the profile, the stand-in for the app's
// Java side with a real seconds clock, the system clock for the time of day), the director, and
// either a resizable high-DPI window or an offscreen surface, and drives the module through its
// entry points: the renderer initialisation with the frame's pixel size, fixed 1/60 s frames,
// background and foreground.
//
// The window loop steps game time in fixed frames paced to the display (FramePacer): each shown
// frame runs the frames that real time has made due, times the battle speed while a battle is on
// screen (2x and 4x run more frames, never longer ones, so play is the same at every speed and a
// battle recorded at 4x replays to the same report). Paused (Space, or the control's button),
// the game takes no steps and no input, and the Java side's clock stands still; the window keeps
// drawing, a few times a second. The Java side's clock moves with the frames stepped, so the
// daily timers count game time, and, unless battles are recorded or replayed, with the real time
// the window spends minimised, when the game is in the background. Minimising the window sends
// the game to the background, restoring it brings it back; closing the window or the director
// ending quits (the profile is committed, the window's settings written).
//
// Over the game's frame the window draws its own overlay (DesktopOverlay): in a battle, a small
// control (help, pause, speed) where the battle's HUD has nothing, the paused notice, the help of
// the keys (F1; the game waits while it shows). Keys of play (DesktopKeys: 1 to 5 the spears, L
// the lock, H the hero, P a potion) act as the script verbs do, through a runner of their own.
// Developer keys (they change no game rule): F5 moves the Java side's clock 24 hours on (the daily
// reward and tasks), F6 completes the oldest pending purchase, F12 writes a PNG screenshot beside
// the profile and logs its path; F11 makes the window fullscreen and back.
//
// Scripts act on it as a ScriptTarget: their touches come in through the input router, in frame
// pixels, as a mouse's would.
class DesktopHost : public ScriptTarget {
public:
    // While paused the window redraws at most this many milliseconds apart.
    static constexpr int kHeldRedrawMilliseconds = 100;
    // A notice of a new speed outside a battle shows this long, in real seconds.
    static constexpr double kNoticeSeconds = 2.5;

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
    // user's data directory; "" when it is kept in memory (offscreen, a replay, or no data
    // directory).
    static std::string profileFileFor(const DesktopOptions& options);

    engine::Director& director() override { return *directorPtr; }
    engine::FileUtils& fileUtils() { return *files; }
    engine::SqliteKeyValueStore& profile() { return *store; }
    AppJavaSide& javaSide() { return *appSide; }
    SdlRenderer& renderer() { return *sdlRenderer; }
    SdlInputRouter& input() { return *router; }
    // The window, null offscreen.
    SDL_Window* sdlWindow() const { return window; }
    // The profile file, "" when the profile is in memory.
    const std::string& profilePath() const { return profileFile; }

    // Starts the game as on the phone (or the demo): the renderer initialisation with the frame's
    // pixel size. Once per host. A replay launches on the recorded frame size, steps the launch's
    // first frame and opens the recorded battle (ok() is false when its level is refused), then
    // shows it in the window's size.
    void launch();
    // After launch: replaces the first scene by a start screen; false with the reason when the
    // start cannot be opened.
    bool openStart(ScreenOpener& opener, const std::string& start, std::optional<int> level, std::string& why);
    // The script's lines run when their time on the run's clock (seconds since launch) comes. A
    // line that cannot act stops the run (status 3) unless the runner is lenient.
    void setScript(ScriptRunner* runner);

    // Shows the window until it is closed or the game ends; the exit code.
    int runWindow();
    // One turn of the window loop, `realSeconds` after the last: the events that came, the frames
    // of game time due (none while paused or in the background), the frame drawn with the overlay
    // and shown. False once the window is to close (closed, the game ended, a script failed).
    bool showNextFrame(double realSeconds);
    // An event from SDL, as the window loop hands it on.
    void handleEvent(const SDL_Event& event);
    // Offscreen: steps whole frames until `seconds` of game time have passed, then draws the
    // frame and writes it as a PNG of the frame's pixel size; the exit code (3, and no picture,
    // when a script line could not act).
    int runScreenshot(double seconds, const std::string& pngPath);

    // --- as a script's target ---
    // A touch phase at a world point, through the input router in frame pixels; the back key.
    void give(Input input, int id, const engine::Vec2& world) override;
    int freshTouchId() override { return nextScriptTouchId++; }

    // One fixed frame of game time (scripts due by then run first, a replay's input too).
    void stepFrame();
    // Draws the last frame with the overlay into the window or surface (not presented).
    void renderFrame();

    // --- speed and pause ---
    // The battle speed picked (1, 2 or 4), and the speed frames run at now: that one while a
    // battle is on screen, else 1.
    int speed() const { return pickedSpeed; }
    int currentSpeed() const;
    void setSpeed(int speed);
    void cycleSpeed(); // F: 1x, 2x, 4x, 1x ...
    bool isPaused() const { return paused; }
    // Pausing lifts the fingers that are down (the game sees them cancelled).
    void setPaused(bool pause);
    bool isHelpShown() const { return helpShown; }
    void setHelpShown(bool show);
    // A battle is on screen (its control shows, the speed counts).
    bool battleOnScreen() const;
    // What the overlay showed in the last frame drawn.
    const DesktopOverlay& overlay() const { return *overlayLayer; }

    // --- a replay ---
    // Told once, with the battle's report as `morvek replay --json` prints it, when the replay is
    // over (the battle ended or ran past the recorded end) or the run ends first.
    void setReplayEndedHandler(std::function<void(const engine::JsonValue& report)> handler);
    bool isReplayOver() const { return replayOver; }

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
    // A key of the window's own (not the game's); true when it took the key.
    bool handleWindowKey(SDL_Keycode key);
    // A click or a finger on the overlay, and what follows of it; true when the overlay took it.
    bool handleOverlayPointer(const SDL_Event& event);
    void pressOverlay(DesktopOverlay::Target target);
    void playKey(SDL_Keycode key);
    // The game takes the player's input: not paused, no help showing, no replay playing.
    bool gameTakesInput() const;
    // The game takes steps: not paused, no help showing, no replay stopped short.
    bool gameSteps() const;
    void drawOverlay();
    DesktopOverlay::View overlayView() const;
    void showNotice(const std::string& text, double seconds);
    void launchReplay();
    void endReplay();
    void giveRecorded(Input input, int id, const engine::Vec2& world);
    void toggleFullscreen();
    void rememberWindowPlace();
    void saveSettings();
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
    std::unique_ptr<engine::Clock> timeOfDayClock;
    engine::ManualClock* replayTimeOfDay = nullptr; // a replay's time of day, moved by frames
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
    double javaClock = 0;                         // the Java side's clock, moved by frames
    ScriptRunner* scriptRunner = nullptr;         // the script's lines, not owned
    std::unique_ptr<ScriptRunner> keyRunner;      // the keys of play, as script lines
    int nextScriptTouchId = 100;                  // a script's fingers, clear of the mouse and real ones
    std::unique_ptr<BridgeLog> bridgeCalls;       // with a bridge log path
    uint64_t framesSinceLaunch = 0;               // the script's clock
    engine::Director* previousDirector = nullptr; // restored when this host goes away
    std::unique_ptr<DesktopBattleRecorder> recorder; // with a record path
    std::string textReportFile;                   // offscreen: where the text report goes, or ""
    WindowRun windowRun;                          // what the window showed, for --run-for
    FramePacer pacer;                             // game time to shown frames
    int pickedSpeed = 1;                          // the battle speed picked
    bool paused = false;                          // the game is paused
    bool helpShown = false;                       // the keys' help shows (the game waits)
    std::unique_ptr<DesktopOverlay> overlayLayer; // drawn over the game's frame
    std::string notice;                           // the overlay's line of news, "" for none
    double noticeSecondsLeft = 0;                 // real seconds it shows on (0: until replaced)
    bool mouseOnOverlay = false;                  // the left button went down on the overlay
    std::set<SDL_FingerID> fingersOnOverlay;      // fingers that went down on the overlay
    std::string settingsFile;                     // where the window's settings last, or ""
    WindowSettings settings;                      // as restored, then as the window is
    std::unique_ptr<BattleReplay> replayer;       // with a replay
    bool replayOver = false;                      // the replay is over and reported
    bool replayStoppedShort = false;              // it ran past the recorded end: no more steps
    std::function<void(const engine::JsonValue&)> replayEnded; // told the report
};
