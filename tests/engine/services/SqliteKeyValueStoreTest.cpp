/*
 * Checks a typed key-value store kept in SQLite: conversions in memory, saving and reopening,
 * failed and stalled commits, unusable files, two threads and sudden process death. A write is
 * readable at once and counts as pending until it is saved. flush returns once the save has
 * succeeded or failed, whereas commitPending leaves the work to a writer, so tests call
 * waitForWriter before judging the outcome. What reached the disk is then read through another
 * store on the same path. Helper functions stand just before the tests that need them and write
 * values, build unusable files or produce numbered states.
 */
#include "engine/services/SqliteKeyValueStore.h"

#include "tests/engine/services/ServicesTestSupport.h"
#include "tests/engine/services/StalledDisk.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <future>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::KeyValueStore;
using engine::SqliteKeyValueStore;
using servicestest::LogCapture;
using servicestest::StalledDisk;
using servicestest::TempDir;
using ValueType = KeyValueStore::ValueType;

// Picks the setter from the type held in the variant, so tables of mixed values can be written in
// a loop. std::get throws if the type reported and the one held ever disagree.
void store(KeyValueStore& kv, const std::string& key, const KeyValueStore::Value& value) {
    switch (KeyValueStore::typeOfValue(value)) {
    case ValueType::Integer:
        kv.setIntegerForKey(key, std::get<int>(value));
        break;
    case ValueType::Bool:
        kv.setBoolForKey(key, std::get<bool>(value));
        break;
    case ValueType::Double:
        kv.setDoubleForKey(key, std::get<double>(value));
        break;
    case ValueType::String:
        kv.setStringForKey(key, std::get<std::string>(value));
        break;
    }
}

// What is on disk now, read beside the store that holds the profile.
std::unique_ptr<SqliteKeyValueStore> openToRead(const std::string& path) {
    SqliteKeyValueStore::OpenOptions options;
    // Read-only, so that looking at the file cannot change it while the store under test still has
    // it open.
    options.readOnly = true;
    return SqliteKeyValueStore::open(path, options);
}

// Values at the edges of each type, kept exactly across a reopen.
std::vector<std::pair<std::string, KeyValueStore::Value>> edgeValues() {
    // Strings with a nul inside are built with an explicit length, 11 and 16 bytes here; without
    // it they would end at the nul. The list is built anew on each call, and its order matters to
    // a test that picks element 10.
    return {
        {"int_max", INT_MAX},
        {"int_min", INT_MIN},
        {"int_zero", 0},
        {"bool_true", true},
        {"bool_false", false},
        {"double_small", 5e-324},
        {"double_large", -1.7976931348623157e308},
        {"double_tenth", 0.1},
        {"double_infinite", HUGE_VAL},
        {"string_empty", std::string()},
        {"string_bytes", std::string("a\0b\xFF\xC0\x80 \xF0\x9F\x98\x80", 11)},
        {"string_long", std::string(200000, 'x')},
        {std::string("key with \0 and \xFF", 16), 5},
    };
}

