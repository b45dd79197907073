// The visual sweep: every screen state listed in tests/screens/data/visual/cases.txt, rendered by
// the desktop program's screenshot mode and checked to be a real picture of the state the case
// asks for, in which every text reads (ReadingCheck: contrast against what is behind it, inside its
// room and the screen, over no other text; in a battle, HudRoomCheck: no text of the HUD meets
// what the fight draws). The everyday run takes each case at one of the frame
// sizes a player's screen may have (4:3, 3:2, 16:9, 16:10 and two odd ones), in turn, so every
// state and every size is seen in a few seconds; MORVEK_VISUAL_FULL=1 (the "visual" CTest label,
// and run.sh there) takes every case at all of them. Set MORVEK_VISUAL_OUT to a folder to keep the
// PNGs (and one contact sheet per case with its frames) for looking at; MORVEK_VISUAL_ONLY=WORD
// renders only the cases whose name contains WORD.
#include "engine/base/Size.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/battle/BattleLayout.h"
#include "game/shell/AppDelegate.h"
#include "tests/hosts/desktop/HudRoomCheck.h"
#include "tests/hosts/desktop/ReadingCheck.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef MORVEK_DESKTOP_PROGRAM
#define MORVEK_DESKTOP_PROGRAM "morvek-desktop"
#endif
#ifndef MORVEK_TEST_DATA_DIR
#define MORVEK_TEST_DATA_DIR "tests/screens/data"
#endif

namespace fs = std::filesystem;

namespace {

const char* const kFrames[] = {"1024x768", "960x640", "1136x640", "1280x720", "1400x1000", "2560x1600"};

// One line of cases.txt.
struct SweepCase {
    int lineNumber = 0;
    std::string name;    // also the PNG's base name
    std::string profile; // recipe in profiles/, "fresh" for the first-run profile as it is
    std::string start;   // --start screen, "-" for a launch through the splash
    std::string level;   // --level, "-" for none
    double seconds = 0;  // --screenshot-at
    std::string script;  // script in scripts/, "-" for none
    std::string expect;  // text the scene dump at the screenshot must contain, "-" for none
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits a line into blank-separated words; a word in double quotes may hold blanks.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        out.push_back(word);
    }
    return out;
}

bool readCases(const fs::path& path, std::vector<SweepCase>& cases, std::string& error) {
    std::istringstream in(readText(path));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w.size() != 7) {
            error = "cases.txt line " + std::to_string(number) + ": needs 7 columns";
            return false;
        }
        SweepCase c;
        c.lineNumber = number;
        c.name = w[0];
        c.profile = w[1];
        c.start = w[2];
        c.level = w[3];
        c.seconds = std::atof(w[4].c_str());
        c.script = w[5];
        c.expect = w[6];
        cases.push_back(c);
    }
    return true;
}

// The visible size in design points the game lays out on for a frame: the design size of its
// aspect ratio, cropped on one axis by the no-border scale.
engine::Size visibleSizeFor(const engine::Size& frame) {
    const engine::Size design = AppDelegate::designSizeForFrame(frame);
    const float scale = std::max(frame.width / design.width, frame.height / design.height);
    return engine::Size(frame.width / scale, frame.height / scale);
}

// An expression of visible points: terms like 0.5w, -0.504h or 120 added together.
bool evaluatePoints(const std::string& text, const engine::Size& visible, double& out) {
    out = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t used = 0;
        double term;
        try {
            term = std::stod(text.substr(i), &used);
        } catch (...) {
            return false;
        }
        i += used;
        if (i < text.size() && (text[i] == 'w' || text[i] == 'h')) {
            term *= text[i] == 'w' ? visible.width : visible.height;
            ++i;
        }
        out += term;
        if (i < text.size() && text[i] != '+' && text[i] != '-') return false;
    }
    return true;
}

