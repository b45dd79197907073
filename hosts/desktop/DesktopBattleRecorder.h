#pragma once

#include "engine/base/RefPtr.h"
#include "hosts/driver/BattleRecorder.h"
#include "hosts/driver/BattleReport.h"
#include "hosts/driver/HeadlessHost.h"

#include <cstdint>
#include <string>

namespace engine {
class Director;
class KeyValueStore;
class Scene;
} // namespace engine

class AppJavaSide;
class GamePlayLayer;

// Records every battle of a desktop run for `morvek replay`, the way `morvek battle --record`
// does: the first battle into the given file, the next ones beside it with "-2", "-3" ... before
// the extension. The host calls watch() after the launch, after a direct start and after every
// frame, and input() with every input it gives.
//
// A battle's scene is built inside a frame (a button's callback) and runs from the next one, so
// the recorder keeps the profile as it stood after each frame outside a battle, and when it finds
// a battle's scene waiting to run it begins the recording from the profile of the frame before.
// A battle opened with START already pressed (the host's direct start) records that as its first
// input. When the battle's scene has gone, the recording gets the battle's report and is saved.
class DesktopBattleRecorder {
public:
    explicit DesktopBattleRecorder(std::string path);
    ~DesktopBattleRecorder();
    DesktopBattleRecorder(const DesktopBattleRecorder&) = delete;
    DesktopBattleRecorder& operator=(const DesktopBattleRecorder&) = delete;

    // The frame size the game was launched with (it picked the design resolution).
    void setLaunchFrame(float width, float height) { launchWidth = width, launchHeight = height; }
    void watch(engine::Director& director, engine::KeyValueStore& profile, const AppJavaSide& javaSide);
    // The run is ending: a battle still being recorded is saved as far as it went.
    void finish(engine::Director& director, engine::KeyValueStore& profile);
    void input(HeadlessHost::Input input, int id, const engine::Vec2& world, uint64_t frameNow);

    // Recordings saved so far, and the file the next one goes to.
    int savedCount() const { return saved; }
    std::string nextPath() const;

private:
    void save(engine::Director& director, engine::KeyValueStore& profile);

    std::string path;             // the first recording's file
    BattleRecorder recorder;      // the battle being recorded
    BattleReport::Profile before; // the profile after the last frame outside a battle
    std::vector<std::pair<std::string, engine::KeyValueStore::Value>> beforeList; // the same, in order
    engine::RefPtr<engine::Scene> battleScene; // the recorded battle's scene
    engine::RefPtr<GamePlayLayer> battle;     // its layer, kept for the report
    int saved = 0;                             // recordings written
    float launchWidth = 0, launchHeight = 0;   // the launch's frame size (0: the current one)
};