TEST(SqliteKeyValueStore, TypedValuesRoundTripAndAbsentKeysReadAsDefaults) {
    auto kv = SqliteKeyValueStore::open(":memory:");
    EXPECT_EQ(kv->getIntegerForKey("total_gold"), 0);
    EXPECT_EQ(kv->getIntegerForKey("total_gold", 7), 7);
    EXPECT_FALSE(kv->getBoolForKey("is_tutorial_show"));
    EXPECT_TRUE(kv->getBoolForKey("is_tutorial_show", true));
    EXPECT_EQ(kv->getDoubleForKey("DAILY_TASK_TIME"), 0.0);
    EXPECT_EQ(kv->getDoubleForKey("DAILY_TASK_TIME", 2.5), 2.5);
    EXPECT_EQ(kv->getStringForKey("RN_KEY"), "");
    EXPECT_EQ(kv->getStringForKey("RN_KEY", "none"), "none");
    EXPECT_FALSE(kv->hasKey("total_gold"));
    EXPECT_FALSE(kv->typeOf("total_gold").has_value());

    for (const auto& [key, value] : edgeValues()) {
        store(*kv, key, value);
    }
    // A second loop, so that all the values are read after the last write and a key overwriting
    // another one would show.
    for (const auto& [key, value] : edgeValues()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(kv->hasKey(key));
        EXPECT_EQ(kv->typeOf(key), KeyValueStore::typeOfValue(value));
    }
    EXPECT_EQ(kv->getIntegerForKey("int_min"), INT_MIN);
    // Element 10 is "string_bytes", whose nul and invalid UTF-8 bytes must come back unchanged.
    EXPECT_EQ(kv->getStringForKey("string_bytes"), std::get<std::string>(edgeValues()[10].second));

    // Writing a key again replaces its type as well as its value.
    kv->setStringForKey("int_zero", "now text");
    EXPECT_EQ(kv->typeOf("int_zero"), ValueType::String);
    kv->setDoubleForKey("bool_true", 0.25);
    EXPECT_EQ(kv->getDoubleForKey("bool_true"), 0.25);

    const std::vector<KeyValueStore::Entry> entries = kv->entries();
    // Two keys were written again with other types, yet the count stays the same: a rewrite
    // replaces the entry and adds none.
    ASSERT_EQ(entries.size(), edgeValues().size());
    for (size_t i = 1; i < entries.size(); ++i) {
        // Strictly ascending keys prove both the order and the absence of duplicates.
        // isExactlyRound relies on this order when it compares two stores by index.
        EXPECT_LT(entries[i - 1].key, entries[i].key);
    }
    EXPECT_FALSE(kv->isPersistent());
    kv->flush();
    // A store asked for as ":memory:" has nothing to save, so its flush counts as success. One
    // that fell back to memory because its path could not be opened reports failure instead.
    EXPECT_FALSE(kv->lastFlushFailed());
}

// Integers are cut towards zero and clamped to the int range, so 2.75 gives 2 and 1e20 gives
// INT_MAX. Bool looks at the number before it is cut: 0.1 is 0 as an integer but still true. Text
// is read up to the first character that does not fit, so "  -12.5e1x" gives -12.5 × 10 = -125,
// and "0x10" stops after its leading 0.
TEST(SqliteKeyValueStore, ConvertsAValueReadWithAnotherType) {
    const struct {
        const char* name;
        KeyValueStore::Value stored;
        int asInteger;
        bool asBool;
        double asDouble;
        std::string asString;
    } cases[] = {
        {"int", 7, 7, true, 7.0, "7"},
        {"negative int", -3, -3, true, -3.0, "-3"},
        {"zero", 0, 0, false, 0.0, "0"},
        {"true", true, 1, true, 1.0, "true"},
        {"false", false, 0, false, 0.0, "false"},
        {"fraction truncates", 2.75, 2, true, 2.75, "2.75"},
        {"negative fraction truncates", -2.75, -2, true, -2.75, "-2.75"},
        {"shortest text of a double", 0.1, 0, true, 0.1, "0.1"},
        {"huge double saturates", 1e20, INT_MAX, true, 1e20, "1e+20"},
        {"huge negative double saturates", -1e20, INT_MIN, true, -1e20, "-1e+20"},
        {"leading number of a text", std::string("250coins"), 250, true, 250.0, "250coins"},
        {"blanks, sign, fraction and exponent", std::string("  -12.5e1x"), -125, true, -125.0, "  -12.5e1x"},
        {"fraction without integer part", std::string(".5"), 0, true, 0.5, ".5"},
        {"no number", std::string("abc"), 0, false, 0.0, "abc"},
        {"empty text", std::string(), 0, false, 0.0, ""},
        {"true as text", std::string("true"), 1, true, 1.0, "true"},
        {"FALSE as text", std::string("FALSE"), 0, false, 0.0, "FALSE"},
        {"hex is not read", std::string("0x10"), 0, false, 0.0, "0x10"},
        {"inf is not read", std::string("inf"), 0, false, 0.0, "inf"},
        {"too many digits saturates", std::string("99999999999"), INT_MAX, true, 99999999999.0, "99999999999"},
        {"exponent overflow", std::string("1e999"), INT_MAX, true, HUGE_VAL, "1e999"},
        {"exponent underflow", std::string("-1e-999"), 0, false, -0.0, "-1e-999"},
    };
    auto kv = SqliteKeyValueStore::open(":memory:");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(*kv, "key", c.stored);
        EXPECT_EQ(kv->getIntegerForKey("key", 99), c.asInteger);
        // The default is the opposite of the expected answer, and 99 plays the same part for the
        // numbers, so a read that wrongly fell back to its default would fail.
        EXPECT_EQ(kv->getBoolForKey("key", !c.asBool), c.asBool);
        EXPECT_EQ(kv->getDoubleForKey("key", 99.0), c.asDouble);
        EXPECT_EQ(kv->getStringForKey("key", "default"), c.asString);
    }

    // NaN stands apart from the table because it compares unequal even to itself.
    kv->setDoubleForKey("nan", std::nan(""));
    EXPECT_EQ(kv->getIntegerForKey("nan"), 0);
    EXPECT_FALSE(kv->getBoolForKey("nan"));
}

