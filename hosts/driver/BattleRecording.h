#pragma once

#include "engine/base/Json.h"
#include "engine/base/Vec2.h"
#include "engine/services/KeyValueStore.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One battle's inputs, enough to play it again exactly: the game steps in fixed frames and never
// seeds its random numbers, so a battle is fixed by the profile it began with, its level (and the
// level's line of the script), the frame size (which picks the design resolution), the Java side's
// clock when it was built and the player's input with the frame each came in.
//
// Frames count from the battle's scene being built: input at frame N came after N frames of the
// battle had been stepped (0: before its first frame). Touch points are in world coordinates.
//
// Saved as one JSON object (format "morvek-battle-recording", version 1). Numbers are written in
// their shortest exact form, so a loaded recording holds the very values that were saved.
struct BattleRecording {
    // One input.
    struct Input {
        enum class Kind {
            Began,     // a finger down
            Moved,     // a finger moving
            Ended,     // a finger up
            Cancelled, // a touch the platform took back
            Back,      // the back key
            Start,     // the battle opened with its START already pressed (a host's direct start)
        };
        uint64_t frame = 0;
        Kind kind = Kind::Began;
        int id = 0;      // the touch's id (touches only)
        engine::Vec2 at; // world point (touches only)

        bool operator==(const Input& other) const;
    };

    static constexpr const char* kFormat = "morvek-battle-recording";
    static constexpr int kVersion = 1;
    // Frames in a day of game time: no battle is longer, so later frames are refused.
    static constexpr uint64_t kMaxFrames = 86400ULL * 60;
    // A recording is read only from a regular file of at most this size.
    static constexpr size_t kMaxBytes = 256 << 20;

    int level = 1;           // the day played (0: the tutorial)
    std::string levelLine;   // its line of "levels.txt" ("": not known; the installed one is played)
    bool tutorial = false;   // the tutorial battle
    float frameWidth = 1136; // surface size in pixels at the launch
    float frameHeight = 640;
    double clockSeconds = 0; // the Java side's clock when the battle was built
    // Every profile key and its typed value when the battle was built.
    std::vector<std::pair<std::string, engine::KeyValueStore::Value>> profile;
    std::vector<Input> inputs; // in the order they came
    uint64_t endFrame = 0;     // frames the battle ran until it ended (0: not known)
    engine::JsonValue report;  // what the battle reported when it ended (null: not known)

    engine::JsonValue toJson() const;
    // False with the reason when the object is not a recording this build can play.
    static bool fromJson(const engine::JsonValue& json, BattleRecording& out, std::string& error);

    bool save(const std::string& path, std::string& error) const;
    static bool load(const std::string& path, BattleRecording& out, std::string& error);

    static const char* kindName(Input::Kind kind);
    // A profile value in the form "profile" keeps it: [type, value] with a type of "int", "bool",
    // "double" or "string", so a double that holds a whole number still reads as a double.
    static engine::JsonValue typedValue(const engine::KeyValueStore::Value& value);
};
