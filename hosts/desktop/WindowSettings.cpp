/*
 * Loading starts from unset values and fills in what the JSON file holds. A file that is missing,
 * too big or of another format gives the defaults, while a single bad value costs only itself or
 * its pair. Width and height count only together, as do x and y, both in load and in save. Saving
 * goes through a second file, so the old settings stay in place until the new ones are complete.
 */
#include "hosts/desktop/WindowSettings.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "hosts/desktop/FramePacer.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace {

// load refuses a file with another format string, so changing this one drops the settings players
// have already saved.
constexpr const char* kFormat = "morvek-desktop-settings";
constexpr int kVersion = 1;
// A settings file is small; anything bigger is not one.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

// A whole number of the JSON value within [low, high], or nothing.
std::optional<int> wholeNumber(const engine::JsonValue& value, double low, double high) {
    if (!value.isNumber()) {
        return std::nullopt;
    }
    const double number = value.asNumber();
    // The range test is negated so that NaN, which fails both comparisons, is refused too. It also
    // keeps the cast below within int. 800.5 is refused because its floor is 800.
    if (!(number >= low && number <= high) || std::floor(number) != number) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

} // namespace

std::string WindowSettings::pathBeside(const std::string& profilePath) {
    if (profilePath.empty()) {
        return "";
    }
    std::filesystem::path path(profilePath);
    // Only the last extension is replaced: "a.b.sqlite" gives "a.b.desktop.json".
    path.replace_extension(".desktop.json");
    return path.string();
}

WindowSettings WindowSettings::load(const std::string& path) {
    WindowSettings settings;
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) {
        return settings;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxBytes) {
        engine::logWarning("WindowSettings: %s is not a settings file; the window starts as it would without it",
                           path.c_str());
        return settings;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    engine::JsonValue json;
    if (!in || !engine::JsonValue::parse(text.str(), json) || !json.isObject() ||
        json["format"].asString() != kFormat) {
        engine::logWarning("WindowSettings: %s does not read as the window's settings; the window starts as it "
                           "would without it",
                           path.c_str());
        return settings;
    }
    // A missing key gives nothing and no warning; a key that is there with a bad value gives
    // nothing and a warning.
    auto read = [&](const char* key, double low, double high) {
        const engine::JsonValue* value = json.find(key);
        std::optional<int> number = value ? wholeNumber(*value, low, high) : std::nullopt;
        if (value && !number) {
            engine::logWarning("WindowSettings: %s: \"%s\" is %s, not a value it can restore; left out",
                               path.c_str(), key, value->dump().c_str());
        }
        return number;
    };
    // Half of int's range, so that a position plus a window side of up to kMaxSide cannot
    // overflow.
    constexpr double kFar = std::numeric_limits<int>::max() / 2;
    settings.width = read("width", kMinSide, kMaxSide);
    settings.height = read("height", kMinSide, kMaxSide);
    // One bad side drops both: a width of 100 is below kMinSide, so a good height of 640 beside it
    // is dropped as well.
    if (!settings.width || !settings.height) {
        settings.width.reset();
        settings.height.reset();
    }
    settings.x = read("x", -kFar, kFar);
    settings.y = read("y", -kFar, kFar);
    if (!settings.x || !settings.y) {
        settings.x.reset();
        settings.y.reset();
    }
    settings.fullscreen = json["fullscreen"].asBool(false);
    settings.maximized = json["maximized"].asBool(false);
    settings.speed = read("speed", 1, 64);
    // The read above lets through whole numbers from 1 to 64; the pacer then decides which of them
    // are speeds.
    if (settings.speed && !FramePacer::isSpeed(*settings.speed)) {
        engine::logWarning("WindowSettings: %s: a speed of %d is not one the window has; left out", path.c_str(),
                           *settings.speed);
        settings.speed.reset();
    }
    return settings;
}

bool WindowSettings::save(const std::string& path) const {
    engine::JsonValue json = engine::JsonValue::makeObject();
    json.set("format", kFormat);
    json.set("version", kVersion);
    // An unset pair is left out, so the next load finds no key and does not warn.
    if (width && height) {
        json.set("width", *width);
        json.set("height", *height);
    }
    if (x && y) {
        json.set("x", *x);
        json.set("y", *y);
    }
    json.set("fullscreen", fullscreen);
    json.set("maximized", maximized);
    if (speed) {
        json.set("speed", *speed);
    }
    const std::string fresh = path + ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << json.dump() << "\n";
        // Flushed before the test, so that a write error such as a full disk shows here, while the
        // old file is still untouched. The block closes the stream before the rename.
        out.flush();
        if (!out) {
            engine::logWarning("WindowSettings: cannot write %s; the window's settings are not kept", fresh.c_str());
            std::error_code ignored;
            std::filesystem::remove(fresh, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(fresh, path, error);
    if (error) {
        engine::logWarning("WindowSettings: cannot move %s over %s (%s); the window's settings are not kept",
                           fresh.c_str(), path.c_str(), error.message().c_str());
        std::filesystem::remove(fresh, error);
        return false;
    }
    return true;
}