TEST(SqliteKeyValueStore, FlushedValuesSurviveReopeningWithTheirTypes) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    {
        // The inner scope destroys this store before the file is opened again, so the values below
        // come from disk and not from its memory.
        auto kv = SqliteKeyValueStore::open(path);
        EXPECT_TRUE(kv->isPersistent());
        for (const auto& [key, value] : edgeValues()) {
            store(*kv, key, value);
        }
        // SQLite turns a NaN bound as a double into NULL, which makes this value a case of its own
        // for keeping the type Double.
        kv->setDoubleForKey("double_nan", std::nan(""));
        kv->flush();
        EXPECT_FALSE(kv->lastFlushFailed());
        EXPECT_EQ(kv->pendingWriteCount(), 0u);
    }
    auto reopened = SqliteKeyValueStore::open(path);
    EXPECT_FALSE(reopened->wasRecovered());
    EXPECT_EQ(reopened->lastError(), "");
    for (const auto& [key, value] : edgeValues()) {
        SCOPED_TRACE(key);
        // Entries give the type and value as stored, while the typed getters would convert and
        // could hide a changed type.
        const std::vector<KeyValueStore::Entry> entries = reopened->entries();
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const KeyValueStore::Entry& e) { return e.key == key; });
        ASSERT_NE(found, entries.end());
        EXPECT_EQ(found->type, KeyValueStore::typeOfValue(value));
        EXPECT_TRUE(found->value == value);
    }
    EXPECT_EQ(reopened->typeOf("double_nan"), ValueType::Double);
    EXPECT_TRUE(std::isnan(reopened->getDoubleForKey("double_nan")));
}

TEST(SqliteKeyValueStore, CommitPendingPersistsWritesAndIsANoOpWhenClean) {
    TempDir temp;
    const std::string path = temp.path("profile/profile.db");
    // The profile gets a folder of its own so that the test can later delete that folder and leave
    // the rest of the temporary directory in place.
    std::filesystem::create_directories(temp.path("profile"));
    auto kv = SqliteKeyValueStore::open(path);
    kv->setIntegerForKey("total_gold", 500);
    kv->setIntegerForKey("total_gold", 600);
    kv->setBoolForKey("is_rate_us_show", true);
    // Writes are counted, not keys: total_gold was set twice and is_rate_us_show once.
    EXPECT_EQ(kv->pendingWriteCount(), 3u);
    kv->commitPending();
    kv->waitForWriter();
    EXPECT_EQ(kv->pendingWriteCount(), 0u);
    // The second write to total_gold wins, and it is already on disk although the first store is
    // still open.
    EXPECT_EQ(openToRead(path)->getIntegerForKey("total_gold"), 600);

    // With the profile's folder gone no commit can succeed, so a clean commitPending that still
    // reports no failure did not touch SQLite at all.
    std::filesystem::remove_all(temp.path("profile"));
    LogCapture capture;
    kv->commitPending();
    kv->waitForWriter();
    EXPECT_FALSE(kv->lastFlushFailed());

    // A write makes the next commit try, fail, report it and keep the values readable.
    kv->setIntegerForKey("total_gems", 9);
    kv->commitPending();
    kv->waitForWriter();
    EXPECT_TRUE(kv->lastFlushFailed());
    EXPECT_NE(kv->lastError(), "");
    EXPECT_EQ(kv->getIntegerForKey("total_gems"), 9);
    EXPECT_EQ(kv->getIntegerForKey("total_gold"), 600);
    // The failed commit puts its write back among the pending ones, which is what lets the next
    // commitPending try again.
    EXPECT_EQ(kv->pendingWriteCount(), 1u);
    kv->commitPending(); // tries again
    kv->waitForWriter();
    EXPECT_TRUE(kv->lastFlushFailed());
    EXPECT_EQ(capture.lines.size(), 1u) << "one log line for a run of failures";
}

