#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"
#include "game/shell/GameSession.h"
#include "hosts/driver/AppJavaSide.h"
#include "hosts/driver/ScriptTarget.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Director;
class FileUtils;
class JsonLinesAnalytics;
class ManualClock;
class Node;
class RecordingAudioEngine;
class SqliteKeyValueStore;
class StandInJavaBridge;
} // namespace engine

class BridgeLog;

// What a headless run is set up with.
struct HeadlessOptions {
    float frameWidth = 1136;                 // surface size in pixels
    float frameHeight = 640;
    std::string profilePath;                 // empty: a throw-away profile in memory
    std::vector<std::string> extraAssetDirs; // searched before the generated asset tree
    std::optional<double> clockSeconds;      // the Java side's seconds clock; default: the real time
    std::string analyticsPath;               // empty: events kept in memory only
    std::string bridgeLogPath;               // every call to the Java side as JSON lines; empty: none
    bool drawFrames = true;                  // frames produce their draw lists (a simulation may skip them)
};

// Runs the game module with no window: owns the platform services (asset lookup, the SQLite
// profile, a recording audio engine, analytics, the stand-in for the app's Java side, clocks) and
// a director, steps fixed frames and drives input the way a player would. Tests, the `morvek`
// command line, the autopilot and benchmarks all build on it. Scripts act on it as a ScriptTarget.
class HeadlessHost : public ScriptTarget {
public:
    explicit HeadlessHost(const HeadlessOptions& options = {});
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // The generated asset tree: $MORVEK_ASSETS when set, else the build tree's.
    static std::string defaultAssetDir();

    engine::Director& director() override { return *directorPtr; }
    engine::FileUtils& fileUtils() { return *files; }
    engine::SqliteKeyValueStore& profile() { return *store; }
    engine::RecordingAudioEngine& audio() { return *audioEngine; }
    engine::JsonLinesAnalytics& analytics() { return *analyticsLog; }
    engine::StandInJavaBridge& bridge() { return *javaBridge; }
    AppJavaSide& javaSide() { return *appSide; }
    engine::ManualClock& timeOfDay() { return *timeOfDayClock; }
    // The log of calls to the Java side (with `bridgeLogPath`), else null.
    const BridgeLog* bridgeLog() const { return bridgeCalls.get(); }

    // --- the game module ---
    // The renderer's initialisation with the frame size: the first call launches the game on this
    // host (first-run profile, design resolution, first scene); later calls are a rebuilt surface.
    void launchGame();
    // The session the game's screens hand each other: the launched game's once launchGame has
    // run on this host, before that one of the host's own, for screens a test builds without
    // launching the game.
    GameSession& session();
    // The activity pausing and resuming, as the platform reports them.
    void enterBackground();
    void enterForeground();

    // --- time ---
    // One fixed 1/60 s frame; the Java side's clock and the time of day move with it.
    void stepFrame();
    void stepFrames(int frames);
    // Told after every frame this host steps, once the frame is drawn (a camera watching the game).
    // One observer; empty for none.
    using FrameObserver = std::function<void()>;
    void setFrameObserver(FrameObserver observer) { frameObserver = std::move(observer); }
    // Steps whole frames until `seconds` of game time have passed (rounded to the nearest frame).
    void advanceSeconds(double seconds);
    // Runs frames until the predicate holds or `maxSeconds` pass; true when it held.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);

    // --- input, the way a player gives it ---
    // The phases of a touch, and the back key.
    using Input = ScriptTarget::Input;
    // Told of every input this host gives, just before it is dispatched (touch points in world
    // coordinates; the back key with id 0 at the origin). One observer; empty for none.
    using InputObserver = std::function<void(Input input, int id, const engine::Vec2& world)>;
    void setInputObserver(InputObserver observer) { inputObserver = std::move(observer); }
    // One phase of a touch (or the back key), dispatched now: replays give their inputs this way.
    void give(Input input, int id, const engine::Vec2& world) override;
    // A fresh finger: an id after every one given so far (wrapping to 1 after the largest int
    // rather than overflowing).
    int freshTouchId() override;
    // The Java side's clock and the time of day jump on together.
    void advanceClock(double seconds) override;
    // A point given as fractions of the visible area (0,0 lower-left, 1,1 upper-right) in world
    // coordinates.
    engine::Vec2 visiblePoint(float fx, float fy) const;
    // Finger down and up at a world point, before the next frame.
    void tapAt(const engine::Vec2& world);
    void tap(float fx, float fy) { tapAt(visiblePoint(fx, fy)); }
    // A drag from one world point to another in `steps` moves, one frame apart.
    void dragAt(const engine::Vec2& from, const engine::Vec2& to, int steps = 8);
    // Taps the centre of a node's box on screen.
    void tapNode(const engine::Node* node);
    void pressBack();

    // --- looking at the running scene ---
    // Every node of the running scene, depth first in drawing order.
    std::vector<engine::Node*> allNodes(bool visibleOnly = false) const;
    engine::Node* findByTag(int tag) const;
    std::vector<engine::Node*> findByClass(const std::string& className) const;
    // The node's box in world coordinates (its content box through its world transform).
    static engine::Rect worldBox(const engine::Node* node);
    // True when the node and all its ancestors are visible.
    static bool isShown(const engine::Node* node);

private:
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<engine::SqliteKeyValueStore> store;
    std::unique_ptr<engine::RecordingAudioEngine> audioEngine;
    std::unique_ptr<engine::JsonLinesAnalytics> analyticsLog;
    std::unique_ptr<engine::StandInJavaBridge> javaBridge;
    std::unique_ptr<AppJavaSide> appSide;
    std::unique_ptr<engine::ManualClock> timeOfDayClock;
    GameSession unlaunchedSession; // the session of screens built before the game is launched
    bool launched = false;         // launchGame has run on this host
    std::unique_ptr<engine::Director> directorPtr;
    std::unique_ptr<BridgeLog> bridgeCalls;       // with a bridge log path
    engine::Director* previousDirector = nullptr; // restored when this host goes away
    int nextTouchId = 1;                          // a fresh finger per tap
    InputObserver inputObserver;                  // told of every input, may be empty
    FrameObserver frameObserver;                  // told after every frame, may be empty
};