// The script with every "=EXPR" argument of tap and drag turned into the fraction of the visible
// size it names (x arguments of the width, y arguments of the height), so that one script taps the
// same button at every frame size.
bool expandScript(const std::string& text, const engine::Size& visible, std::string& out, std::string& error) {
    std::istringstream in(text);
    std::ostringstream expanded;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto w = words(line);
        if (w.size() >= 2 && (w[1] == "tap" || w[1] == "drag")) {
            for (size_t a = 2; a < w.size(); ++a) {
                if (w[a].empty() || w[a][0] != '=') continue;
                double points;
                if (!evaluatePoints(w[a].substr(1), visible, points)) {
                    error = "script line " + std::to_string(number) + ": cannot read \"" + w[a] + "\"";
                    return false;
                }
                const double fraction = points / ((a % 2 == 0) ? visible.width : visible.height);
                std::ostringstream value;
                value.precision(6);
                value << std::fixed << std::clamp(fraction, 0.0, 1.0);
                w[a] = value.str();
            }
            std::string joined;
            for (const auto& word : w) joined += (joined.empty() ? "" : " ") + word;
            expanded << joined << "\n";
        } else {
            expanded << line << "\n";
        }
    }
    out = expanded.str();
    return true;
}

// Applies a recipe (KEY TYPE VALUE lines, "include NAME" for another recipe; a double may be
// "now", "now-SECONDS" or "now+SECONDS" of the real clock the screenshot mode starts from).
bool applyRecipe(const fs::path& dir, const std::string& name, engine::KeyValueStore& store, std::string& error,
                 int depth = 0) {
    if (name == "fresh") return true;
    const fs::path file = dir / (name + ".txt");
    if (!fs::exists(file) || depth > 4) {
        error = "no profile recipe " + file.string();
        return false;
    }
    std::istringstream in(readText(file));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "include" && w.size() == 2) {
            if (!applyRecipe(dir, w[1], store, error, depth + 1)) return false;
            continue;
        }
        const std::string where = file.filename().string() + " line " + std::to_string(number);
        if (w.size() != 3) {
            error = where + ": needs KEY TYPE VALUE";
            return false;
        }
        const std::string& type = w[1];
        const std::string& value = w[2];
        if (type == "int") {
            store.setIntegerForKey(w[0], std::atoi(value.c_str()));
        } else if (type == "bool") {
            store.setBoolForKey(w[0], value == "true" || value == "1");
        } else if (type == "double") {
            double seconds = std::atof(value.c_str());
            if (value.rfind("now", 0) == 0) {
                seconds = static_cast<double>(std::time(nullptr)) + std::atof(value.substr(3).c_str());
            }
            store.setDoubleForKey(w[0], seconds);
        } else if (type == "string") {
            store.setStringForKey(w[0], value);
        } else {
            error = where + ": unknown type " + type;
            return false;
        }
    }
    return true;
}

int runProgram(const std::string& arguments, const fs::path& log) {
    const std::string command =
        std::string("\"") + MORVEK_DESKTOP_PROGRAM + "\" " + arguments + " >\"" + log.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// The last scene dump the run printed.
std::string lastDump(const std::string& log) {
    const size_t at = log.rfind("{\"scene\"");
    if (at == std::string::npos) return "";
    const size_t end = log.find('\n', at);
    return log.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

SDL_Surface* loadRgba(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

// Distinct colours on a coarse grid: a blank or single-colour frame has a handful.
size_t colourCount(SDL_Surface* frame) {
    std::set<Uint32> colours;
    for (int y = 0; y < frame->h; y += 4) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        for (int x = 0; x < frame->w; x += 4) colours.insert(row[x] | 0xFF000000u);
    }
    return colours.size();
}

// The frames of a case side by side, three to a row, each scaled into a 640 x 480 cell.
void writeContactSheet(const std::vector<fs::path>& pngs, const fs::path& out) {
    constexpr int kCellW = 640, kCellH = 480, kColumns = 3;
    const int rows = static_cast<int>((pngs.size() + kColumns - 1) / kColumns);
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, kColumns * kCellW, rows * kCellH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return;
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 40, 40, 40, 255));
    for (size_t i = 0; i < pngs.size(); ++i) {
        SDL_Surface* frame = loadRgba(pngs[i]);
        if (!frame) continue;
        const float scale = std::min(static_cast<float>(kCellW) / frame->w, static_cast<float>(kCellH) / frame->h);
        SDL_Rect cell{static_cast<int>(i % kColumns) * kCellW, static_cast<int>(i / kColumns) * kCellH,
                      static_cast<int>(frame->w * scale), static_cast<int>(frame->h * scale)};
        SDL_BlitScaled(frame, nullptr, sheet, &cell);
        SDL_FreeSurface(frame);
    }
    IMG_SavePNG(sheet, out.string().c_str());
    SDL_FreeSurface(sheet);
}

