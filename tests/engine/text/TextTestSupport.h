#pragma once

#include "engine/base/Log.h"
#include "engine/text/FontLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace texttest {

inline const std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Every name the game uses resolves to the system's DejaVu Sans Bold; anything else is unknown.
inline std::string resolveGameFonts(const std::string& name) {
    if (name == "GROBOLD.ttf" || name == "Arial-BoldMT") return fontPath;
    return "";
}

// A library that never falls back, so a wrong lookup shows up as estimated sizes.
inline engine::FontLibrary makeLibrary() {
    return engine::FontLibrary(resolveGameFonts, {});
}

inline engine::TextStyle style(float size, engine::Size box = {}, engine::TextHAlignment h = engine::TextHAlignment::Left,
                               engine::TextVAlignment v = engine::TextVAlignment::Top) {
    engine::TextStyle s;
    s.fontName = "GROBOLD.ttf";
    s.fontSize = size;
    s.dimensions = box;
    s.hAlignment = h;
    s.vAlignment = v;
    return s;
}

// Collects the engine log for the lifetime of the capture.
class LogCapture {
public:
    LogCapture() {
        previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines; // every line logged so far

private:
    engine::LogSink previous; // restored on destruction
};

// The fixture font must be present: the set-up script installs it.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(fontPath)) << "install fonts-dejavu-core"; }
};

} // namespace texttest
