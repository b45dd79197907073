/*
 * Runs the desktop program as a child process and judges it from outside: by its exit status, its
 * printed text and the files it leaves behind. A test builds a command line, runProgram sends the
 * child's output to a log in the fixture's temporary directory and reads it back, and pictures are
 * decoded with SDL_image and sampled pixel by pixel. The last test also fights a battle inside the
 * test process through BattleSession, saves the recording and compares its report with the one the
 * program prints on replay.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "hosts/desktop/DesktopOverlay.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/headless/BattleSession.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#ifndef MORVEK_DESKTOP_PROGRAM
#define MORVEK_DESKTOP_PROGRAM "morvek-desktop"
#endif

namespace {

struct ProgramRun {
    int exitCode;
    std::string output;
};

// Runs the program with the arguments; stdout and stderr together.
ProgramRun runProgram(const std::string& arguments, const std::filesystem::path& logFile) {
    // Both paths are quoted here so that spaces survive the shell, but the arguments go in as they
    // are: callers quote the paths inside them. The 2>&1 has to follow the file redirection, since
    // it copies wherever stdout points at that moment.
    const std::string command = std::string("\"") + MORVEK_DESKTOP_PROGRAM + "\" " + arguments + " >\"" +
                                logFile.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::string output;
    if (FILE* log = std::fopen(logFile.string().c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, log)) > 0) {
            output.append(buffer, n);
        }
        std::fclose(log);
    }
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as 0x200
    // and has to be unpacked. -1 stands for a command that did not exit normally.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ScreenshotModeTest : public ::testing::Test {
protected:
    ScreenshotModeTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-shot-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so it needs the string's own buffer,
        // and dir is set after it. A fatal ASSERT cannot be used in a constructor, hence
        // ADD_FAILURE.
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        dir = pattern;
    }
    ~ScreenshotModeTest() override {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::filesystem::path dir;
};

} // namespace

// The screenshot mode with no display: a frame as a PNG of the frame's size that shows a real
// picture, not a blank (the demo draws every kind of node; the game launches on its first screen).
TEST_F(ScreenshotModeTest, WritesAFramePngWithoutADisplay) {
    struct Case {
        const char* arguments;
        // A strict lower bound: 50 asks for at least 51 different colours, 2 for at least 3.
        size_t minColours;
    };
    const Case cases[] = {
        {"--demo --frame 1280x720 --screenshot-at 1.5", 50},
        {"--frame 1280x720 --screenshot-at 0.5", 2},
    };
    for (const Case& c : cases) {
        const std::filesystem::path png = dir / "frame.png";
        // Both cases write the same file, so without this the second could pass on the first one's
        // picture.
        std::filesystem::remove(png);
        ProgramRun run = runProgram(std::string(c.arguments) + " --out \"" + png.string() + "\"", dir / "log.txt");
        ASSERT_EQ(run.exitCode, 0) << c.arguments << "\n" << run.output;
        ASSERT_TRUE(std::filesystem::exists(png)) << run.output;

        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->w, 1280);
        EXPECT_EQ(frame->h, 720);
        std::set<Uint32> colours;
        for (int y = 0; y < frame->h; y += 4) {
            // pitch is in bytes and may be larger than four times the width, so the row offset is
            // added before the cast to Uint32.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
            for (int x = 0; x < frame->w; x += 4) {
                // Alpha, the top byte on a little-endian machine, is forced to 255 so that pixels
                // differing in alpha alone count as one colour.
                colours.insert(row[x] | 0xFF000000u);
            }
        }
        SDL_FreeSurface(frame);
        EXPECT_GT(colours.size(), c.minColours) << c.arguments;
    }
}

TEST_F(ScreenshotModeTest, RefusesUnknownStartsAndBadOptions) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--start castle --screenshot-at 1 --out x.png", "unknown start"},
        {"--screenshot-at 1", "go together"},
        {"--frame 0x640 --screenshot-at 1 --out x.png", "WIDTHxHEIGHT"},
        {"--level 99 --start map --screenshot-at 1 --out x.png", "--level"},
        {"--script /no/such/script.txt --screenshot-at 1 --out x.png", "cannot read the script"},
        {"--text-report texts.json", "--text-report goes with --screenshot-at"},
        {"--speed 3 --screenshot-at 1 --out x.png", "--speed takes 1, 2 or 4"},
        {"--check --screenshot-at 1 --out x.png", "--check goes with --replay"},
        {"--replay r.json --start battle --screenshot-at 1 --out x.png", "--start does not go with it"},
        {"--replay r.json --profile p.sqlite --screenshot-at 1 --out x.png", "--profile does not go with it"},
    };
    for (const Case& c : cases) {
        ProgramRun run = runProgram(c.arguments, dir / "log.txt");
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // The child shares the test's working directory, so a picture from a refused run would turn up
    // here under its relative name.
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

// A script in the screenshot mode speaks the language of morvek play: the battle verbs, dumps as
// trees, and a line that cannot act stops the run (status 3, no picture) unless --lenient. The log
// is kept beside the profile.
TEST_F(ScreenshotModeTest, AScriptSpeaksThePlayLanguageAndTheLogIsKeptBesideTheProfile) {
    const std::filesystem::path script = dir / "script.txt";
    std::FILE* file = std::fopen(script.string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The first line can act and the second cannot, so one script shows both that earlier lines
    // take effect and that the run stops.
    std::fputs("1 dump tree\n2 spear 1\n", file);
    std::fclose(file);
    const std::filesystem::path png = dir / "frame.png";
    const std::string common = "--start battle --level 1 --screenshot-at 3 --out \"" + png.string() +
                               "\" --script \"" + script.string() + "\" --profile \"" +
                               (dir / "profile.sqlite").string() + "\"";

    ProgramRun strict = runProgram(common, dir / "out.txt");
    EXPECT_EQ(strict.exitCode, 3) << strict.output;
    EXPECT_NE(strict.output.find("script line 2 (2 spear 1): no icon of spear kind 1 in the footer"),
              std::string::npos)
        << strict.output;
    EXPECT_NE(strict.output.find("scene GamePlayLayer\n#0 GamePlayLayer"), std::string::npos)
        << strict.output;
    // The lenient run writes to the same path, so its picture check below means something only if
    // this run left none.
    EXPECT_FALSE(std::filesystem::exists(png));

    const std::filesystem::path calls = dir / "bridge.jsonl";
    ProgramRun lenient =
        runProgram(common + " --lenient --bridge-log \"" + calls.string() + "\"", dir / "out.txt");
    EXPECT_EQ(lenient.exitCode, 0) << lenient.output;
    // The desktop's stand-in Java side logs the game's calls too: the ad panel loaded at launch.
    std::FILE* bridge = std::fopen(calls.string().c_str(), "r");
    ASSERT_NE(bridge, nullptr);
    std::string logged;
    for (char call[512]; std::fgets(call, sizeof call, bridge);) {
        logged += call;
    }
    std::fclose(bridge);
    EXPECT_NE(logged.find("\"method\":\"loadVistrelAds\",\"signature\":\"()V\",\"args\":[],\"result\":null"),
              std::string::npos)
        << logged;
    EXPECT_NE(lenient.output.find("warning: script line 2 (2 spear 1)"), std::string::npos) << lenient.output;
    EXPECT_TRUE(std::filesystem::exists(png));
    // Beside the profile: this run's log with every line stamped, the run before kept once.
    for (const char* name : {"morvek.log", "morvek.log.old"}) {
        // Two runs shared this profile, so morvek.log should come from the lenient run and
        // morvek.log.old from the strict one before it.
        std::FILE* log = std::fopen((dir / name).string().c_str(), "r");
        ASSERT_NE(log, nullptr) << name;
        char first[256] = {};
        ASSERT_NE(std::fgets(first, sizeof first, log), nullptr) << name;
        std::fclose(log);
        EXPECT_EQ(std::string(first).rfind("[frame ", 0), 0u) << first;
    }
}

// The battle's control is in the picture the screenshot mode writes, its speed button bright at
// --speed 4; `--replay FILE --check` plays a recording and prints the report `morvek replay
// --json` prints, the recorded one; --help names the new options and the keys.
TEST_F(ScreenshotModeTest, ShowsTheControlPlaysAReplayAndListsTheKeys) {
    // The speed button's plate, left of its label, in the picture's pixels (y down).
    auto speedPlate = [&](int speed) {
        const std::filesystem::path png = dir / ("speed" + std::to_string(speed) + ".png");
        const ProgramRun run = runProgram("--frame 1136x640 --start battle --level 1 --speed " +
                                              std::to_string(speed) + " --screenshot-at 3 --out \"" +
                                              png.string() + "\"",
                                          dir / "log.txt");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        // A lambda that returns a colour cannot use ASSERT, which returns nothing, so a picture
        // that fails to load leaves the colour at zero.
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Color colour{};
        if (loaded) {
            SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            // The frame has the same 1136x640 size as the area passed here, so one world unit is
            // one pixel.
            const engine::Rect area = DesktopOverlay::controlArea(engine::Vec2(0, 0), engine::Size(1136, 640));
            // Distances along the control are multiples of its height: were it 40, the sample
            // would lie 98 pixels right of its left edge.
            const float unit = area.size.height;
            const int x = static_cast<int>(area.origin.x + 2.45f * unit);
            // World y grows upwards and picture rows downwards: a middle at 40 is read from row
            // 600.
            const int y = static_cast<int>(640 - area.getMidY());
            colour = reinterpret_cast<const SDL_Color*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch)[x];
            SDL_FreeSurface(frame);
            SDL_FreeSurface(loaded);
        }
        return colour;
    };
    const SDL_Color normal = speedPlate(1), fast = speedPlate(4);
    EXPECT_GT(normal.r, normal.b) << "a wooden plate";
    // The colour fields are promoted to int, so the differences may go negative. If red leads
    // green by 30 at normal speed, it must lead by more than 70 at 4x.
    EXPECT_GT(fast.r - fast.g, normal.r - normal.g + 40) << "4x shows bright";

    // A battle of its own, recorded headless.
    const std::filesystem::path levels = dir / "levels";
    std::filesystem::create_directories(levels);
    std::ofstream((levels / "levels.txt").string()) << "Tutorial#game_time@60#footman@3:1\n"
                                                    << "Day 1#game_time@15#footman@1:2,2:1,4:3\n";
    const std::filesystem::path file = dir / "battle.json";
    // Declared outside the block because the session and its pool are gone when the report is
    // compared.
    BattleRecording recording;
    {
        const engine::LogSink previous = engine::setLogSink([](const std::string&) {});
        // Made before the session, so it is destroyed after it and objects the session releases
        // late still have a pool.
        engine::AutoreleasePool pool;
        BattleOptions options;
        options.level = 1;
        options.extraAssetDirs = {levels.string()};
        options.clockSeconds = 1.7e9;
        // The test gives the battle no input, so the kills asked for below are left to autofire.
        options.autofire = true;
        options.record = true;
        BattleSession session(options);
        std::string error;
        ASSERT_EQ(session.start(error), BattleSession::StartResult::Started) << error;
        session.run();
        ASSERT_NE(session.recording(), nullptr);
        ASSERT_TRUE(session.recording()->save(file.string(), error)) << error;
        recording = *session.recording();
        engine::setLogSink(previous);
    }
    ASSERT_GT(recording.report["killed"].asNumber(), 0) << recording.report.dump();
    // Recorded headless and replayed at speed 4, the battle must still end with the same report.
    const ProgramRun replay = runProgram("--replay \"" + file.string() + "\" --check --speed 4 --screenshot-at 30 --out \"" +
                                             (dir / "replay.png").string() + "\"",
                                         dir / "log.txt");
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_NE(replay.output.find("the replay matches the recorded battle"), std::string::npos) << replay.output;
    std::istringstream lines(replay.output);
    int reports = 0;
    for (std::string line; std::getline(lines, line);) {
        engine::JsonValue report;
        // The captured text mixes other output with the report, so only lines that open with a
        // brace and parse as JSON are compared.
        if (!line.empty() && line[0] == '{' && engine::JsonValue::parse(line, report)) {
            EXPECT_EQ(report, recording.report) << line;
            ++reports;
        }
    }
    // Without the count, output holding no report would pass unnoticed.
    EXPECT_EQ(reports, 1) << replay.output;

    const ProgramRun help = runProgram("--help", dir / "log.txt");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* named : {"--speed 1|2|4", "--replay FILE", "--check", "Space", "1 2 3 4", "F11", "F1"}) {
        EXPECT_NE(help.output.find(named), std::string::npos) << named << "\n" << help.output;
    }
}
