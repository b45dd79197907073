// What a battle costs: one battle frame (the battle's passes, the actions and the scheduler, the
// draw-list visit, the profile's commit) on the heaviest campaign day and on crowds of 4x and 16x
// its units and arrows (and 64x and 256x, probes for costs that grow faster than the crowd), the
// whole campaign's simulated seconds per real second, and the peak memory of a battle.
//
// As a Google Benchmark program every measurement is a benchmark (BM_BattleFrame/1, /4, /16, /64,
// /256, BM_Campaign, BM_BattlePeakMemory). With --markdown it runs the same measurements once and
// prints the tables of docs/performance.md (bench/performance-report puts them there). With
// --crowds [FRAMES] it prints only the frame logic of the big crowds (16x, 64x, 256x): milliseconds
// per frame, median and p99, and per live unit, the table that shows whether logic stays linear.
//
// The battles are played by the autopilot on the profile the autopilot's own campaign reaches the
// heaviest day with (a fresh install played up to the day before it), copied for every battle. A
// crowd of k is the heaviest day's level line with every spawn entry given k times, and every spear
// the autopilot throws joined by k - 1 more fanned about it, so units and arrows both grow k-fold.
#include "bench/support/CrowdAssets.h"
#include "bench/support/CrowdBattle.h"
#include "bench/support/CrowdLevel.h"
#include "bench/support/DayProfile.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "game/battle/GamePlayLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/CampaignRunner.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 60.0;

// Frame times and the crowd they were measured on.
struct FrameSample {
    std::vector<double> microseconds; // one per frame
    double unitFrames = 0;            // sums over frames, for means
    double arrowFrames = 0;
    double projectileFrames = 0;
    size_t peakUnits = 0;
    size_t peakArrows = 0;
    int battles = 0;
    long kills = 0; // what the battles played (summed where each stopped): the same for a change
    long gold = 0;  // that must not change play

    void add(double us, size_t units, size_t arrows, size_t projectiles) {
        microseconds.push_back(us);
        unitFrames += static_cast<double>(units);
        arrowFrames += static_cast<double>(arrows);
        projectileFrames += static_cast<double>(projectiles);
        peakUnits = std::max(peakUnits, units);
        peakArrows = std::max(peakArrows, arrows);
    }
    double frames() const { return static_cast<double>(microseconds.size()); }
    double mean() const {
        double sum = 0;
        for (double us : microseconds) {
            sum += us;
        }
        return microseconds.empty() ? 0 : sum / frames();
    }
    double percentile(double p) const {
        if (microseconds.empty()) {
            return 0;
        }
        std::vector<double> sorted = microseconds;
        std::sort(sorted.begin(), sorted.end());
        const size_t index =
            std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
        return sorted[index];
    }
};

// Plays whole battles of the crowd until `frames` frames were measured.
FrameSample measureFrames(int copies, size_t frames, bool drawLists, ProfilePlace place = ProfilePlace::MemoryFile) {
    const int day = CrowdLevel::heaviestDay();
    CrowdAssets assets(day, copies, place);
    FrameSample sample;
    while (sample.microseconds.size() < frames) {
        engine::AutoreleasePool pool;
        CrowdBattle::Setup setup;
        setup.drawLists = drawLists;
        CrowdBattle fight(day, copies, assets, setup);
        ++sample.battles;
        while (fight.running() && sample.microseconds.size() < frames) {
            const double us = fight.step();
            const CrowdBattle::Census on = fight.census();
            sample.add(us, on.units, on.spears, on.projectiles);
        }
        sample.kills += fight.battle().getState().killedCount;
        sample.gold += fight.battle().getState().battleGold;
        if (sample.battles > 50) {
            break;
        }
    }
    return sample;
}

struct CampaignSample {
    double simulated = 0;
    double real = 0;
    int daysPlayed = 0;
    bool allWon = false;
};

CampaignSample measureCampaign(bool drawLists) {
    CampaignSample sample;
    CampaignOptions options;
    options.drawFrames = drawLists;
    CampaignRunner runner(options);
    const auto t0 = Clock::now();
    const engine::JsonValue report = runner.run();
    sample.real = std::chrono::duration<double>(Clock::now() - t0).count();
    sample.simulated = runner.simulatedSeconds();
    sample.daysPlayed = static_cast<int>(report["days"].size());
    sample.allWon = runner.allWon();
    return sample;
}

