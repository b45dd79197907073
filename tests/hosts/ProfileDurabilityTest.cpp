// The player's progress on disk, with the game itself writing it: a game process killed at any
// moment leaves a profile that is exactly one of the states it saved (never a mix, never older
// than the last flush it finished, such as a purchase), and a disk that is full or a folder that
// is read-only is reported while the game plays on with the last good profile in memory.
#include "tests/hosts/ReliabilityFixture.h"

#include "game/main/AppEntry.h"
#include "game/screens/GameRewardLayer.h"
#include "game/shell/ProfileKeys.h"
#include "hosts/headless/PlayCommand.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Kill rounds of the durability test: a few seconds' worth in the everyday suite;
// MORVEK_KILL_ROUNDS asks for more (the long run CTest labels "long" asks for 2000).
int killRounds() {
    const char* text = std::getenv("MORVEK_KILL_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 150;
}

// --- what round r of the writing game saves ---

// Gold the round credits: packs 1 to 8 in turn, as the store's callback pays them.
constexpr int kPackGold[] = {30000, 90000, 150000, 500000, 0, 0, 50000, 100000};

int packOf(int round) { return 1 + round % 8; }

long long goldAfter(int round) {
    long long gold = 0;
    for (int r = 1; r <= round; ++r) {
        gold += kPackGold[packOf(r) - 1];
    }
    return std::min<long long>(gold, INT_MAX);
}

std::string messageOf(int round) {
    return std::string(2000 + (round * 37) % 3000, static_cast<char>('a' + round % 26));
}

int stockOf(int round, int item) { return (round * (item + 3)) % 1000; }

// Every fourth round ends with a purchase, which is on disk before it returns; the others with
// the end of a frame, which hands what the frame wrote to the store's writer and returns at once.
bool endsWithPurchase(int round) { return round % 4 == 0; }

// One round, written the way the game writes: plain sets, then either a purchase credit (which
// saves at once) or the end of a frame (the director commits what the frame wrote). Nothing is
// committed between the first write of a round and its save.
void playRound(GameRun& run, int round) {
    engine::KeyValueStore& store = run.profile();
    store.setIntegerForKey("tipCounter", round % 31);
    store.setStringForKey("RN_IS_MESSAGE", messageOf(round));
    for (int item = 1; item <= 4; ++item) {
        store.setIntegerForKey(ProfileKeys::itemKey("attack_count", item), stockOf(round, item));
    }
    store.setIntegerForKey("RN_VALUE", round);
    if (endsWithPurchase(round)) {
        AppEntry::purchaseCompleted(packOf(round));
    } else {
        store.addToIntegerForKey("total_gold", kPackGold[packOf(round) - 1]);
        run.host().stepFrame();
    }
}

::testing::AssertionResult isRound(engine::KeyValueStore& store, int round) {
    if (store.getIntegerForKey("RN_VALUE") != round) {
        return ::testing::AssertionFailure() << "round " << store.getIntegerForKey("RN_VALUE") << ", not " << round;
    }
    if (round == 0) {
        return ::testing::AssertionSuccess();
    }
    if (store.getIntegerForKey("total_gold") != goldAfter(round)) {
        return ::testing::AssertionFailure() << "gold " << store.getIntegerForKey("total_gold") << " in round "
                                             << round << ", saved as " << goldAfter(round);
    }
    if (store.getStringForKey("RN_IS_MESSAGE") != messageOf(round) || store.getIntegerForKey("tipCounter") != round % 31) {
        return ::testing::AssertionFailure() << "the texts of round " << round << " are torn";
    }
    for (int item = 1; item <= 4; ++item) {
        if (store.getIntegerForKey(ProfileKeys::itemKey("attack_count", item)) != stockOf(round, item)) {
            return ::testing::AssertionFailure() << "stock " << item << " of round " << round << " is torn";
        }
    }
    return ::testing::AssertionSuccess();
}

// A profile is either empty (killed before its first save) or holds the whole first-run profile.
::testing::AssertionResult firstRunIsWhole(engine::KeyValueStore& store) {
    if (store.entries().empty()) {
        return ::testing::AssertionSuccess();
    }
    for (const char* key : {"is_userdefaults_set", "soundkey", "level_unlock_number", "DAILY_TASK_TIME",
                            "KILL_ENEMY_GENERAL_DAILY", "attack_count_4", "life_saver_taken_15"}) {
        if (!store.hasKey(key)) {
            return ::testing::AssertionFailure() << "a profile without " << key;
        }
    }
    return ::testing::AssertionSuccess();
}

// The machine's monotonic clock, the same in every process.
long long monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// What the writing game tells the parent after each round: the round and when it ended.
struct Ack {
    int round = 0;
    long long endedAt = 0; // monotonicNanos()
};

// The writing game: launches on the profile (the first-run values on a fresh file), then plays
// rounds from the one after the round the profile holds, telling the parent each round it has
// ended. Never returns; the parent kills it.
[[noreturn]] void writingGame(const std::string& path, int ackFd) {
    engine::setLogSink([](const std::string&) {});
    GameRun run(path);
    for (int round = run.profile().getIntegerForKey("RN_VALUE") + 1;; ++round) {
        playRound(run, round);
        const Ack ack{round, monotonicNanos()};
        if (write(ackFd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) {
            _exit(3);
        }
    }
}

// What the parent has heard of the rounds of the child it runs.
struct Heard {
    int ended = 0;                  // the last round the child said it ended
    int flushed = 0;                // the last of them that ended with a purchase: on disk for sure
    std::map<int, long long> endedAt; // when each round ended
};

// Reads every acknowledgement the child has sent so far; waits up to `waitMs` for the first one.
void drainAcks(int fd, Heard& heard, int waitMs) {
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, waitMs) > 0) {
        Ack ack;
        const ssize_t got = read(fd, &ack, sizeof ack);
        if (got != static_cast<ssize_t>(sizeof ack)) {
            break; // the child is gone
        }
        heard.ended = std::max(heard.ended, ack.round);
        if (endsWithPurchase(ack.round)) {
            heard.flushed = std::max(heard.flushed, ack.round);
        }
        heard.endedAt[ack.round] = ack.endedAt;
        waitMs = 0;
    }
}

