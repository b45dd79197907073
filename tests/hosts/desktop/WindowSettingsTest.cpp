/*
 * Saves window settings to a real file and loads them back, then feeds the loader damaged files to
 * see which values it still keeps. Each test gets its own temporary directory and a log sink that
 * gathers lines into a string, so a test can check both the loaded values and what was said about
 * the rejected ones.
 */
#include "hosts/desktop/WindowSettings.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class WindowSettingsTest : public ::testing::Test {
protected:
    WindowSettingsTest() : previous(engine::setLogSink([this](const std::string& line) { logged += line + "\n"; })) {
        // mkdtemp() writes the random part over the six X characters in place, so the pattern has
        // to be a modifiable string and names the directory only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        dir = pattern;
    }
    ~WindowSettingsTest() override {
        // The sink captures `this`, so the earlier one goes back before the members it writes to
        // are destroyed.
        engine::setLogSink(previous);
        // With an error code, a failed removal is ignored; a filesystem exception leaving a
        // destructor would end the whole test run.
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::string write(const std::string& text) {
        const std::string path = (dir / "profile.desktop.json").string();
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the caller loads it. Each call replaces the text of the call before.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    engine::LogSink previous;
    std::string logged;
    std::filesystem::path dir;
};

TEST_F(WindowSettingsTest, WhatIsSavedIsRestoredBesideTheProfile) {
    EXPECT_EQ(WindowSettings::pathBeside((dir / "profile.sqlite").string()), (dir / "profile.desktop.json").string());
    EXPECT_EQ(WindowSettings::pathBeside(""), "");
    const std::string path = WindowSettings::pathBeside((dir / "profile.sqlite").string());
    const WindowSettings none = WindowSettings::load(path);
    EXPECT_FALSE(none.width || none.x || none.speed || none.fullscreen || none.maximized);
    EXPECT_EQ(logged, "") << "a first run has no settings yet";

    WindowSettings settings;
    settings.width = 1000;
    settings.height = 700;
    settings.x = -40; // on a display left of the main one
    settings.y = 30;
    settings.fullscreen = true;
    settings.speed = 4;
    ASSERT_TRUE(settings.save(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    const WindowSettings back = WindowSettings::load(path);
    EXPECT_EQ(back.width, 1000);
    EXPECT_EQ(back.height, 700);
    EXPECT_EQ(back.x, -40);
    EXPECT_EQ(back.y, 30);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(back.maximized);
    EXPECT_EQ(back.speed, 4);
}

// A value that makes no sense is left out with a line in the log, the others still count; a
// file that is not the settings counts for nothing.
TEST_F(WindowSettingsTest, NonsenseIsLeftOutAndSaid) {
    // The flags tell which values must survive: `sized` for width and height together, `placed`
    // for the position, `sped` for the speed. `logs` is a fragment to look for, not the whole log.
    struct Case {
        const char* text;
        bool sized;
        bool placed;
        bool sped;
        const char* logs; // "" for nothing
    };
    const Case cases[] = {
        {R"({"format":"morvek-desktop-settings","width":1000,"height":700,"x":1,"y":2,"speed":2})", true, true, true, ""},
        {R"({"format":"morvek-desktop-settings","width":5,"height":700,"x":1,"y":2,"speed":2})", false, true, true,
         "\"width\" is 5"},
        {R"({"format":"morvek-desktop-settings","width":1000.5,"height":700,"speed":3})", false, false, false,
         "\"width\" is 1000.5"},
        {R"({"format":"morvek-desktop-settings","width":1000,"height":700,"x":"left","y":2,"speed":3})", true, false,
         false, "speed of 3"},
        {R"({"format":"something-else","width":1000,"height":700})", false, false, false, "does not read"},
        {"not json", false, false, false, "does not read"},
    };
    for (const Case& c : cases) {
        // The log string is shared by all cases; an old message left in it could satisfy a later
        // search.
        logged.clear();
        const WindowSettings settings = WindowSettings::load(write(c.text));
        EXPECT_EQ(settings.width.has_value(), c.sized) << c.text;
        // Width and height stand or fall together: a width of 5 also costs the file its good
        // height of 700.
        EXPECT_EQ(settings.width.has_value(), settings.height.has_value()) << c.text;
        EXPECT_EQ(settings.x.has_value(), c.placed) << c.text;
        EXPECT_EQ(settings.speed.has_value(), c.sped) << c.text;
        if (*c.logs) {
            EXPECT_NE(logged.find(c.logs), std::string::npos) << c.text << "\n" << logged;
        } else {
            EXPECT_EQ(logged, "") << c.text;
        }
    }
}

} // namespace