class VisualSweepTest : public ::testing::Test {
protected:
    VisualSweepTest() {
        std::string pattern = (fs::temp_directory_path() / "morvek-visual-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        work = pattern;
        const char* keep = std::getenv("MORVEK_VISUAL_OUT");
        kept = keep && *keep;
        out = kept ? fs::path(keep) : work / "out";
        fs::create_directories(out);
    }
    ~VisualSweepTest() override {
        std::error_code error;
        fs::remove_all(work, error);
    }

    fs::path data = fs::path(MORVEK_TEST_DATA_DIR) / "visual";
    fs::path work; // profiles, scripts and logs of this run
    fs::path out;  // the PNGs, and their logs when they are kept
    bool kept = false; // MORVEK_VISUAL_OUT names `out`
};

} // namespace

// Each case at each frame size: the program exits cleanly, the frame is a PNG of the frame's
// size with real content, and the scene at that moment is the state the case names.
TEST_F(VisualSweepTest, EveryScreenStateRendersAtEveryFrameSize) {
    std::vector<SweepCase> cases;
    std::string error;
    ASSERT_TRUE(readCases(data / "cases.txt", cases, error)) << error;
    ASSERT_FALSE(cases.empty());
    if (const char* only = std::getenv("MORVEK_VISUAL_ONLY"); only && *only) {
        cases.erase(std::remove_if(cases.begin(), cases.end(),
                                   [&](const SweepCase& c) { return c.name.find(only) == std::string::npos; }),
                    cases.end());
    }

    // Every recipe starts from the profile a first launch writes.
    const fs::path base = work / "base.sqlite";
    ASSERT_EQ(runProgram("--profile " + quoted(base) + " --start home --screenshot-at 0 --out " +
                             quoted(work / "base.png"),
                         work / "base.log"),
              0)
        << readText(work / "base.log");

    struct Job {
        const SweepCase* sweepCase;
        std::string frame;
    };
    const char* full = std::getenv("MORVEK_VISUAL_FULL");
    const bool everyFrame = full && std::string(full) == "1";
    std::vector<Job> jobs;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (everyFrame) {
            for (const char* frame : kFrames) jobs.push_back({&cases[i], frame});
        } else {
            jobs.push_back({&cases[i], kFrames[i % std::size(kFrames)]});
        }
    }

    std::mutex lock;
    std::vector<std::string> failures;
    std::atomic<size_t> next{0};
    auto fail = [&](const Job& job, const std::string& why) {
        std::lock_guard<std::mutex> guard(lock);
        failures.push_back(job.sweepCase->name + " at " + job.frame + " (cases.txt line " +
                           std::to_string(job.sweepCase->lineNumber) + "): " + why);
    };
    auto runJob = [&](const Job& job) {
        const SweepCase& c = *job.sweepCase;
        const std::string id = c.name + "-" + job.frame;
        int fw = 0, fh = 0;
        std::sscanf(job.frame.c_str(), "%dx%d", &fw, &fh);
        const engine::Size visible = visibleSizeFor(engine::Size(static_cast<float>(fw), static_cast<float>(fh)));

        const fs::path profile = work / (id + ".sqlite");
        fs::copy_file(base, profile, fs::copy_options::overwrite_existing);
        {
            auto store = engine::SqliteKeyValueStore::open(profile.string());
            std::string why;
            if (!applyRecipe(data / "profiles", c.profile, *store, why)) return fail(job, why);
            store->flush();
        }

        std::string script = c.script == "-" ? "" : readText(data / "scripts" / (c.script + ".txt"));
        if (c.script != "-" && script.empty()) return fail(job, "no script " + c.script);
        std::string why;
        if (!expandScript(script, visible, script, why)) return fail(job, why);
        if (c.expect != "-") {
            std::ostringstream dumpLine;
            dumpLine << std::max(0.0, c.seconds - 0.05) << " dump\n";
            script += dumpLine.str();
        }
        const fs::path scriptFile = work / (id + ".script");
        std::ofstream(scriptFile) << script;

        const fs::path png = out / (id + ".png");
        const fs::path textReport = work / (id + "-texts.json");
        std::error_code ignored;
        fs::remove(png, ignored);
        std::ostringstream arguments;
        arguments << "--frame " << job.frame << " --profile " << quoted(profile) << " --script " << quoted(scriptFile)
                  << " --screenshot-at " << c.seconds << " --out " << quoted(png) << " --text-report "
                  << quoted(textReport);
        if (c.start != "-") arguments << " --start " << c.start;
        if (c.level != "-") arguments << " --level " << c.level;
        const fs::path log = (kept ? out : work) / (id + ".log");
        const int code = runProgram(arguments.str(), log);
        const std::string output = readText(log);
        if (code != 0) return fail(job, "exit code " + std::to_string(code) + "\n" + output.substr(0, 2000));
        if (output.find("unknown verb") != std::string::npos) return fail(job, "a script line was not understood");

        SDL_Surface* frame = loadRgba(png);
        if (!frame) return fail(job, "no readable PNG");
        const bool sized = frame->w == fw && frame->h == fh;
        const size_t colours = colourCount(frame);
        SDL_Surface* behind = loadRgba(textReport.string() + ".png");
        const std::string report = readText(textReport);
        std::vector<std::string> unread =
            sized ? ReadingCheck::faults(report, frame, behind) : std::vector<std::string>();
        // In a battle, nothing of the fight meets the HUD's texts.
        const HudRoomCheck::Orders battleOrders{BattleLayout::kBattlefieldZOrder, BattleLayout::kHudZOrder,
                                                BattleLayout::kFooterIconsZOrder + 1};
        for (const std::string& fault :
             HudRoomCheck::faults(report, "GamePlayLayer", battleOrders, "CustomProgressTimer")) {
            unread.push_back(fault);
        }
        SDL_FreeSurface(frame);
        if (behind) SDL_FreeSurface(behind);
        if (!sized) return fail(job, "the PNG is not the frame's size");
        if (colours < 50) return fail(job, "the frame is nearly blank (" + std::to_string(colours) + " colours)");
        if (c.expect != "-" && lastDump(output).find(c.expect) == std::string::npos) {
            return fail(job, "the scene does not show " + c.expect);
        }
        for (const std::string& fault : unread) fail(job, fault);
    };

    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < workers; ++i) {
        pool.emplace_back([&] {
            for (size_t j = next++; j < jobs.size(); j = next++) runJob(jobs[j]);
        });
    }
    for (auto& thread : pool) thread.join();

    if (kept && everyFrame) {
        for (const SweepCase& c : cases) {
            std::vector<fs::path> pngs;
            for (const char* frame : kFrames) pngs.push_back(out / (c.name + "-" + frame + ".png"));
            writeContactSheet(pngs, out / ("sheet-" + c.name + ".png"));
        }
    }
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_EQ(failures.size(), 0u) << "of " << jobs.size() << " frames";
}