// The work a child process does while its peak memory is measured.
int childWork(const std::string& what, int copies, const std::string& profile) {
    engine::AutoreleasePool pool;
    if (what == "launch") {
        HeadlessOptions options;
        options.clockSeconds = 1.7e9;
        HeadlessHost host(options);
        host.launchGame();
        host.stepFrames(60);
        return 0;
    }
    const int day = CrowdLevel::heaviestDay();
    DayProfile::preset(day, profile);
    CrowdAssets assets(day, copies);
    CrowdBattle fight(day, copies, assets);
    while (fight.running()) {
        fight.step();
    }
    return 0;
}

// Starts the children whose peak memory is measured. The kernel carries a process's peak across
// fork and exec, so a child forked from the measuring process (which by then has played whole
// campaigns) would report that process's size; the children are forked from this small process
// instead, itself forked at the start of main before anything was loaded or played.
class Spawner {
public:
    // Forks the spawner; call first thing in main.
    static void start() {
        int requests[2];
        int replies[2];
        if (pipe2(requests, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) {
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(requests[1]);
            close(replies[0]);
            serve(requests[0], replies[1]);
            _exit(0);
        }
        close(requests[0]);
        close(replies[1]);
        if (pid < 0) {
            close(requests[1]);
            close(replies[0]);
            return;
        }
        toSpawner = fdopen(requests[1], "w");
        fromSpawner = fdopen(replies[0], "r");
    }

    // Peak resident memory (KB) of a fresh copy of this program run with --peak-memory-child and
    // these three arguments, or -1 when it could not be run or failed.
    static long peakOf(const std::string& what, int copies, const std::string& profile) {
        if (!toSpawner || !fromSpawner) {
            return -1;
        }
        std::fprintf(toSpawner, "%s %d %s\n", what.c_str(), copies, profile.empty() ? "-" : profile.c_str());
        std::fflush(toSpawner);
        long kilobytes = -1;
        if (std::fscanf(fromSpawner, "%ld", &kilobytes) != 1) {
            return -1;
        }
        return kilobytes;
    }

private:
    static void serve(int in, int out) {
        FILE* requests = fdopen(in, "r");
        FILE* replies = fdopen(out, "w");
        char what[32];
        int copies = 1;
        char profile[4096];
        while (requests && replies && std::fscanf(requests, "%31s %d %4095s", what, &copies, profile) == 3) {
            const std::string crowd = std::to_string(copies);
            const pid_t pid = fork();
            if (pid == 0) {
                execl("/proc/self/exe", "BattleBench", "--peak-memory-child", what, crowd.c_str(),
                      std::strcmp(profile, "-") == 0 ? "" : profile, static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            struct rusage usage {};
            const bool ran =
                pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::fprintf(replies, "%ld\n", ran ? static_cast<long>(usage.ru_maxrss) : -1L);
            std::fflush(replies);
        }
    }

    static inline FILE* toSpawner = nullptr;   // requests: "what copies profile"
    static inline FILE* fromSpawner = nullptr; // replies: the child's peak in KB
};

// Peak resident memory (KB) of a fresh copy of this program doing `what` (childWork), from the
// kernel's account of the child (getrusage's maxrss, through wait4).
long childPeakKilobytes(const std::string& what, int copies = 1) {
    const std::string profile = what == "launch" ? "" : DayProfile::before(CrowdLevel::heaviestDay());
    return Spawner::peakOf(what, copies, profile);
}

// --- Google Benchmark ---

void BM_BattleFrame(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    const int day = CrowdLevel::heaviestDay();
    CrowdAssets assets(day, copies);
    auto fight = std::make_unique<CrowdBattle>(day, copies, assets);
    FrameSample sample;
    for (auto _ : state) {
        if (!fight->running()) {
            fight.reset();
            engine::AutoreleasePool::current().drain();
            fight = std::make_unique<CrowdBattle>(day, copies, assets);
        }
        const double us = fight->step();
        state.SetIterationTime(us / 1e6);
        const CrowdBattle::Census on = fight->census();
        sample.add(us, on.units, on.spears, on.projectiles);
    }
    state.counters["units"] = sample.unitFrames / std::max(1.0, sample.frames());
    state.counters["arrows"] = sample.arrowFrames / std::max(1.0, sample.frames());
    state.SetLabel("day " + std::to_string(day) + " x" + std::to_string(copies) + ": passes, actions, visit");
}
BENCHMARK(BM_BattleFrame)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)  // not targets: probes for costs that grow faster than the crowd
    ->Arg(256)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(6000);

void BM_Campaign(benchmark::State& state) {
    CampaignSample sample;
    for (auto _ : state) {
        sample = measureCampaign(state.range(0) != 0);
    }
    state.counters["simulated_s"] = sample.simulated;
    state.counters["speedup"] = sample.simulated / std::max(1e-9, sample.real);
    state.counters["days"] = sample.daysPlayed;
}
// 0: as `morvek campaign` plays it (no draw lists); 1: every frame's draw list made too.
BENCHMARK(BM_Campaign)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BattlePeakMemory(benchmark::State& state) {
    long battle = 0, crowd = 0, launch = 0;
    for (auto _ : state) {
        launch = childPeakKilobytes("launch");
        battle = childPeakKilobytes("battle", 1);
        crowd = childPeakKilobytes("battle", 16);
    }
    state.counters["launch_peak_kb"] = static_cast<double>(launch);
    state.counters["battle_peak_kb"] = static_cast<double>(battle);
    state.counters["crowd16_peak_kb"] = static_cast<double>(crowd);
}
BENCHMARK(BM_BattlePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- the tables of docs/performance.md ---

std::string number(double value, int decimals = 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string digits = text;
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point == std::string::npos ? digits.size() : point);
    const std::string rest = point == std::string::npos ? "" : digits.substr(point);
    for (int i = static_cast<int>(whole.size()) - 3; i > (whole[0] == '-' ? 1 : 0); i -= 3) {
        whole.insert(static_cast<size_t>(i), ",");
    }
    return whole + rest;
}

const char* met(bool yes) { return yes ? "yes" : "**no**"; }

int printMarkdown(size_t frames) {
    const int day = CrowdLevel::heaviestDay();
    std::printf("<!-- written by bench/performance-report (BattleBench --markdown) -->\n\n");
    std::printf("The heaviest campaign day is day %d (the most spawn entries). Each crowd plays whole battles of it\n"
                "with the autopilot, on the profile the autopilot's own campaign reaches that day with, until %zu\n"
                "frames were timed. Only the frame itself is timed (`Director::mainLoop`: the battle's passes, the\n"
                "actions and the scheduler, the draw-list visit and the profile's commit of what the frame\n"
                "changed), not the autopilot's look at the field before it. \"Logic alone\" times the same\n"
                "battles with the draw list turned off, which changes nothing that is played. The profile file\n"
                "sits on a memory-backed file system here; what a disk adds is measured further down. The 64x\n"
                "row is not a target, only a probe for costs that grow faster than the crowd.\n\n",
                day, frames);
    std::printf("| crowd | live units (mean / peak) | arrows in flight (mean / peak) | enemy projectiles (mean) "
                "| whole frame: mean | p99 | max | logic alone: mean | p99 | share of 16.7 ms (mean / p99) |\n");
    std::printf("|------:|------:|------:|------:|------:|------:|------:|------:|------:|------:|\n");
    struct Row {
        int copies;
        FrameSample whole;
        FrameSample logic;
    };
    std::vector<Row> rows;
    for (int copies : {1, 4, 16, 64}) {
        rows.push_back({copies, measureFrames(copies, frames, true), measureFrames(copies, frames, false)});
        const FrameSample& s = rows.back().whole;
        const FrameSample& l = rows.back().logic;
        std::printf("| %dx | %s / %zu | %s / %zu | %s | %s µs | %s µs | %s µs | %s µs | %s µs | %s%% / %s%% |\n",
                    copies, number(s.unitFrames / s.frames(), 1).c_str(), s.peakUnits,
                    number(s.arrowFrames / s.frames(), 1).c_str(), s.peakArrows,
                    number(s.projectileFrames / s.frames(), 1).c_str(), number(s.mean(), 1).c_str(),
                    number(s.percentile(0.99), 1).c_str(), number(s.percentile(1.0), 1).c_str(),
                    number(l.mean(), 1).c_str(), number(l.percentile(0.99), 1).c_str(),
                    number(100.0 * s.mean() / 1000.0 / kBudgetMs, 2).c_str(),
                    number(100.0 * s.percentile(0.99) / 1000.0 / kBudgetMs, 2).c_str());
        std::fflush(stdout);
    }

    const Row& heaviest = rows[0];
    const Row& sixteen = rows[2];
    std::printf("\n<!-- targets -->\n\n");
    std::printf("| target | measured (mean) | met |\n|------|------:|:---:|\n");
    std::printf("| the heaviest day's frame logic under 250 µs | %s µs (whole frame %s µs) | %s |\n",
                number(heaviest.logic.mean(), 1).c_str(), number(heaviest.whole.mean(), 1).c_str(),
                met(heaviest.logic.mean() < 250 && heaviest.whole.mean() < 250));
    std::printf("| the 16x crowd's frame under 2 ms | %s µs (logic %s µs) | %s |\n",
                number(sixteen.whole.mean(), 1).c_str(), number(sixteen.logic.mean(), 1).c_str(),
                met(sixteen.whole.mean() < 2000));

    std::printf("\n<!-- scaling -->\n\n");
    std::printf("| crowd | logic µs per live unit | logic µs per unit x arrow | visit µs per live unit "
                "| logic against 1x | live units against 1x |\n");
    std::printf("|------:|------:|------:|------:|------:|------:|\n");
    const double baseLogic = std::max(1e-9, heaviest.logic.mean());
    const double baseUnits = std::max(1e-9, heaviest.logic.unitFrames / heaviest.logic.frames());
    for (const Row& row : rows) {
        const double units = std::max(1.0, row.logic.unitFrames / row.logic.frames());
        const double arrows = std::max(1.0, row.logic.arrowFrames / row.logic.frames());
        const double wholeUnits = std::max(1.0, row.whole.unitFrames / row.whole.frames());
        std::printf("| %dx | %s | %s | %s | %sx | %sx |\n", row.copies, number(row.logic.mean() / units, 3).c_str(),
                    number(row.logic.mean() / (units * arrows), 4).c_str(),
                    number((row.whole.mean() - row.logic.mean()) / wholeUnits, 3).c_str(),
                    number(row.logic.mean() / baseLogic, 1).c_str(),
                    number(row.logic.unitFrames / row.logic.frames() / baseUnits, 1).c_str());
    }

    std::printf("\n<!-- disk -->\n\n");
    std::printf("| crowd | profile file | whole frame: mean | p99 | max |\n|------:|------|------:|------:|------:|\n");
    for (const Row* row : {&heaviest, &sixteen}) {
        const FrameSample disk = measureFrames(row->copies, frames, true, ProfilePlace::Disk);
        std::printf("| %dx | memory-backed | %s µs | %s µs | %s µs |\n", row->copies,
                    number(row->whole.mean(), 1).c_str(), number(row->whole.percentile(0.99), 1).c_str(),
                    number(row->whole.percentile(1.0), 1).c_str());
        std::printf("| %dx | on the disk | %s µs | %s µs | %s µs |\n", row->copies, number(disk.mean(), 1).c_str(),
                    number(disk.percentile(0.99), 1).c_str(), number(disk.percentile(1.0), 1).c_str());
        std::fflush(stdout);
    }

    std::printf("\n<!-- campaign -->\n\n");
    std::printf("| campaign | days played | all won | simulated seconds | real seconds | simulated seconds per real "
                "second |\n");
    std::printf("|------|------:|:-----:|------:|------:|------:|\n");
    double asPlayed = 0;
    for (bool drawLists : {false, true}) {
        const CampaignSample campaign = measureCampaign(drawLists);
        const double speed = campaign.simulated / std::max(1e-9, campaign.real);
        if (!drawLists) {
            asPlayed = speed;
        }
        std::printf("| %s | %d | %s | %s | %s | %s |\n",
                    drawLists ? "with every frame's draw list" : "as `morvek campaign` plays it (no draw lists)",
                    campaign.daysPlayed, campaign.allWon ? "yes" : "no", number(campaign.simulated, 0).c_str(),
                    number(campaign.real, 2).c_str(), number(speed, 0).c_str());
        std::fflush(stdout);
    }
    std::printf("\nTarget: the campaign at least 1000x faster than real time, as `morvek campaign` plays it: %s.\n",
                asPlayed >= 1000 ? "met" : "**not met**");

    const long launch = childPeakKilobytes("launch");
    const long battle = childPeakKilobytes("battle", 1);
    const long crowd = childPeakKilobytes("battle", 16);
    std::printf("\n<!-- memory -->\n\n");
    std::printf("| child process | peak resident memory |\n|------|------:|\n");
    std::printf("| launch only (the game up, 60 frames) | %s KB |\n", number(static_cast<double>(launch)).c_str());
    std::printf("| the heaviest day's battle, launched and played to its end | %s KB |\n",
                number(static_cast<double>(battle)).c_str());
    std::printf("| the same battle with the 16x crowd | %s KB |\n", number(static_cast<double>(crowd)).c_str());
    std::printf("| the heaviest day's battle beyond the launch | %s KB |\n",
                number(static_cast<double>(battle - launch)).c_str());
    return 0;
}

// The frame logic (no draw lists) of the big crowds, one row per crowd.
int printCrowds(size_t frames) {
    const int day = CrowdLevel::heaviestDay();
    std::printf("Day %d crowded k-fold, played by the autopilot, %zu frames timed per crowd, logic alone (no draw "
                "list).\n\n",
                day, frames);
    std::printf("| crowd | live units (mean / peak) | arrows in flight (mean) | logic ms per frame: median | p99 "
                "| mean | µs per live unit (mean) | share of 16.7 ms (p99) |\n");
    std::printf("|------:|------:|------:|------:|------:|------:|------:|------:|\n");
    std::string played;
    for (int copies : {16, 64, 256}) {
        const FrameSample s = measureFrames(copies, frames, false);
        const double units = std::max(1.0, s.unitFrames / std::max(1.0, s.frames()));
        std::printf("| %dx | %s / %zu | %s | %s | %s | %s | %s | %s%% |\n", copies, number(units, 1).c_str(),
                    s.peakUnits, number(s.arrowFrames / std::max(1.0, s.frames()), 1).c_str(),
                    number(s.percentile(0.5) / 1000.0, 3).c_str(), number(s.percentile(0.99) / 1000.0, 3).c_str(),
                    number(s.mean() / 1000.0, 3).c_str(), number(s.mean() / units, 3).c_str(),
                    number(100.0 * s.percentile(0.99) / 1000.0 / kBudgetMs, 1).c_str());
        std::fflush(stdout);
        played += " " + std::to_string(copies) + "x: " + std::to_string(s.battles) + " battles, " +
                  std::to_string(s.kills) + " kills, " + std::to_string(s.gold) + " gold;";
    }
    std::printf("\nPlayed:%s\n", played.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The game's log lines would swamp the benchmark's output.
    engine::setLogSink([](const std::string&) {});
    if (argc == 5 && std::strcmp(argv[1], "--peak-memory-child") == 0) {
        return childWork(argv[2], std::max(1, std::atoi(argv[3])), argv[4]);
    }
    Spawner::start();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--markdown") == 0) {
            size_t frames = 20000;
            if (i + 1 < argc) {
                frames = static_cast<size_t>(std::max(1000L, std::atol(argv[i + 1])));
            }
            return printMarkdown(frames);
        }
        if (std::strcmp(argv[i], "--crowds") == 0) {
            size_t frames = 20000;
            if (i + 1 < argc) {
                frames = static_cast<size_t>(std::max(1000L, std::atol(argv[i + 1])));
            }
            return printCrowds(frames);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