// A disk that stops answering in the middle of a commit: the frames go on at once, each with its
// own writes readable, while their commits wait; once the disk answers, the frames that came
// during the stuck commit are saved in one commit, as the last of them left the profile.
TEST(SqliteKeyValueStore, FramesGoOnWhileTheDiskHangsAndTheirCommitsMergeIntoOne) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    // Declared before the store, so it is destroyed after it and is still there when the store
    // shuts down.
    StalledDisk disk;
    auto kv = SqliteKeyValueStore::open(path);
    // The counter adds up across frames while the other two keys are overwritten. A skipped frame
    // would show in the first, and a stale save in the others.
    const auto frame = [&](int n) {
        kv->addToIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY", 1);
        kv->setIntegerForKey("attack_count_2", 1000 - n);
        kv->setStringForKey("RN_KEY", "frame " + std::to_string(n));
        kv->commitPending();
    };
    disk.shut();
    frame(1);
    disk.waitForAStuckSync(); // frame 1's commit is stuck in a sync
    // Taken once frame 1 is stuck in its sync, so that the difference computed later covers the
    // commits that come after it.
    const int journalsBefore = disk.journalsOpened();

    constexpr int kFrames = 120;
    // The frames run on another thread because a frame that waited for the disk would otherwise
    // hang the test before it could open the disk again.
    auto frames = std::async(std::launch::async, [&] {
        for (int n = 2; n <= kFrames; ++n) {
            frame(n);
            if (kv->getIntegerForKey("attack_count_2") != 1000 - n) {
                return false;
            }
        }
        return true;
    });
    // Bounded only so that a fault shows as a failure rather than a test that never ends.
    const bool wentOn = frames.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(wentOn) << "a frame waited for the stuck disk";
    EXPECT_GT(kv->pendingWriteCount(), 0u) << "nothing can be saved while the disk hangs";
    // Must come before frames.get(): if a frame did wait for the disk, get() would never return
    // while the disk is shut.
    disk.letGo();
    EXPECT_TRUE(frames.get()) << "a frame did not read its own writes";

    kv->waitForWriter();
    EXPECT_FALSE(kv->lastFlushFailed());
    EXPECT_EQ(kv->pendingWriteCount(), 0u);
    // 119 frames each asked for a commit during the stall, and together they cost a single
    // journal.
    EXPECT_EQ(disk.journalsOpened() - journalsBefore, 1) << "the frames during the stuck commit made one more commit";
    auto saved = openToRead(path);
    // All 120 increments are there, attack_count_2 is 1000 − 120 = 880 and RN_KEY is "frame 120".
    EXPECT_EQ(saved->getIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY"), kFrames);
    EXPECT_EQ(saved->getIntegerForKey("attack_count_2"), 1000 - kFrames);
    EXPECT_EQ(saved->getStringForKey("RN_KEY"), "frame " + std::to_string(kFrames));
}

