// What saving the profile costs the frames that save it, with the profile file on the disk.
//
// A frame that changed the profile ends with the store's commit (commitPending). This program
// measures what that costs the frame thread, and what it does to a battle played in real time
// while another process keeps the disk busy, and what it does to the whole campaign:
//
// - BM_FrameCommit/0 and /1: a frame's writes (a kill counter, a spear stock, a clock) and the
//   commit at its end, with the profile on a memory-backed file system (0) and on the disk (1):
//   the time the frame thread spends in them.
// - --report: the tables of docs/performance.md. Battles of the heaviest day played by the
//   autopilot at 60 frames a second of real time (each frame waits for its tick, as a window
//   does), with the profile on the disk, first on a quiet disk and then while a second process
//   writes the disk as fast as it can, syncing every 256 MiB (the parallel disk writer); then the whole
//   campaign with the profile on the disk and in memory, taking turns in one run. For the battles
//   it also tells how long, at worst, a frame's writes waited to be on disk: what a kill at that
//   moment would have lost.
//
//   ProfileCommitBench --report [--frames N] [--campaigns N] [--dir FOLDER]
//
// FOLDER (default: a fresh folder under /tmp) must be on the disk being measured; the profile and
// the parallel writer's file go there.
#include "bench/support/DayProfile.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleSession.h"
#include "hosts/headless/CampaignRunner.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 60.0;
// The campaign day with the most spawn entries (BattleBench works it out from levels.txt).
constexpr int kHeaviestDay = 15;