double percentileOf(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

TEST(ProfileDurability, AGameKilledAtAnyMomentLeavesExactlyOneSavedState) {
    reliability::TempDir dir;
    const std::string path = dir.path("profile.db");
    std::mt19937 random(20261222);
    const int rounds = killRounds();
    int saved = 0;       // the round the profile on disk holds
    int roundsSaved = 0; // rounds found saved, over every attempt
    int killsInLaunch = 0;
    int savedButNotAcknowledged = 0; // kills that landed between a save and its acknowledgement
    int emptyProfiles = 0;           // kills before the first-run values were saved
    int roundsLost = 0;              // rounds the child had ended that were not on disk, over every attempt
    std::vector<double> msLost;      // for each kill that lost rounds: how long ago the first of them ended
    for (int attempt = 0; attempt < rounds; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        // One attempt in ten is a fresh install, killed while it writes its first-run profile.
        const bool fresh = attempt % 10 == 0;
        if (fresh) {
            for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
                fs::remove(path + companion);
            }
            saved = 0;
        }
        const int previous = saved; // the round the attempt starts from
        Heard heard;
        heard.ended = heard.flushed = previous;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writingGame(path, fds[1]);
        }
        close(fds[1]);
        // A fresh install and one kill in five land while the game is still launching (first-run
        // values, repairs); the others after a random stretch of saving.
        if (fresh || random() % 5 == 0) {
            ++killsInLaunch;
            usleep(static_cast<useconds_t>(random() % (fresh ? 4000 : 8000)));
        } else {
            // At least one purchase first, so that the kill lands after a flush the profile must keep
            // (within four rounds; a slow build takes a while to launch).
            const auto launched = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (heard.flushed == previous && std::chrono::steady_clock::now() < launched) {
                drainAcks(fds[0], heard, 100);
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 15000);
            while (std::chrono::steady_clock::now() < until) {
                drainAcks(fds[0], heard, 0);
            }
        }
        const long long killedAt = monotonicNanos();
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writing game stopped by itself, status " << status;
        drainAcks(fds[0], heard, 0);
        close(fds[0]);

        auto store = engine::SqliteKeyValueStore::open(path);
        ASSERT_FALSE(store->wasRecovered()) << "a killed game left a profile that is not one";
        ASSERT_TRUE(firstRunIsWhole(*store));
        const int round = store->getIntegerForKey("RN_VALUE");
        savedButNotAcknowledged += round == heard.ended + 1 ? 1 : 0;
        emptyProfiles += store->entries().empty() ? 1 : 0;
        ASSERT_GE(round, heard.flushed) << "a purchase the game had finished saving was lost";
        ASSERT_LE(round, heard.ended + 1) << "a round appeared that the game never played";
        ASSERT_TRUE(isRound(*store, round));
        if (round < heard.ended) {
            roundsLost += heard.ended - round;
            msLost.push_back(static_cast<double>(killedAt - heard.endedAt[round + 1]) / 1e6);
        }
        roundsSaved += round - (fresh ? 0 : previous);
        saved = round;
    }
    EXPECT_GT(roundsSaved, rounds) << "the children saved too few rounds to prove anything";
    EXPECT_GT(killsInLaunch, 0);
    RecordProperty("kills", rounds);
    RecordProperty("roundsSaved", roundsSaved);
    RecordProperty("killsInLaunch", killsInLaunch);
    RecordProperty("savedButNotAcknowledged", savedButNotAcknowledged);
    RecordProperty("emptyProfiles", emptyProfiles);
    // What kills cost: the rounds that had ended but were not on disk yet, and for how long the
    // oldest of them had been waiting for the writer when the kill came.
    RecordProperty("killsThatLostRounds", static_cast<int>(msLost.size()));
    RecordProperty("roundsLost", roundsLost);
    RecordProperty("msLostMedian", std::to_string(percentileOf(msLost, 0.5)));
    RecordProperty("msLostP99", std::to_string(percentileOf(msLost, 0.99)));
    RecordProperty("msLostMax", std::to_string(percentileOf(msLost, 1.0)));
}

