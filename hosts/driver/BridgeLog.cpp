/*
 * Records calls to the Java side as JSON lines while the object lives. The constructor opens the
 * file and sets an observer on the bridge, which passes each call to write. That stamps the line
 * from the director and adds the fields built by toJson. The destructor removes the observer
 * before it closes the file.
 */
#include "hosts/driver/BridgeLog.h"

#include "engine/base/Json.h"
#include "engine/scene/Director.h"
#include "engine/services/ModifiedUtf8.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// A Java value with its type kept; Java strings come as modified UTF-8, JSON wants UTF-8.
engine::JsonValue javaJson(const engine::JavaValue& value) {
    if (value.isInt()) {
        return engine::JsonValue(value.asInt());
    }
    if (value.isBool()) {
        return engine::JsonValue(value.asBool());
    }
    if (value.isString()) {
        return engine::JsonValue(engine::toValidUtf8(engine::fromModifiedUtf8(value.asString())));
    }
    return engine::JsonValue();
}

} // namespace

BridgeLog::BridgeLog(engine::StandInJavaBridge& watched, const engine::Director& stamps,
                     const std::string& path)
    : bridge(watched), director(stamps) {
    // Opening with "w" empties a log already at this path.
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        problem = "cannot write the bridge log " + path + ": " + std::strerror(errno);
        // Leaves before the observer is set, so write is never reached with a null file.
        return;
    }
    // Line buffering hands each line over at its newline, so finished lines aren't held back until
    // the file is closed.
    setvbuf(file, nullptr, _IOLBF, 0);
    bridge.setCallObserver([this](const engine::StandInJavaBridge::Call& call) { write(call); });
}

bool BridgeLog::canWrite(const std::string& path, std::string& why) {
    // Append mode leaves the contents of an existing log as they are.
    std::FILE* probe = std::fopen(path.c_str(), "a");
    if (!probe) {
        why = "cannot write the bridge log " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);
    return true;
}

BridgeLog::~BridgeLog() {
    if (file) {
        // The observer holds this object's pointer, so it must go before the file and the object
        // do.
        bridge.setCallObserver(nullptr);
        std::fclose(file);
    }
}

engine::JsonValue BridgeLog::toJson(const engine::StandInJavaBridge::Call& call) {
    engine::JsonValue line = engine::JsonValue::makeObject();
    line.set("class", engine::toValidUtf8(call.classPath));
    line.set("method", engine::toValidUtf8(call.methodName));
    line.set("signature", engine::toValidUtf8(call.signature));
    engine::JsonValue args = engine::JsonValue::makeArray();
    for (const engine::JavaValue& argument : call.arguments) {
        args.append(javaJson(argument));
    }
    line.set("args", args);
    line.set("result", javaJson(call.result));
    line.set("found", call.found);
    return line;
}

void BridgeLog::write(const engine::StandInJavaBridge::Call& call) {
    engine::JsonValue line = engine::JsonValue::makeObject();
    line.set("frame", static_cast<double>(director.getTotalFrames()));
    // Rounds to milliseconds: 13.53333 becomes 13.533.
    line.set("time", std::round(director.getGameTime() * 1000) / 1000);
    const engine::JsonValue fields = toJson(call);
    for (const auto& [key, value] : fields.members()) {
        line.set(key, value);
    }
    std::fprintf(file, "%s\n", line.dump().c_str());
}