// Disk full, made real with a file-size limit in a child process: the failed flush keeps the
// values, reports the failure, and the next commitPending saves them once there is room again.
TEST(SqliteKeyValueStore, AFailedFlushIsRetriedAndLosesNothing) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    const std::string big(300000, 'g');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The limit applies to a whole process, so a child takes it and the test runner stays
    // unaffected. gtest results do not cross the fork either, so each check sets its own bit, from
    // 1 to 32, and the sum travels back as the exit status.
    if (child == 0) {
        // By default this signal ends the process when a write passes the size limit. Ignored, the
        // write fails with an error that the store can report.
        std::signal(SIGXFSZ, SIG_IGN);
        int failures = 0;
        auto kv = SqliteKeyValueStore::open(path);
        kv->setIntegerForKey("total_gold", 1);
        kv->flush();
        failures |= kv->lastFlushFailed() ? 1 : 0;
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit unlimited = limit;
        // The soft limit becomes the present file size, so the file cannot grow and the
        // 300000-byte blob cannot fit. Lowering only the soft limit allows it to be raised again
        // later.
        limit.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(path));
        setrlimit(RLIMIT_FSIZE, &limit);
        kv->setStringForKey("blob", big);
        kv->setIntegerForKey("total_gold", 2);
        kv->flush();
        failures |= kv->lastFlushFailed() ? 0 : 2;
        failures |= kv->lastError().empty() ? 4 : 0;
        // After the failed flush both new values must still be readable, though neither has
        // reached the disk.
        failures |= kv->getIntegerForKey("total_gold") == 2 && kv->getStringForKey("blob") == big ? 0 : 8;
        setrlimit(RLIMIT_FSIZE, &unlimited);
        // No key is written again here: the commit has to find the earlier writes still pending.
        kv->commitPending();
        kv->waitForWriter();
        failures |= kv->lastFlushFailed() ? 16 : 0;
        failures |= kv->lastError().empty() ? 0 : 32;
        // _exit skips destructors, so the child does not delete the parent's temporary folder, nor
        // can closing the store save what the commit missed.
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit mask of failed checks in the child";
    auto reopened = SqliteKeyValueStore::open(path);
    // The failed write and the abrupt exit must leave a file that opens as a normal profile.
    EXPECT_FALSE(reopened->wasRecovered());
    EXPECT_EQ(reopened->getIntegerForKey("total_gold"), 2);
    EXPECT_EQ(reopened->getStringForKey("blob"), big);
}