// --- a disk that fills up, a folder that is read-only ---

// Bits of the checks a child process makes, reported in its exit status.
enum ChildCheck {
    kPlays = 1,        // the screens built and played
    kKeptInMemory = 2, // what the game wrote is readable in memory
    kReported = 4,     // the failure is logged and the store says it failed
    kRecovered = 8,    // once there is room again, the next commit saves and says so
    kReadLastGood = 16 // the launch read the last good profile from the file
};

int runChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Claims today's reward on the calendar and visits the map, the preparation screen and the results:
// true when everything built and the claim paid into the profile in memory.
bool playScreens(GameRun& run) {
    const long long before = run.profile().getIntegerForKey("attack_count_1") +
                             run.profile().getIntegerForKey("attack_count_2") +
                             run.profile().getIntegerForKey("attack_count_3") +
                             run.profile().getIntegerForKey("attack_count_4") +
                             run.profile().getIntegerForKey("defence_count_3");
    run.open("home");
    run.seconds(2.5);
    auto* home = run.find<HomeLayer>();
    if (!home) {
        return false;
    }
    run.tap(home->getMainMenu()->getChildByTag(HomeLayer::kRewardButtonTag), 0.5);
    GameRewardLayer* calendar = home->getRewardLayer();
    if (!calendar || !calendar->getClaimButton()) {
        return false;
    }
    run.tap(calendar->getClaimButton(), 1.5);
    const long long after = run.profile().getIntegerForKey("attack_count_1") +
                            run.profile().getIntegerForKey("attack_count_2") +
                            run.profile().getIntegerForKey("attack_count_3") +
                            run.profile().getIntegerForKey("attack_count_4") +
                            run.profile().getIntegerForKey("defence_count_3");
    run.host().pressBack();
    for (const char* screen : {"map", "prepare"}) {
        run.open(screen);
        run.seconds(2);
        if (run.insaneTexts() != "" || run.screen().empty()) {
            return false;
        }
    }
    run.host().session().isGameOver = 1;
    run.host().session().currentLevel = 3;
    run.host().director().replaceScene(GameWinLoseLayer::createScene(run.host().session()));
    run.seconds(2);
    return run.screen() == "GameWinLoseLayer" && after > before;
}

