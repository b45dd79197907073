#include "tests/hosts/CommandRunner.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "hosts/headless/CampaignRunner.h"
#include "hosts/headless/DemoCommand.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using hosttest::runVerb;
using hosttest::TempDir;

namespace {

// Small frames keep the drawing quick; the game lays itself out for any size.
constexpr int kWidth = 568;
constexpr int kHeight = 320;

// Pictures come only from a build with the desktop host's renderer.
#if MORVEK_FRAME_CAPTURE
constexpr bool kCanDraw = true;
#else
constexpr bool kCanDraw = false;
#endif

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The index of the first line starting with `prefix` at or after `from`, or the line count.
size_t lineStarting(const std::vector<std::string>& lines, const std::string& prefix, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].rfind(prefix, 0) == 0) {
            return i;
        }
    }
    return lines.size();
}

// The file names the closing listing gives (its lines "  NN-name.png   caption").
std::vector<std::string> listedPictures(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (line.rfind("  ", 0) == 0 && first.size() > 4 && first.substr(first.size() - 4) == ".png") {
            names.push_back(first);
        }
    }
    return names;
}

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Picture decode(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << " is not a PNG file";
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << path << " does not decode";
        png_image_free(&image);
    }
    return out;
}

size_t distinctColours(const Picture& picture) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        colours.insert(static_cast<uint32_t>(picture.rgba[i]) << 16 | static_cast<uint32_t>(picture.rgba[i + 1]) << 8 |
                       picture.rgba[i + 2]);
    }
    return colours.size();
}

std::vector<std::string> pngFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Checks that the pictures are the files listed, each a frame of the size asked for showing a
// screen (many colours, no blank), each unlike the others.
void expectPictures(const std::string& folder, const std::vector<std::string>& listed,
                    const std::vector<std::string>& expected) {
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(pngFilesIn(folder), expected);
    std::vector<std::vector<uint8_t>> seen;
    for (const std::string& name : listed) {
        const Picture picture = decode((std::filesystem::path(folder) / name).string());
        EXPECT_EQ(picture.width, static_cast<unsigned>(kWidth)) << name;
        EXPECT_EQ(picture.height, static_cast<unsigned>(kHeight)) << name;
        EXPECT_GT(distinctColours(picture), 200u) << name << " looks blank";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), picture.rgba), 0) << name << " repeats an earlier picture";
        seen.push_back(picture.rgba);
    }
}

// `morvek demo --days 1`: a fresh install played through the tutorial and day 1, a line for each
// stage as it comes, the same battle a plain campaign run plays (watching changes nothing), and,
// with the desktop renderer built, a picture of each screen in the folder it names. Then the same
// profile goes on to day 2: the tutorial is skipped and the pictures are numbered afresh.
TEST(DemoCommand, PlaysTheFirstDayWithItsStageLinesAndPicturesThenGoesOnFromTheProfile) {
    TempDir dir;
    const std::string out = dir.path("frames");
    const std::string profile = dir.path("profile.sqlite");
    const std::string frame = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    auto first = runVerb(&DemoCommand::run, "demo",
                         {"--days", "1", "--frame", frame, "--out", out, "--profile", profile});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    const std::vector<std::string> lines = linesOf(first.out);

    engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    CampaignOptions options;
    options.lastDay = 1;
    options.frameWidth = kWidth;
    options.frameHeight = kHeight;
    CampaignRunner plain(options);
    const engine::JsonValue report = plain.run();
    engine::setLogSink(previous);
    const engine::JsonValue& day = report["days"][0];
    char expectedDay[120];
    std::snprintf(expectedDay, sizeof expectedDay, "day 1: won by %s in %g s, %g of %g killed, wall",
                  day["endedBy"].asString().c_str(), day["elapsedSeconds"].asNumber(), day["killed"].asNumber(),
                  day["spawnEntries"].asNumber());

    const size_t opening = lineStarting(lines, "morvek demo: a fresh install");
    const size_t tutorial = lineStarting(lines, "tutorial: done in ", opening);
    const size_t home = lineStarting(lines, "home: daily reward claimed", tutorial);
    const size_t won = lineStarting(lines, expectedDay, home);
    EXPECT_LT(won, lines.size()) << "no \"" << expectedDay << "\" after the tutorial and home lines in\n" << first.out;
    EXPECT_LT(lineStarting(lines, "played: the tutorial, then day 1;", won), lines.size()) << first.out;
    EXPECT_EQ(first.out.find("prompt "), std::string::npos) << "the tutorial's prompts are not stage lines";

    if (kCanDraw) {
        EXPECT_NE(first.out.find("6 pictures at " + frame + " in " + out), std::string::npos) << first.out;
        expectPictures(out, listedPictures(lines),
                       {"01-tutorial.png", "02-home.png", "03-day1-map.png", "04-day1-prepare.png",
                        "05-day1-battle.png", "06-day1-results.png"});
    } else {
        EXPECT_NE(first.out.find("no pictures: "), std::string::npos) << first.out;
        EXPECT_TRUE(listedPictures(lines).empty()) << first.out;
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    const std::string later = dir.path("later");
    auto next =
        runVerb(&DemoCommand::run, "demo", {"--days", "2-2", "--frame", frame, "--out", later, "--profile", profile});
    ASSERT_EQ(next.code, 0) << next.out << next.err;
    const std::vector<std::string> nextLines = linesOf(next.out);
    const size_t skipped = lineStarting(nextLines, "tutorial: skipped");
    EXPECT_LT(lineStarting(nextLines, "day 2: won by ", skipped), nextLines.size()) << next.out;
    if (kCanDraw) {
        expectPictures(later, listedPictures(nextLines),
                       {"01-home.png", "02-day2-map.png", "03-day2-prepare.png", "04-day2-battle.png",
                        "05-day2-results.png"});
    }
}

// `--help` tells every option on standard output; a mistake is a usage error that plays nothing.
TEST(DemoCommand, HelpNamesTheOptionsAndMistakesAreUsageErrors) {
    auto help = runVerb(&DemoCommand::run, "demo", {"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--days", "--out", "--frame", "--profile", "--log"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " missing in\n" << help.out;
    }
    const std::vector<std::vector<std::string>> mistakes = {
        {"--days", "0"},     {"--days", "16"},     {"--days", "3-2"}, {"--days", "x"},
        {"--frame", "wide"}, {"--bogus"},          {"extra"},
    };
    for (const auto& args : mistakes) {
        auto result = runVerb(&DemoCommand::run, "demo", args);
        EXPECT_EQ(result.code, 2) << args.front();
        EXPECT_TRUE(result.out.empty()) << args.front() << ": " << result.out;
        EXPECT_NE(result.err.find("usage: morvek demo"), std::string::npos) << result.err;
    }
}

} // namespace
