/*
 * Converts a battle recording to JSON and back, and to a file and back. save() writes the text of
 * toJson(); load() reads and parses a file, then gives the object to fromJson(), which stops at
 * the first problem and reports it in words. The two directions must be changed together: the
 * array shapes toJson() writes are the ones fromJson() insists on, and the type names from
 * typeName() are spelled again in fromJson().
 */
#include "hosts/driver/BattleRecording.h"

#include "engine/services/ModifiedUtf8.h"
#include "hosts/driver/InputFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

using Kind = BattleRecording::Input::Kind;
using Type = engine::KeyValueStore::ValueType;
using Value = engine::KeyValueStore::Value;

namespace {

// The kinds kindOf() tries. A kind left out here could still be saved, but loading it would be
// refused.
constexpr Kind kKinds[] = {Kind::Began, Kind::Moved, Kind::Ended, Kind::Cancelled, Kind::Back, Kind::Start};

// Looks a name up through kindName(), so writing and reading share one spelling. When nothing
// matches, kind keeps its old value.
bool kindOf(const std::string& name, Kind& kind) {
    for (Kind candidate : kKinds) {
        if (name == BattleRecording::kindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

const char* typeName(Type type) {
    switch (type) {
    case Type::Integer:
        return "int";
    case Type::Bool:
        return "bool";
    case Type::Double:
        return "double";
    case Type::String:
        return "string";
    }
    return "";
}

// std::get throws when asked for a type the value doesn't hold, so each case must agree with what
// typeOfValue() returns.
engine::JsonValue valueJson(const Value& value) {
    switch (engine::KeyValueStore::typeOfValue(value)) {
    case Type::Integer:
        return engine::JsonValue(std::get<int>(value));
    case Type::Bool:
        return engine::JsonValue(std::get<bool>(value));
    case Type::Double:
        return engine::JsonValue(std::get<double>(value));
    case Type::String:
        return engine::JsonValue(engine::toValidUtf8(std::get<std::string>(value)));
    }
    return engine::JsonValue();
}

// Accepts a finite number without a fraction, both bounds included: for 0 to 1e6, 12 passes while
// 12.5 and -1 fail. Callers rely on the bounds before casting, since casting a double that doesn't
// fit the integer type is undefined. out is overwritten even when the range test fails, so it may
// be used only after true.
bool wholeNumber(const engine::JsonValue& json, double low, double high, double& out) {
    if (!json.isNumber()) {
        return false;
    }
    out = json.asNumber();
    return std::isfinite(out) && out == std::trunc(out) && out >= low && out <= high;
}

bool finiteNumber(const engine::JsonValue& json, double& out) {
    if (!json.isNumber()) {
        return false;
    }
    out = json.asNumber();
    return std::isfinite(out);
}

} // namespace

bool BattleRecording::Input::operator==(const Input& other) const {
    return frame == other.frame && kind == other.kind && id == other.id && at.x == other.at.x &&
           at.y == other.at.y;
}

const char* BattleRecording::kindName(Kind kind) {
    switch (kind) {
    case Kind::Began:
        return "began";
    case Kind::Moved:
        return "moved";
    case Kind::Ended:
        return "ended";
    case Kind::Cancelled:
        return "cancelled";
    case Kind::Back:
        return "back";
    case Kind::Start:
        return "start";
    }
    return "";
}

engine::JsonValue BattleRecording::toJson() const {
    engine::JsonValue out = engine::JsonValue::makeObject();
    out.set("format", kFormat);
    out.set("version", kVersion);
    out.set("level", level);
    out.set("levelLine", engine::toValidUtf8(levelLine));
    out.set("tutorial", tutorial);
    engine::JsonValue frame = engine::JsonValue::makeArray();
    frame.append(frameWidth);
    frame.append(frameHeight);
    out.set("frame", frame);
    out.set("clock", clockSeconds);
    engine::JsonValue values = engine::JsonValue::makeObject();
    for (const auto& [key, value] : profile) {
        values.set(engine::toValidUtf8(key), typedValue(value));
    }
    out.set("profile", values);
    engine::JsonValue list = engine::JsonValue::makeArray();
    for (const Input& input : inputs) {
        engine::JsonValue item = engine::JsonValue::makeArray();
        // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53, far above
        // kMaxFrames.
        item.append(static_cast<double>(input.frame));
        item.append(kindName(input.kind));
        // A touch is saved with five elements, such as [120, "began", 0, 310.5, 200], and a key or
        // start with two, such as [300, "back"]. fromJson() tells them apart by kind and requires
        // exactly that length.
        if (input.kind != Kind::Back && input.kind != Kind::Start) {
            item.append(input.id);
            item.append(input.at.x);
            item.append(input.at.y);
        }
        list.append(item);
    }
    out.set("inputs", list);
    out.set("endFrame", static_cast<double>(endFrame));
    out.set("report", report);
    return out;
}

engine::JsonValue BattleRecording::typedValue(const Value& value) {
    engine::JsonValue typed = engine::JsonValue::makeArray();
    typed.append(typeName(engine::KeyValueStore::typeOfValue(value)));
    typed.append(valueJson(value));
    return typed;
}

// Fills a local recording and moves it to out only after the last check, so a refused object
// leaves out as it was. levelLine, endFrame and report may be missing and then keep their "not
// known" values.
bool BattleRecording::fromJson(const engine::JsonValue& json, BattleRecording& out, std::string& error) {
    BattleRecording r;
    if (!json.isObject() || json["format"].asString() != kFormat) {
        error = "not a battle recording (no \"format\": \"" + std::string(kFormat) + "\")";
        return false;
    }
    double number = 0;
    if (!wholeNumber(json["version"], 1, 1e9, number) || number != kVersion) {
        error = "recording version " + json["version"].dump() + " is not " + std::to_string(kVersion);
        return false;
    }
    // The upper limit also bounds the script a replay builds, which gets one filler line for every
    // level before this one.
    if (!wholeNumber(json["level"], 0, 1e6, number)) {
        error = "\"level\" is not a level number";
        return false;
    }
    r.level = static_cast<int>(number);
    if (json.contains("levelLine") && !json["levelLine"].isString()) {
        error = "\"levelLine\" is not a line of text";
        return false;
    }
    r.levelLine = json["levelLine"].asString();
    // A replay places this text at its level's index in a script read by lines, so a line break
    // inside would add lines to that script.
    if (r.levelLine.find('\n') != std::string::npos) {
        error = "\"levelLine\" holds more than one line";
        return false;
    }
    r.tutorial = json["tutorial"].asBool();
    const engine::JsonValue& frame = json["frame"];
    double width = 0, height = 0;
    // The order matters: the array's shape is checked before its elements are read, and both
    // numbers are known to be finite before their ranges are compared.
    if (!frame.isArray() || frame.size() != 2 || !finiteNumber(frame[0], width) ||
        !finiteNumber(frame[1], height) || width < 1 || height < 1 || width > 1e5 || height > 1e5) {
        error = "\"frame\" is not [width, height] in pixels";
        return false;
    }
    r.frameWidth = static_cast<float>(width);
    r.frameHeight = static_cast<float>(height);
    if (!finiteNumber(json["clock"], r.clockSeconds) || r.clockSeconds < 0) {
        error = "\"clock\" is not a number of seconds";
        return false;
    }
    if (!json["profile"].isObject()) {
        error = "\"profile\" is not an object of keys";
        return false;
    }
    for (const auto& [key, typed] : json["profile"].members()) {
        // An entry of the wrong shape gets an empty kind, which matches no branch below and ends
        // in the error.
        const std::string kind = typed.isArray() && typed.size() == 2 ? typed[0].asString() : "";
        const engine::JsonValue& value = typed.isArray() && typed.size() == 2 ? typed[1] : typed;
        // The limits are those of a 32-bit int, so ["int", 3000000000] is refused, as is ["int",
        // 3.5]. ["double", 3] goes to its own branch and stays a double.
        if (kind == "int" && wholeNumber(value, -2147483648.0, 2147483647.0, number)) {
            r.profile.emplace_back(key, Value(static_cast<int>(number)));
        } else if (kind == "bool" && value.isBool()) {
            r.profile.emplace_back(key, Value(value.asBool()));
        } else if (kind == "double" && finiteNumber(value, number)) {
            r.profile.emplace_back(key, Value(number));
        } else if (kind == "string" && value.isString()) {
            r.profile.emplace_back(key, Value(value.asString()));
        } else {
            error =
                "profile key \"" + key + "\" is not [type, value] with a type of int, bool, double or string";
            return false;
        }
    }
    if (!json["inputs"].isArray()) {
        error = "\"inputs\" is not a list";
        return false;
    }
    uint64_t lastFrame = 0;
    for (size_t i = 0; i < json["inputs"].size(); ++i) {
        const engine::JsonValue& item = json["inputs"][i];
        Input input;
        const std::string where = "input " + std::to_string(i + 1);
        // This test comes first only to give a clearer message: a whole frame number that is too
        // large would otherwise be reported as a malformed input. kMaxFrames is 86400 * 60 =
        // 5184000, so 5184000 is accepted and 5184001 ends here.
        if (item.isArray() && item.size() >= 2 && wholeNumber(item[0], 0, 1e300, number) &&
            number > static_cast<double>(kMaxFrames)) {
            error = where + " comes at frame " + item[0].dump() + ", more than a day of game time (" +
                    std::to_string(kMaxFrames) + " frames)";
            return false;
        }
        if (!item.isArray() || item.size() < 2 || !wholeNumber(item[0], 0, static_cast<double>(kMaxFrames), number) ||
            !kindOf(item[1].asString(), input.kind)) {
            error = where +
                    " is not [frame, kind, ...] with a kind of began, moved, ended, cancelled, back or start";
            return false;
        }
        input.frame = static_cast<uint64_t>(number);
        // A replay takes inputs from the front while their frame has been reached, so an earlier
        // frame behind a later one would be delivered late. Equal frames are fine: 10, 10, 12
        // passes, 10, 9 doesn't.
        if (input.frame < lastFrame) {
            error = where + " comes before the input ahead of it";
            return false;
        }
        lastFrame = input.frame;
        if (input.kind != Kind::Back && input.kind != Kind::Start) {
            double id = 0, x = 0, y = 0;
            if (item.size() != 5 || !wholeNumber(item[2], -2147483648.0, 2147483647.0, id) ||
                !finiteNumber(item[3], x) || !finiteNumber(item[4], y)) {
                error = where + " is not [frame, kind, id, x, y]";
                return false;
            }
            input.id = static_cast<int>(id);
            input.at = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
        } else if (item.size() != 2) {
            error = where + " is not [frame, kind]";
            return false;
        }
        r.inputs.push_back(input);
    }
    // Without an end frame the field stays 0, and a replay then works out its own limit from the
    // level's game time.
    if (json.contains("endFrame")) {
        if (!wholeNumber(json["endFrame"], 0, 1e300, number)) {
            error = "\"endFrame\" is not a frame count";
            return false;
        }
        if (number > static_cast<double>(kMaxFrames)) {
            error = "\"endFrame\" " + json["endFrame"].dump() + " is more than a day of game time (" +
                    std::to_string(kMaxFrames) + " frames)";
            return false;
        }
        r.endFrame = static_cast<uint64_t>(number);
    }
    if (json.contains("report")) {
        r.report = json["report"];
    }
    out = std::move(r);
    return true;
}

bool BattleRecording::save(const std::string& path, std::string& error) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    file << toJson().dump() << "\n";
    // Closing flushes what is still buffered, and a failure there, such as a full disk, shows only
    // in the stream's state. The check therefore has to follow the close.
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Puts the path in front of each step's reason, since fromJson() doesn't know which file it came
// from. out changes only on success.
bool BattleRecording::load(const std::string& path, BattleRecording& out, std::string& error) {
    std::string text;
    if (!InputFile::read(path, kMaxBytes, text, error)) {
        error = path + " " + error;
        return false;
    }
    engine::JsonValue json;
    engine::JsonError problem;
    if (!engine::JsonValue::parse(text, json, &problem)) {
        error = path + " is not JSON: " + problem.describe();
        return false;
    }
    if (!fromJson(json, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
