#pragma once

#include "engine/services/StandInJavaBridge.h"

#include <cstdio>
#include <string>

namespace engine {
class Director;
class JsonValue;
} // namespace engine

// Writes every call the game makes to the app's Java side, as the stand-in bridge sees it, into a
// file of JSON lines, one call a line:
//   {"frame": 812, "time": 13.53, "class": "com/quendral/root/root", "method": "setNotification",
//    "signature": "(I)V", "args": [3], "result": null, "found": true}
// "frame" and "time" are the director's frame count and game time when the call was made; "args"
// and "result" keep their Java types (a number for an int, true or false for a boolean, a string
// for a string, null for a void result); "found" is false for a method the app does not have, a
// call that did nothing. Watches the bridge from construction to destruction.
class BridgeLog {
public:
    // Both must outlive the log.
    BridgeLog(engine::StandInJavaBridge& bridge, const engine::Director& director, const std::string& path);
    ~BridgeLog();
    BridgeLog(const BridgeLog&) = delete;
    BridgeLog& operator=(const BridgeLog&) = delete;

    // False when the file could not be opened for writing; `error()` says why.
    bool ok() const { return problem.empty(); }
    const std::string& error() const { return problem; }

    // Whether a log could be written at `path` (the file is made when missing), so a command can
    // refuse before it runs anything; false with the reason.
    static bool canWrite(const std::string& path, std::string& why);
    // One call as its line is written (without the frame and time).
    static engine::JsonValue toJson(const engine::StandInJavaBridge::Call& call);

private:
    void write(const engine::StandInJavaBridge::Call& call);

    engine::StandInJavaBridge& bridge; // watched
    const engine::Director& director;  // stamps each line
    std::FILE* file = nullptr;         // null when it could not be opened
    std::string problem;               // why nothing is written, "" when it is
};