// A folder of its own under `parent`, removed with everything in it at the end.
class Folder {
public:
    explicit Folder(const std::string& parent) {
        std::string pattern = parent + "/morvek-commit-bench-XXXXXX";
        if (mkdtemp(pattern.data())) {
            path = pattern;
        }
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

std::string memoryParent() { return fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp"; }

// Another process writing the disk the way a download or a copy does: buffered writes of a
// mebibyte at a time into one file, synced (fsync) every 256 MiB and then emptied to start again.
// Runs until stop().
class DiskWriter {
public:
    explicit DiskWriter(const std::string& path) {
        int report[2];
        if (pipe(report) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(report[0]);
            run(path, report[1]);
        }
        close(report[1]);
        fromChild = report[0];
    }
    ~DiskWriter() { stop(); }
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

    // Stops the writer and reads how many mebibytes it wrote a second.
    void stop() {
        if (pid <= 0) {
            return;
        }
        kill(pid, SIGTERM);
        double figure = 0;
        if (read(fromChild, &figure, sizeof figure) == static_cast<ssize_t>(sizeof figure)) {
            mebibytesPerSecond = figure;
        }
        close(fromChild);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    double mebibytesPerSecond = 0;

private:
    static inline volatile sig_atomic_t stopping = 0;

    [[noreturn]] static void run(const std::string& path, int report) {
        signal(SIGTERM, [](int) { stopping = 1; });
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>(i * 2654435761u >> 24);
        }
        constexpr long kBlocksPerSync = 256;
        long blocks = 0;
        const auto start = Clock::now();
        while (!stopping && fd >= 0) {
            if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
                break;
            }
            if (++blocks % kBlocksPerSync == 0) {
                fsync(fd);
                if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
                    break;
                }
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double figure = static_cast<double>(blocks) / seconds;
        if (write(report, &figure, sizeof figure) != static_cast<ssize_t>(sizeof figure)) {
            _exit(1);
        }
        _exit(0);
    }

    pid_t pid = -1;
    int fromChild = -1;
};

// Real milliseconds of every frame measured.
struct Frames {
    std::vector<double> ms;
    int battles = 0;
    // The longest a write had waited to be on disk, seen at the start of a frame: what a kill at
    // the worst moment would have lost, to within a frame.
    double unsavedMs = 0;

    double percentile(double p) const {
        if (ms.empty()) {
            return 0;
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
    }
    size_t over(double limit) const {
        return static_cast<size_t>(std::count_if(ms.begin(), ms.end(), [&](double m) { return m > limit; }));
    }
    // Ticks of 1/60 s that passed without a new frame because a frame ran over its own.
    size_t dropped() const {
        size_t total = 0;
        for (double m : ms) {
            total += static_cast<size_t>(m / kBudgetMs);
        }
        return total;
    }
};

// Battles of the heaviest day by the autopilot, each on a fresh copy of `before` at `profile`,
// until `count` frames were measured. With `paced`, every frame starts on its 1/60 s tick (a late
// frame starts the next one at once, as a window drops what it missed).
Frames playBattles(const std::string& before, const std::string& profile, size_t count, bool paced) {
    Frames frames;
    frames.ms.reserve(count);
    while (frames.ms.size() < count && frames.battles < 100) {
        engine::AutoreleasePool pool;
        std::error_code ignored;
        fs::copy_file(before, profile, fs::copy_options::overwrite_existing, ignored);
        BattleOptions options;
        options.level = kHeaviestDay;
        options.profilePath = profile;
        options.autopilot = true;
        options.clockSeconds = 1.7e9 + 86400;
        BattleSession session(options);
        std::string error;
        if (session.start(error) != BattleSession::StartResult::Started) {
            std::fprintf(stderr, "ProfileCommitBench: the battle did not start: %s\n", error.c_str());
            break;
        }
        ++frames.battles;
        const auto tick = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(kBudgetMs));
        auto next = Clock::now();
        bool unsaved = false;      // a frame's writes are not on disk yet
        Clock::time_point unsavedSince; // the end of the first such frame
        while (frames.ms.size() < count) {
            if (paced) {
                std::this_thread::sleep_until(next);
            }
            const auto t0 = Clock::now();
            if (session.host().profile().pendingWriteCount() == 0) {
                unsaved = false;
            } else if (unsaved) {
                frames.unsavedMs =
                    std::max(frames.unsavedMs, std::chrono::duration<double, std::milli>(t0 - unsavedSince).count());
            }
            if (!session.stepBattleFrame()) {
                break;
            }
            const auto t1 = Clock::now();
            frames.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (!unsaved && session.host().profile().pendingWriteCount() > 0) {
                unsaved = true;
                unsavedSince = t1;
            }
            next = std::max(next + tick, t1);
        }
    }
    return frames;
}

struct CampaignRun {
    double real = 0;
    double simulated = 0;
    bool allWon = false;
};

CampaignRun playCampaign(const std::string& profilePath) {
    engine::AutoreleasePool pool;
    CampaignOptions options;
    options.profilePath = profilePath;
    CampaignRunner runner(options);
    const auto t0 = Clock::now();
    runner.run();
    CampaignRun run;
    run.real = std::chrono::duration<double>(Clock::now() - t0).count();
    run.simulated = runner.simulatedSeconds();
    run.allWon = runner.allWon();
    return run;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// --- Google Benchmark ---

void BM_FrameCommit(benchmark::State& state) {
    Folder folder(state.range(0) ? "/tmp" : memoryParent());
    auto store = engine::SqliteKeyValueStore::open(folder.file("profile.sqlite"));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        store->addToIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY", 1);
        store->setIntegerForKey("attack_count_2", frame % 100);
        store->setDoubleForKey("ENEMY_KILL_TIME", 1.7e9 + frame);
        store->commitPending();
    }
    store->flush();
    state.SetLabel(state.range(0) ? "profile on the disk" : "profile on a memory-backed file system");
}
BENCHMARK(BM_FrameCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- the tables of docs/performance.md ---

void printFrames(const char* disk, const Frames& frames, const DiskWriter* writer) {
    const double perTenThousand = 10000.0 * static_cast<double>(frames.over(kBudgetMs)) /
                                  std::max<double>(1, static_cast<double>(frames.ms.size()));
    std::printf("| %s | %zu | %d | %.3f | %.3f | %.1f | %.1f | %zu | %.0f |", disk, frames.ms.size(), frames.battles,
                frames.percentile(0.5), frames.percentile(0.99), frames.percentile(1.0), perTenThousand,
                frames.dropped(), frames.unsavedMs);
    if (writer) {
        std::printf(" %.0f MiB/s |\n", writer->mebibytesPerSecond);
    } else {
        std::printf(" |\n");
    }
    std::fflush(stdout);
}

int printReport(size_t frameCount, int campaigns, const std::string& parent) {
    Folder folder(parent);
    if (folder.path.empty()) {
        std::fprintf(stderr, "ProfileCommitBench: cannot make a folder under %s\n", parent.c_str());
        return 1;
    }
    const std::string& before = DayProfile::before(kHeaviestDay);

    std::printf("Battles of day %d played by the autopilot at 60 frames a second of real time, the profile in\n"
                "%s; each frame's real time, %zu frames a row.\n\n",
                kHeaviestDay, folder.path.c_str(), frameCount);
    std::printf("| disk | frames | battles | p50 ms | p99 ms | worst ms | over 16.7 ms per 10,000 | ticks missed | "
                "unsaved at worst, ms | parallel writer |\n");
    std::printf("|------|------:|------:|------:|------:|------:|------:|------:|------:|------|\n");
    printFrames("quiet", playBattles(before, folder.file("profile.sqlite"), frameCount, true), nullptr);
    {
        DiskWriter writer(folder.file("parallel-writer.bin"));
        const Frames busy = playBattles(before, folder.file("profile.sqlite"), frameCount, true);
        writer.stop();
        fs::remove(folder.file("parallel-writer.bin"));
        printFrames("a parallel writer", busy, &writer);
    }

    std::printf("\nThe whole campaign (the tutorial and fifteen days, as `morvek campaign --autopilot` plays it),\n"
                "%d times each way, taking turns; medians.\n\n",
                campaigns);
    std::vector<double> diskReal, memoryReal, diskSpeed, memorySpeed;
    bool allWon = true;
    for (int i = 0; i < campaigns; ++i) {
        const CampaignRun inMemory = playCampaign("");
        fs::remove(folder.file("campaign.sqlite"));
        const CampaignRun onDisk = playCampaign(folder.file("campaign.sqlite"));
        memoryReal.push_back(inMemory.real);
        memorySpeed.push_back(inMemory.simulated / inMemory.real);
        diskReal.push_back(onDisk.real);
        diskSpeed.push_back(onDisk.simulated / onDisk.real);
        allWon = allWon && inMemory.allWon && onDisk.allWon;
    }
    std::printf("| profile | real seconds | simulated seconds per real second |\n|------|------:|------:|\n");
    std::printf("| in memory | %.2f | %.0f |\n", median(memoryReal), median(memorySpeed));
    std::printf("| on the disk | %.2f | %.0f |\n", median(diskReal), median(diskSpeed));
    std::printf("\nEvery campaign won every day: %s.\n", allWon ? "yes" : "no");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The game's log lines would swamp the benchmark's output.
    engine::setLogSink([](const std::string&) {});
    bool report = false;
    size_t frames = 10000;
    int campaigns = 3;
    std::string parent = "/tmp";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--report") {
            report = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = static_cast<size_t>(std::max(100L, std::atol(argv[++i])));
        } else if (arg == "--campaigns" && i + 1 < argc) {
            campaigns = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--dir" && i + 1 < argc) {
            parent = argv[++i];
        }
    }
    if (report) {
        return printReport(frames, campaigns, parent);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