// A sound SQLite file whose only table is not the store's, so the refusal has to come from looking
// at the content and not from an SQLite error.
void writeOtherSchema(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Unlike the file with another schema, this one has a table named profile with key, type and value
// columns, and it carries a foreign application_id of 7.
void writeProfileWithForeignId(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA application_id = 7; PRAGMA user_version = 1;"
                     "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Another program's database in write-ahead-log mode: opening it must not switch its journal mode,
// which would rewrite its header before it is kept aside.
void writeWalDatabaseOfAnotherApp(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The page size comes first because SQLite does not change it once a database is in WAL mode.
    sqlite3_exec(db, "PRAGMA page_size = 512; PRAGMA journal_mode = WAL; CREATE TABLE t (a);", nullptr,
                 nullptr, nullptr);
    // Closing the last connection moves the log into the main file and deletes it, so the one file
    // at `path` holds the whole database.
    sqlite3_close(db);
}

// Damaged headers found by fuzzing that SQLite answers with its generic error ("unsupported file
// format") or with "out of memory" rather than "not a database"; the store once kept the profile in
// memory only for them, on every launch.
const std::string kUnreadableHeader("\x53\x51\x4C\x69\x74\x65\x20\x66\x6F\x72\x6D\x61\x74\x20\x33\x00"
                                    "\x10\x00\x01\x01\x00\x40\x20\x20\x00\x00\x00\x02\x00\x00\x00\x03"
                                    "\x01\x00\x00\x72\x00\x6D\x00\x53\x20\x66\x6F\x00\x00\x72\x00\x6D",
                                    48);
// The length of 110 must be given because the bytes contain zeros, at which a constructor taking
// just a pointer would stop.
const std::string
    kHeaderAnsweredOutOfMemory("\x53\x51\x4C\x69\x74\x65\x20\x66\x6F\x72\x6D\x61\x74\x20\x33\x00"
                               "\x02\x00\x01\x01\x00\x40\x20\x20\x00\x01\x00\x04\x00\xFF\xFF\xFF"
                               "\xFF\xFF\xFF\xFF\x0B\xFF\xFF\x00\x00\x00\x75\x00\x00\x00\x00\x01"
                               "\x00\x00\x00\x00\x00\x00\x00\x00\x20\x67\xFF\xFF\xFF\xFF\xFF\xFF"
                               "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x4E\x55\x2C\x20"
                               "\x79\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7B\x20\x4E\x55"
                               "\x2C\x20\x79\x01\x0D\x01\xF8\x00\x20\x67\xFF\xFF\x4E\x55",
                               110);

// A real profile with a damaged table page.
void writeDamagedProfile(const std::string& path) {
    {
        // The store must be closed before its file is damaged, or it could write good pages over
        // the damage.
        auto kv = SqliteKeyValueStore::open(path);
        // 400 values of 40 bytes come to 16000 bytes, so the file reaches well past the range
        // overwritten below.
        for (int i = 0; i < 400; ++i) {
            kv->setStringForKey("key_" + std::to_string(i), std::string(40, 'v'));
        }
        kv->flush();
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // The damage covers bytes 4104 to 7103. The file header at the start stays whole, so the file
    // still looks like an SQLite database and the fault lies deeper.
    file.seekp(4096 + 8);
    const std::string garbage(3000, '\xA5');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// A good profile whose header byte `offset` (18: the format SQLite must know to write the file, 19:
// to read it) is set to `value`: SQLite then opens it only to read, or not at all.
void writeProfileWithHeaderByte(const std::string& path, int offset, char value) {
    {
        auto kv = SqliteKeyValueStore::open(path);
        kv->setIntegerForKey("total_gold", 1200);
        kv->flush();
    }
    // Opening for both reading and writing keeps the existing content; an output stream alone
    // would empty the file, and one byte would be all that is left.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.put(value);
}

// Each file is moved to the first free ".corrupt-N" name with its bytes unchanged, and a new,
// empty profile takes its place. The flush and reopening at the end show that the replacement
// really works on disk and is not itself taken for a bad file.
TEST(SqliteKeyValueStore, AFileThatIsNotAProfileIsKeptAsideAndAFreshOneStarted) {
    const struct {
        const char* name;
        // A plain function pointer takes both the named helpers and the lambdas, as long as those
        // capture nothing.
        void (*make)(const std::string& path);
    } cases[] = {
        {"not SQLite", [](const std::string& p) { std::ofstream(p) << std::string(5000, 'z'); }},
        {"another schema", writeOtherSchema},
        {"another application id", writeProfileWithForeignId},
        {"damaged page", writeDamagedProfile},
        {"another program's database in WAL mode", writeWalDatabaseOfAnotherApp},
        {"a header SQLite cannot read",
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << kUnreadableHeader; }},
        {"a header SQLite answers with out of memory",
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << kHeaderAnsweredOutOfMemory; }},
        {"a header asking for a newer write format (opened only to read)",
         [](const std::string& p) { writeProfileWithHeaderByte(p, 18, 3); }},
        {"a header asking for a newer read format", [](const std::string& p) { writeProfileWithHeaderByte(p, 19, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const std::string path = temp.path("profile.db");
        c.make(path);
        // SQLite treats a file with this name as the rollback journal of the database beside it,
        // so a leftover one must not stay next to the fresh profile.
        temp.write("profile.db-journal", "stale journal of the damaged file");
        // With number 1 taken, the store has to choose 2 and must not overwrite the older copy.
        temp.write("profile.db.corrupt-1", "kept from an earlier run");
        // Read after the file is made and before the store opens it, so the later comparison shows
        // whether the open changed any byte.
        const std::string original = TempDir::read(path);

        LogCapture capture;
        auto kv = SqliteKeyValueStore::open(path);
        EXPECT_TRUE(kv->wasRecovered());
        EXPECT_EQ(kv->recoveredPath(), path + ".corrupt-2");
        EXPECT_TRUE(capture.contains(path)) << "the log line names the profile";
        EXPECT_EQ(TempDir::read(path + ".corrupt-1"), "kept from an earlier run");
        EXPECT_EQ(TempDir::read(path + ".corrupt-2"), original);
        EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << "no stale journal beside the fresh profile";
        EXPECT_TRUE(kv->isPersistent());
        EXPECT_TRUE(kv->entries().empty());

        kv->setIntegerForKey("is_userdefaults_set", 1);
        kv->flush();
        EXPECT_FALSE(kv->lastFlushFailed());
        // Closes the store so that the next open starts from the file alone.
        kv.reset();
        auto reopened = SqliteKeyValueStore::open(path);
        EXPECT_FALSE(reopened->wasRecovered());
        EXPECT_EQ(reopened->getIntegerForKey("is_userdefaults_set"), 1);
    }
}

// SQLite takes a file of zero bytes for a new database, so there is nothing worth keeping aside
// and no recovery is reported.
TEST(SqliteKeyValueStore, AnEmptyFileIsAFreshProfile) {
    TempDir temp;
    const std::string path = temp.write("profile.db", "");
    auto kv = SqliteKeyValueStore::open(path);
    EXPECT_FALSE(kv->wasRecovered());
    EXPECT_TRUE(kv->isPersistent());
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

TEST(SqliteKeyValueStore, AnUnopenablePathKeepsTheProfileInMemory) {
    TempDir temp;
    std::filesystem::create_directories(temp.path("a-folder"));
    // A missing parent folder, a folder in place of the file and an empty path: none can hold a
    // profile, and none is a damaged one, so nothing is moved.
    const std::string paths[] = {temp.path("no/such/folder/profile.db"), temp.path("a-folder"), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        LogCapture capture;
        auto kv = SqliteKeyValueStore::open(path);
        EXPECT_FALSE(kv->isPersistent());
        EXPECT_FALSE(kv->wasRecovered());
        EXPECT_NE(kv->lastError(), "");
        EXPECT_TRUE(capture.contains("kept in memory only"));
        kv->setIntegerForKey("total_gold", 42);
        EXPECT_EQ(kv->getIntegerForKey("total_gold"), 42);
        kv->flush();
        // The value stays readable but was not saved, and flush has to say so, unlike in a store
        // opened as ":memory:".
        EXPECT_TRUE(kv->lastFlushFailed());
        EXPECT_EQ(kv->getIntegerForKey("total_gold"), 42);
    }
    EXPECT_TRUE(std::filesystem::is_directory(temp.path("a-folder"))) << "a folder is never moved aside";
    EXPECT_FALSE(std::filesystem::exists(temp.path("a-folder.corrupt-1")));
}

// The Java callbacks write from their own thread while the game reads and commits every frame.
TEST(SqliteKeyValueStore, ASecondThreadCanWriteWhileTheMainThreadReads) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    auto kv = SqliteKeyValueStore::open(path);
    constexpr int writes = 3000;
    // Atomic because one thread sets it while the other polls it; a plain bool would be a data
    // race.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= writes; ++i) {
            kv->setIntegerForKey("total_gems", i);
            kv->setStringForKey("RN_KEY", "gems_" + std::to_string(i));
            // 3000 is a multiple of 250, so the last of the 12 flushes follows the final pair of
            // writes.
            if (i % 250 == 0) {
                kv->flush();
            }
        }
        done = true;
    });
    int last = 0;
    while (!done) {
        const int seen = kv->getIntegerForKey("total_gems");
        // The writer only counts upwards, so a smaller number would mean that a commit had put an
        // older value back. Before the first write the absent key reads as 0, which matches the
        // starting value of `last`.
        ASSERT_GE(seen, last) << "a value went backwards";
        last = seen;
        kv->commitPending();
        // The result is dropped: the call is there to walk the whole store while the other thread
        // changes it.
        kv->entries();
    }
    writer.join();
    kv->commitPending();
    kv->waitForWriter();
    EXPECT_FALSE(kv->lastFlushFailed());
    auto reopened = openToRead(path);
    EXPECT_EQ(reopened->getIntegerForKey("total_gems"), writes);
    EXPECT_EQ(reopened->getStringForKey("RN_KEY"), "gems_" + std::to_string(writes));
}

// What round r of the durability child writes: every key must agree with "round".
void writeRound(KeyValueStore& kv, int round) {
    kv.setIntegerForKey("round", round);
    kv.setIntegerForKey("total_gold", round * 7);
    kv.setDoubleForKey("DAILY_TASK_TIME", round / 8.0);
    kv.setBoolForKey("odd", round % 2 == 1);
    kv.setStringForKey("name", "player-" + std::to_string(round));
    kv.setStringForKey("blob", std::string(3000 + round % 500, static_cast<char>('a' + round % 26)));
    for (int i = 0; i < 20; ++i) {
        kv.setIntegerForKey("attack_count_" + std::to_string(i), round + i);
    }
}

::testing::AssertionResult isExactlyRound(KeyValueStore& kv, int round) {
    // The expected content comes from running the same writer on a store in memory, so a key added
    // to writeRound is checked here without further work. Round 0 means that nothing was ever
    // flushed, and the profile must then be empty.
    auto fresh = SqliteKeyValueStore::open(":memory:");
    if (round > 0) {
        writeRound(*fresh, round);
    }
    const std::vector<KeyValueStore::Entry> expected = fresh->entries();
    const std::vector<KeyValueStore::Entry> actual = kv.entries();
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure() << actual.size() << " keys, expected " << expected.size();
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].key != actual[i].key || !(expected[i].value == actual[i].value)) {
            return ::testing::AssertionFailure() << "key " << actual[i].key << " disagrees with round " << round;
        }
    }
    return ::testing::AssertionSuccess();
}

