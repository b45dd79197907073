#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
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
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ScreenshotModeTest : public ::testing::Test {
protected:
    ScreenshotModeTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-shot-XXXXXX").string();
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
        size_t minColours;
    };
    const Case cases[] = {
        {"--demo --frame 1280x720 --screenshot-at 1.5", 50},
        {"--frame 1280x720 --screenshot-at 0.5", 2},
    };
    for (const Case& c : cases) {
        const std::filesystem::path png = dir / "frame.png";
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
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
            for (int x = 0; x < frame->w; x += 4) {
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
    };
    for (const Case& c : cases) {
        ProgramRun run = runProgram(c.arguments, dir / "log.txt");
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

// A script in the screenshot mode speaks the language of morvek play: the battle verbs, dumps as
// trees, and a line that cannot act stops the run (status 3, no picture) unless --lenient. The log
// is kept beside the profile.
TEST_F(ScreenshotModeTest, AScriptSpeaksThePlayLanguageAndTheLogIsKeptBesideTheProfile) {
    const std::filesystem::path script = dir / "script.txt";
    std::FILE* file = std::fopen(script.string().c_str(), "w");
    ASSERT_NE(file, nullptr);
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
        std::FILE* log = std::fopen((dir / name).string().c_str(), "r");
        ASSERT_NE(log, nullptr) << name;
        char first[256] = {};
        ASSERT_NE(std::fgets(first, sizeof first, log), nullptr) << name;
        std::fclose(log);
        EXPECT_EQ(std::string(first).rfind("[frame ", 0), 0u) << first;
    }
}
