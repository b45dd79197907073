#pragma once

#include "engine/base/Json.h"
#include "engine/base/RefPtr.h"
#include "engine/services/KeyValueStore.h"
#include "game/battle/BattleSnapshot.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptRunner.h"
#include "hosts/headless/PlayerModel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
} // namespace engine

class Autopilot;
class BattleRecorder;
class BattleReplay;
class HeadlessHost;
class GamePlayLayer;

// What one battle run is set up with.
struct BattleOptions {
    int level = 1;                           // the day played; 0 is the tutorial battle
    std::string profilePath;                 // empty: a fresh profile with the first-run values
    std::vector<std::string> profileSets;    // "KEY=VALUE", written after launch, typed by the key
    std::vector<std::string> extraAssetDirs; // searched first (a test's own "levels.txt")
    float frameWidth = 1136;                 // surface size in pixels; the launch picks the design size
    float frameHeight = 640;
    std::optional<double> clockSeconds;      // the Java side's seconds clock; default: the real time
    std::optional<double> maxSeconds;        // battle seconds to run at most; default: game time + 30
    bool autofire = false;                   // tap the enemy nearest the wall whenever the archer can fire
    bool autopilot = false;                  // the autopilot plays (its taps come before each frame)
    uint64_t autopilotSeed = 1;              // the autopilot's own tie-breaks and aim jitter
    PlayerModel::Skill autopilotSkill = PlayerModel::Skill::Expert; // the kind of player it plays as
    bool record = false;                     // record the battle's inputs (recording())
    bool drawFrames = true;                  // frames produce draw lists (a simulation may skip them)
    ScriptRunner::Options scriptOptions;     // how the script runs: strict or lenient, dumps
    std::string bridgeLogPath;               // the calls to the Java side as JSON lines; "" for none
    bool frameTimes = false;                 // time every battle frame in real time (measurement only)
    // Plays this recording's inputs at their frames instead of a player: its profile, level, level
    // line, frame size and clock replace the settings above. Not owned; it outlives the session.
    const BattleRecording* replay = nullptr;
};

// One battle played headless the way a player plays it: the game is launched on a HeadlessHost,
// the profile values are set, the battle scene of the level replaces the first screen, START is
// tapped once the loading panel has risen, and a timed script of input runs by battle seconds
// (seconds since that tap) until the battle's scene is replaced or the time limit passes. The
// profile is snapshot when the battle is built and again at the end, for the report.
//
// It is the core of `morvek battle` and `morvek replay` and of tests and tools that play battles.
// The script speaks the one script language (ScriptRunner); a line that cannot act stops the run
// unless the script is lenient (scriptFailure()). Frame hooks run once per battle frame, after the
// script's lines, before it is stepped. With `record` every input the session gives from the moment the
// battle's scene is built (START, the script, the hooks, the autopilot) is recorded with its frame; with
// `replay` a recording's inputs are given at their frames instead, on the recorded profile, level
// line, frame size and clock, so the battle plays again exactly.
class BattleSession {
public:
    // How start() went.
    enum class StartResult {
        Started,      // the battle is up (START pressed, after start()); run() plays on
        BadSetting,   // a --set names no profile key or its value does not fit the key's type
        LevelRefused, // the level script has no line for the level: no battle
        NoStart,      // the loading panel's START never became tappable
        ProfileInUse, // another process holds the profile: nothing was played
    };
    using FrameHook = std::function<void(BattleSession&)>;

    explicit BattleSession(BattleOptions options);
    ~BattleSession();
    BattleSession(const BattleSession&) = delete;
    BattleSession& operator=(const BattleSession&) = delete;

    // --- script ---
    // Parse the whole script before anything runs (before open()); false with "line N: why" in
    // `error`.
    bool loadScript(const std::string& path, std::string& error);
    bool setScript(const std::string& text, std::string& error);
    void addFrameHook(FrameHook hook);
    // A script line could not act and the run stopped there: "script line 4 (2 hero 1 2): no icon
    // of hero 1 in the footer"; "" when none failed.
    std::string scriptFailure() const;

    // --- running ---
    // Launches the game, applies the settings, builds the battle and waits until its loading panel
    // has risen and START can be tapped (not tapped yet). On anything but Started, `error` says why.
    StartResult open(std::string& error);
    // Taps START as a player does; battle seconds count from this tap.
    void pressStart();
    // open(), then pressStart().
    StartResult start(std::string& error);
    // Plays the script, frame by frame, until the battle ends, the time limit passes or a script
    // line fails.
    void run();
    // One battle frame: the script lines due, the frame hooks, then one step. False (and nothing
    // done) once the battle is over, out of time or its script failed.
    bool stepBattleFrame();
    // The battle's scene was replaced (by the results screen, the map or another screen).
    bool hasEnded() const;
    // Seconds since START was tapped, counted in frames.
    double battleSeconds() const;
    double timeLimit() const;

    HeadlessHost& host() { return *hostPtr; }
    // The battle layer (kept alive after its scene was replaced, for the report); null before start.
    GamePlayLayer* battle() const { return battleLayer.get(); }
    // The battle as it stands, as one value (GamePlayLayer::snapshot()); none before start.
    std::optional<BattleSnapshot> view() const;

    // The recording of this battle (with `record`), complete once run() has returned; else null.
    const BattleRecording* recording() const;
    // The autopilot playing (with `autopilot`), else null.
    const Autopilot* autopilot() const { return pilot.get(); }
    // A fingerprint of the battle's state now (BattleStateHash), 0 before it started.
    uint64_t stateHash() const;
    // With `frameTimes`: the real microseconds each battle frame's step took, in order. Nothing
    // played depends on them, and the report leaves them out.
    const std::vector<double>& frameMicroseconds() const { return frameMicros; }

    // --- the report ---
    // "win" or "loss" once the results screen replaced the battle, "quit" for the map, else
    // "running".
    std::string result() const;
    // "time" or "kills" for a win, "archer" or "wall" for a loss, "" otherwise.
    std::string endedBy() const;
    // Every profile key whose value differs from its value when the battle was built, with its
    // typed value now.
    engine::JsonValue profileChanges() const;
    // The whole report as one object, keys in a fixed order.
    engine::JsonValue report() const;

    // Profile keys typed by the profile's key table: false with the reason for an unknown key or a
    // value that does not fit.
    static bool parseSetting(const std::string& setting, std::string& key, engine::KeyValueStore::Value& value,
                             std::string& error);

private:
    // One step of the host, timed with `frameTimes`.
    void stepTimed();

    BattleOptions options;                        // as given
    Script script;                                // parsed; the runner plays it by battle seconds
    std::unique_ptr<ScriptRunner> scriptRunner;   // made by open(), once the host is up
    std::vector<FrameHook> frameHooks;            // once per battle frame
    std::unique_ptr<HeadlessHost> hostPtr;        // made by start()
    engine::RefPtr<engine::Scene> battleScene;    // the battle's scene
    engine::RefPtr<GamePlayLayer> battleLayer;   // its layer
    bool battleShown = false;                     // the battle's scene has been running
    uint64_t startFrame = 0;                      // director frame of the START tap
    std::map<std::string, engine::KeyValueStore::Value> profileBefore; // when the battle was built
    std::unique_ptr<Autopilot> pilot;             // with `autopilot`
    std::unique_ptr<BattleRecorder> recorder;     // with `record`
    std::unique_ptr<BattleReplay> replayer;       // with `replay`: plays its input
    std::vector<double> frameMicros;              // with `frameTimes`: each battle frame's step
};
