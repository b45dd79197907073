#pragma once

#include "hosts/driver/BattleRecording.h"

#include <cstdint>
#include <string>

namespace engine {
class KeyValueStore;
struct Size;
} // namespace engine

// Records one battle as a host plays it: begin() when the battle's scene is built (before it
// reads the profile), then every input with the host's frame count, then end() when the battle's
// scene has gone. Hosts feed it; BattleRecording holds the result.
class BattleRecorder {
public:
    // The battle about to be built: the profile's every value now, the level, the frame size of the
    // launch, the Java side's clock and the frame count from which its frames are counted.
    void begin(engine::KeyValueStore& profile, int level, bool tutorial, const engine::Size& frame,
               double clock, uint64_t frameNow);
    // begin() with a profile snapshot taken earlier (a host that notices the battle a frame late).
    void begin(std::vector<std::pair<std::string, engine::KeyValueStore::Value>> profile, int level,
               bool tutorial, const engine::Size& frame, double clock, uint64_t frameNow);
    // The level's line of the script, played again by a replay whatever the installed script says.
    void setLevelLine(const std::string& line) { take.levelLine = line; }
    bool isRecording() const { return recording; }
    // An input given at the host's frame count `frameNow` (ignored unless recording).
    void input(BattleRecording::Input::Kind kind, int id, const engine::Vec2& world, uint64_t frameNow);
    // The battle's scene went at `frameNow`; `report` is what it reported.
    void end(uint64_t frameNow, const engine::JsonValue& report);
    bool hasEnded() const { return ended; }

    const BattleRecording& result() const { return take; }

    // Every key of the profile with its typed value.
    static std::vector<std::pair<std::string, engine::KeyValueStore::Value>>
    snapshot(engine::KeyValueStore& profile);

private:
    BattleRecording take;   // what was recorded
    uint64_t baseFrame = 0; // the host's frame count when the battle was built
    bool recording = false; // between begin() and end()
    bool ended = false;     // end() ran
};
