#pragma once

#include "engine/base/Json.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/driver/BattleReport.h"
#include "hosts/driver/ScriptTarget.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Director;
class FileUtils;
class KeyValueStore;
class Scene;
} // namespace engine

class AppJavaSide;
class GamePlayLayer;
struct GameSession;

// Plays a recorded battle again on a host that runs the game (`morvek replay`, the desktop
// window's --replay). The game steps in fixed frames and never seeds its random numbers, so the
// battle plays again exactly when everything it reads is as it was: the level script holds the
// recorded line of its level, the profile and the Java side's clock are set as they stood when the
// recorded battle was built, the battle is built on the recorded level, and the recorded input is
// given at its frames, counted from that build.
//
// The host sets the replay's level script up before the game reads it (mapLevelScript, or
// levelFolder as the first asset folder), launches the game on the recording's frame size, steps
// one frame, then calls restore() and build(), and before every frame it steps, beforeFrame().
class BattleReplay {
public:
    // Where recorded input goes: a touch phase at a world point, or the back key (id 0).
    using InputSink = std::function<void(ScriptTarget::Input input, int id, const engine::Vec2& world)>;
    // Frames a replay runs beyond the recorded end before it gives up on the battle ending.
    static constexpr uint64_t kMarginFrames = 600;

    // The recording must outlive the replay. Writes the recorded level line where the asset
    // lookup can find it: a file in memory where the system has them, else a folder of its own,
    // removed with the replay.
    explicit BattleReplay(const BattleRecording& recording);
    ~BattleReplay();
    BattleReplay(const BattleReplay&) = delete;
    BattleReplay& operator=(const BattleReplay&) = delete;

    const BattleRecording& recording() const { return take; }
    // The folder holding the recorded level script, to be searched before the generated assets;
    // "" when there is none to search (no line recorded, or the script lives in memory).
    const std::string& levelFolder() const { return folder; }
    // Points "levels.txt" of the file lookup at the script in memory, when it lives there.
    void mapLevelScript(engine::FileUtils& files) const;

    // The profile and the Java side's clock as they were when the recorded battle was built; the
    // profile as it is then is what the report compares with.
    void restore(engine::KeyValueStore& profile, AppJavaSide& javaSide);
    // Builds the battle on the recorded level (its START pressed first when the recording opened
    // with it pressed) and puts it on for the next frame; null with the reason when levels.txt has
    // no line for the level.
    GamePlayLayer* build(engine::Director& director, GameSession& session, std::string& error);

    // Before each frame the host steps: gives the input due by this frame and returns true; false,
    // giving nothing, once the replay is over (the battle ended, or it ran past the recorded end
    // without ending).
    bool beforeFrame(const InputSink& sink);
    // The battle's scene has been on screen and has been replaced.
    bool hasEnded() const;
    // The battle's report as `morvek replay` makes it, "running" for a battle not ended yet.
    engine::JsonValue report(engine::KeyValueStore& profile, const GameSession& session) const;

    engine::Scene* scene() const { return battleScene.get(); }
    GamePlayLayer* battle() const { return battleLayer.get(); }

private:
    const BattleRecording& take;               // what is played
    std::string folder;                        // a folder holding the level script, or ""
    int memoryFile = -1;                       // the level script in memory, or -1
    BattleReport::Profile profileBefore;       // as restore() left it
    engine::Director* director = nullptr;      // of the built battle
    engine::RefPtr<engine::Scene> battleScene; // the built battle's scene
    engine::RefPtr<GamePlayLayer> battleLayer; // its layer
    uint64_t buildFrame = 0;                   // director frame when it was built
    size_t nextInput = 0;                      // the first input not given yet
    bool shown = false;                        // the battle's scene has been running
};