TEST(ProfileDurability, AFullDiskIsReportedAndTheGamePlaysOnWithItsProfileInMemory) {
    reliability::TempDir dir;
    const std::string path = dir.path("profile.db");
    reliability::writeProfile(path, {{"total_gold", 777}});
    const size_t goodSize = fs::file_size(path);

    for (bool roomAgain : {false, true}) {
        SCOPED_TRACE(roomAgain ? "room again later" : "full until the end");
        const int checks = runChild([&] {
            reliability::LogLines log;
            int passed = 0;
            GameRun run(path);
            passed |= run.profile().getIntegerForKey("total_gold") == 777 ? kReadLastGood : 0;
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit unlimited = limit;
            // No file may grow past 512 bytes: the first commit's journal cannot be written.
            limit.rlim_cur = 512;
            setrlimit(RLIMIT_FSIZE, &limit);
            passed |= playScreens(run) ? kPlays : 0;
            passed |= run.profile().getBoolForKey("is_reward_claim") ? kKeptInMemory : 0;
            passed |= run.profile().lastFlushFailed() &&
                              log.countContaining("the values stay in memory and saving is retried") == 1
                          ? kReported
                          : 0;
            if (roomAgain) {
                setrlimit(RLIMIT_FSIZE, &unlimited);
                run.host().stepFrame();
                run.profile().waitForWriter();
                passed |= !run.profile().lastFlushFailed() &&
                                  log.countContaining("saved again after an earlier failure") == 1
                              ? kRecovered
                              : 0;
            } else {
                passed |= kRecovered;
                std::fflush(nullptr);
                kill(getpid(), SIGKILL); // the player gives up with the disk still full
            }
            return passed;
        });
        if (roomAgain) {
            EXPECT_EQ(checks, kPlays | kKeptInMemory | kReported | kRecovered | kReadLastGood)
                << "bits of the checks that held";
        } else {
            EXPECT_EQ(checks, -1) << "the child was killed";
        }
        auto reopened = engine::SqliteKeyValueStore::open(path);
        EXPECT_FALSE(reopened->wasRecovered());
        EXPECT_EQ(reopened->getIntegerForKey("total_gold"), 777);
        EXPECT_EQ(reopened->getBoolForKey("is_reward_claim"), roomAgain)
            << "the claim is saved once there is room, and only then";
        if (!roomAgain) {
            EXPECT_EQ(fs::file_size(path), goodSize) << "the last good profile is untouched";
        }
    }
}

// Nobody can write into the folder: as root, the child gives up its rights first, since root
// writes into read-only folders anyway.
bool becomeUnprivileged() {
    if (geteuid() != 0) {
        return true;
    }
    return setgid(65534) == 0 && setuid(65534) == 0;
}

TEST(ProfileDurability, AReadOnlyFolderIsReportedAndTheGamePlaysOnWithTheLastGoodProfile) {
    struct Case {
        const char* name;
        fs::perms file;
    };
    const Case cases[] = {
        {"read-only file in a read-only folder", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"writable file in a read-only folder", fs::perms::all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reliability::TempDir dir;
        const fs::path folder = dir.root / "profiles";
        fs::create_directories(folder);
        const std::string path = (folder / "profile.db").string();
        reliability::writeProfile(path, {{"total_gold", 777}, {"is_tutorial_show", true}});
        const std::string bytes = [&] {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        fs::permissions(dir.root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(path, c.file);

        const std::string script = (dir.root / "script.txt").string();
        std::ofstream(script) << "0.5 purchase 1\n1 tap 0.9 0.25\n2 tap 0.5 0.5\n4 back\n";
        const int checks = runChild([&] {
            if (!becomeUnprivileged()) {
                return 0;
            }
            int passed = 0;
            {
                reliability::LogLines log;
                GameRun run(path);
                passed |= run.profile().getIntegerForKey("total_gold") == 777 ? kReadLastGood : 0;
                passed |= playScreens(run) ? kPlays : 0;
                passed |= run.profile().getBoolForKey("is_reward_claim") ? kKeptInMemory : 0;
                run.host().stepFrame();
                passed |= run.profile().lastFlushFailed() && !run.profile().lastError().empty() &&
                                  log.countContaining(path) >= 1
                              ? kReported
                              : 0;
            }
            // `morvek play` on the same profile plays its script and says the profile was not saved.
            std::string args[] = {"morvek", "play", "--profile", path, "--clock", "2000000", "--start", "home",
                                  "--script", script};
            std::vector<char*> argv;
            for (std::string& arg : args) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            passed |= PlayCommand::run(static_cast<int>(argv.size()) - 1, argv.data()) == 1 ? kRecovered : 0;
            return passed;
        });
        EXPECT_EQ(checks, kPlays | kKeptInMemory | kReported | kRecovered | kReadLastGood)
            << "bits of the checks that held";
        fs::permissions(folder, fs::perms::owner_all);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        const std::string after = [&] {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        EXPECT_TRUE(after == bytes) << "the last good profile is untouched";
    }
}

} // namespace