// A child flushes numbered states as fast as it can and is killed at a random moment; the profile
// it leaves must be exactly one of those states, never a mix, and never older than the last one.
TEST(SqliteKeyValueStore, AKilledProcessLeavesExactlyOneFlushedState) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    std::mt19937 random(1234);
    int lastRound = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        // The parent holds no open store at this point, since the one below ends with each pass.
        // SQLite connections must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto kv = SqliteKeyValueStore::open(path);
            // The child continues from the round found on disk and has no way out of the loop, so
            // it never runs the parent's code below.
            for (int round = kv->getIntegerForKey("round") + 1;; ++round) {
                writeRound(*kv, round);
                kv->flush();
            }
        }
        // Up to 25 milliseconds, so over 40 attempts the kill may land while the child is opening,
        // writing or syncing. The seed fixes the delays but not the point the child has reached.
        usleep(static_cast<useconds_t>(random() % 25000));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the profile is opened, because a live one could still
        // write or hold its locks.
        ASSERT_EQ(waitpid(child, &status, 0), child);

        auto kv = SqliteKeyValueStore::open(path);
        // A half-finished commit has to be undone by SQLite's own journal when the file is opened,
        // without the profile being set aside as damaged.
        ASSERT_FALSE(kv->wasRecovered()) << "attempt " << attempt;
        const int round = kv->getIntegerForKey("round");
        // Equal is allowed: a child killed before its first flush leaves the earlier round in
        // place.
        ASSERT_GE(round, lastRound) << "a flushed state was lost";
        ASSERT_TRUE(isExactlyRound(*kv, round)) << "attempt " << attempt;
        lastRound = round;
    }
    // Without this the test could pass with an empty profile in all 40 attempts.
    EXPECT_GT(lastRound, 0) << "the child never got to flush";
}

} // namespace
