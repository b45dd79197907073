// One writer per profile: a second store finds the profile held, reads it as it is and saves
// nothing; its credits reach the holder, counted once; readers never change a file.
#include "engine/services/SqliteKeyValueStore.h"

#include "tests/engine/services/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::SqliteKeyValueStore;
using servicestest::LogCapture;
using servicestest::TempDir;
namespace fs = std::filesystem;

// The returned store reports isPersistent() false, so it does not compete to hold the profile; the
// credits test uses it beside a live holder.
std::unique_ptr<SqliteKeyValueStore> openToRead(const std::string& path) {
    SqliteKeyValueStore::OpenOptions options;
    options.readOnly = true;
    return SqliteKeyValueStore::open(path, options);
}

// Returns with the store destroyed, so the profile is saved and free to be held by whoever opens
// it next. RN_KEY gives readers a string to check beside the integer.
void writeProfile(const std::string& path, int gold) {
    auto kv = SqliteKeyValueStore::open(path);
    kv->setIntegerForKey("total_gold", gold);
    kv->setStringForKey("RN_KEY", "kept");
    kv->flush();
}

// Every file in the folder with its bytes: what "changes nothing" is checked against.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    // A sorted map, because directory_iterator promises no order and two snapshots must compare
    // equal. Names are keys, so a journal or lock file left behind shows up as a difference even
    // when the profile's own bytes are the same.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? TempDir::read(entry.path().string()) : std::string("<folder>");
    }
    return files;
}

// A process that opens the profile to write and holds it until killed; returns its id once it
// holds it.
pid_t holdInAnotherProcess(const std::string& path) {
    // The pipe orders the two processes: the parent goes on only after the child's open() has
    // finished. Without it the parent could open the profile first and become the holder itself.
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        // Set after the fork, so only the child's log goes quiet; the parent's sink is in its own
        // memory.
        engine::setLogSink([](const std::string&) {});
        auto kv = SqliteKeyValueStore::open(path);
        const char held = kv->isPersistent() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) {
            _exit(3);
        }
        // The child must not return from here, or it would run the rest of the test as a second
        // copy. pause() comes back after a handled signal, hence the loop, and kv stays open all
        // the while.
        for (;;) {
            pause();
        }
    }
    // The parent's copy of the write end has to go before the read: if the child died without
    // answering, read() then returns 0 instead of blocking forever.
    close(ready[1]);
    char held = 0;
    const bool told = read(ready[0], &held, 1) == 1 && held == 'y';
    close(ready[0]);
    // A failed fork also ends here as -1, because nobody writes to the pipe. Callers check for an
    // id above 0 before they go on.
    return told ? child : -1;
}

// Needs a real child id: kill() with -1 would signal every process this user may signal.
void killAndWait(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    // SIGKILL only starts the end of the child. Waiting for it makes sure its files are closed,
    // and the lock with them, before the caller opens the profile again.
    waitpid(child, &status, 0);
}

TEST(SqliteKeyValueStoreWriters, ASecondStoreFindsTheProfileHeldReadsItAndSavesNothing) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    writeProfile(path, 1200);
    const pid_t holder = holdInAnotherProcess(path);
    ASSERT_GT(holder, 0);
    // In another process, and in this one: the lock belongs to the open store, not the process.
    auto sameProcessHolder = SqliteKeyValueStore::open(temp.path("other.db"));
    ASSERT_TRUE(sameProcessHolder->isPersistent());
    // Both kinds of holder go through the same checks: path is held by the child process, other.db
    // by sameProcessHolder.
    for (const std::string& held : {path, temp.path("other.db")}) {
        SCOPED_TRACE(held);
        const std::string before = TempDir::read(held);
        LogCapture capture;
        auto second = SqliteKeyValueStore::open(held);
        EXPECT_TRUE(second->isHeldElsewhere());
        EXPECT_FALSE(second->isPersistent());
        EXPECT_NE(second->lastError().find("in use by another process"), std::string::npos) << second->lastError();
        // Nothing has been set or flushed yet, so the warning has to come from opening the store,
        // not from a failed save.
        EXPECT_TRUE(capture.contains("saves nothing"));
        // Setting a value gives no error on a store that cannot save; the failure shows at
        // flush(), through lastFlushFailed().
        second->setIntegerForKey("total_gold", 5);
        second->flush();
        EXPECT_TRUE(second->lastFlushFailed());
        // Destroyed before the comparison, so a save made by the destructor would be caught too.
        second.reset();
        EXPECT_EQ(TempDir::read(held), before) << "the second store wrote the profile";
    }
    // A fresh store, so the value comes from the file: 1200 here shows that the 5 set above stayed
    // in memory.
    auto second = SqliteKeyValueStore::open(path);
    EXPECT_EQ(second->getIntegerForKey("total_gold"), 1200) << "a held profile reads as it is";
    EXPECT_NE(second->lastError().find("(process " + std::to_string(holder) + ")"), std::string::npos)
        << "the message names the holder: " << second->lastError();
    second.reset();

    // The kernel takes the lock back from a killed holder; a store that waits gets it at once.
    killAndWait(holder);
    SqliteKeyValueStore::OpenOptions waiting;
    // An upper limit, not a delay: the holder is already gone, so open() has no reason to use up
    // the 2000 ms.
    waiting.waitMilliseconds = 2000;
    auto next = SqliteKeyValueStore::open(path, waiting);
    EXPECT_TRUE(next->isPersistent());
    EXPECT_FALSE(next->isHeldElsewhere());
    EXPECT_EQ(next->getIntegerForKey("total_gold"), 1200);
}

TEST(SqliteKeyValueStoreWriters, AStoreThatWaitsTakesTheProfileWhenTheHolderLetsGo) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    writeProfile(path, 10);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        auto kv = SqliteKeyValueStore::open(path);
        // Timing stands in for a pipe here. The child holds the profile for about 300 ms; the
        // parent starts its open at about 100 ms, so it should wait some 200 ms of the 5000 it
        // allows.
        usleep(300000);
        kv->setIntegerForKey("total_gold", 11);
        _exit(0); // the destructor's commit never runs: only what was flushed counts
    }
    usleep(100000);
    SqliteKeyValueStore::OpenOptions waiting;
    waiting.waitMilliseconds = 5000;
    auto kv = SqliteKeyValueStore::open(path, waiting);
    EXPECT_TRUE(kv->isPersistent());
    EXPECT_EQ(kv->getIntegerForKey("total_gold"), 10);
    int status = 0;
    waitpid(holder, &status, 0);
}

// The credit table of a profile file, as (key, delta) rows.
std::vector<std::pair<std::string, int>> creditRows(const std::string& path) {
    // Reads through plain SQLite because opening a store to write would count the rows and remove
    // them. A file without a credit table gives an empty list, the same as a table without rows.
    std::vector<std::pair<std::string, int>> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, delta FROM credit ORDER BY id", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_blob(select, 0)),
                              sqlite3_column_int(select, 1));
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Credits from a store that does not hold the profile, five of gold and one of gems.
void creditWhileHeld(const std::string& path) {
    // Some other store must hold the path already. A failed ASSERT leaves only this helper, not
    // the test that called it.
    auto crediting = SqliteKeyValueStore::open(path);
    ASSERT_TRUE(crediting->isHeldElsewhere());
    // Starts from what the file says: 700 in the test that spends 300 first, so the loop sees 800
    // to 1200; 1000 in the other, so 1100 to 1500.
    const int before = crediting->getIntegerForKey("total_gold");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(crediting->creditIntegerForKey("total_gold", 100), before + 100 * i) << "shown in this run at once";
        // Flushing after each credit must not record it again: callers expect exactly six rows,
        // five of gold and one of gems, not one row per key.
        crediting->flush();
    }
    crediting->creditIntegerForKey("total_gems", 7);
    EXPECT_EQ(crediting->unrecordedCreditCount(), 0u) << "every credit is in the file at once";
}

TEST(SqliteKeyValueStoreWriters, CreditsOfAStoreThatDoesNotHoldTheProfileAreCountedOnceByTheHolder) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    writeProfile(path, 1000);
    auto holder = SqliteKeyValueStore::open(path);
    ASSERT_TRUE(holder->isPersistent());
    holder->addToIntegerForKey("total_gold", -300); // the game spends while the credits arrive
    // Puts 700 in the file before the crediting store reads its starting value.
    holder->flush();
    creditWhileHeld(path);
    EXPECT_EQ(creditRows(path).size(), 6u);
    // A reader sees what the holder will have once it counts them, and changes nothing.
    const std::string before = TempDir::read(path);
    // The reader adds the waiting rows itself, 700 + 5 x 100, while the holder still shows 700.
    EXPECT_EQ(openToRead(path)->getIntegerForKey("total_gold"), 1200);
    EXPECT_EQ(TempDir::read(path), before);

    // Clean frames: the kCreditChecksEvery-th has the writer look, the one after it counts what
    // the writer found, and its commit takes the rows out of the file.
    LogCapture capture;
    for (int frame = 0; frame < SqliteKeyValueStore::kCreditChecksEvery; ++frame) {
        holder->commitPending();
    }
    // The look happens on the writer's side, so the test waits for it to finish; otherwise the
    // next frame might find nothing to count.
    holder->waitForWriter();
    EXPECT_EQ(holder->getIntegerForKey("total_gold"), 700) << "found, not counted before a frame ends";
    holder->commitPending();
    EXPECT_EQ(holder->getIntegerForKey("total_gold"), 1200) << "1000 - 300 + 5 x 100";
    // The commit that removes the rows must be done before creditRows() looks at the file.
    holder->waitForWriter();
    EXPECT_EQ(holder->getIntegerForKey("total_gems"), 7);
    EXPECT_TRUE(capture.contains("added 6 credit(s)"));
    EXPECT_TRUE(creditRows(path).empty());
    // Lets go of the profile so that the next store can hold it. Had the rows stayed in the file,
    // that store would count them again and show 1700.
    holder.reset();
    auto next = SqliteKeyValueStore::open(path);
    EXPECT_EQ(next->getIntegerForKey("total_gold"), 1200) << "counted once";
    EXPECT_EQ(next->getIntegerForKey("total_gems"), 7);
}

TEST(SqliteKeyValueStoreWriters, CreditsLeftForAHolderThatDiedAreCountedByTheNextLaunch) {
    TempDir temp;
    const std::string path = temp.path("profile.db");
    writeProfile(path, 1000);
    const pid_t holder = holdInAnotherProcess(path);
    ASSERT_GT(holder, 0);
    creditWhileHeld(path);
    killAndWait(holder);
    EXPECT_EQ(creditRows(path).size(), 6u);
    {
        auto next = SqliteKeyValueStore::open(path);
        EXPECT_TRUE(next->isPersistent());
        EXPECT_EQ(next->getIntegerForKey("total_gold"), 1500);
        EXPECT_EQ(next->getIntegerForKey("total_gems"), 7);
        // Checked while next is still open: the rows go when the credits are counted at opening,
        // not when the store closes.
        EXPECT_TRUE(creditRows(path).empty());
    }
    // Rows counted a second time would give 2000 here.
    EXPECT_EQ(SqliteKeyValueStore::open(path)->getIntegerForKey("total_gold"), 1500) << "counted once";
}

// A profile whose last save was cut short: its journal still holds the pages to put back.
void writeProfileWithUnfinishedSave(const std::string& path) {
    writeProfile(path, 1200);
    // The save has to be cut short in a process of its own, since the way to leave it unfinished
    // is to exit in the middle.
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // With a cache of one page, SQLite must write changed pages to the file before any commit,
        // which needs the old pages in the journal first. The 20000-byte blob makes sure the cache
        // overflows.
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE profile SET value = 99 WHERE key = 'total_gold';"
                         "INSERT INTO profile VALUES ('filler', 3, randomblob(20000));",
                     nullptr, nullptr, nullptr);
        // No COMMIT and no sqlite3_close(), which would roll the transaction back, so the
        // half-written file and its journal both stay.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(SqliteKeyValueStoreWriters, ReadingChangesNothingAndSaysWhatIsNotAProfile) {
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; what they
        // need comes in as arguments.
        void (*make)(const TempDir& temp, const std::string& path);
        bool isProfile;
    } cases[] = {
        {"a profile", [](const TempDir&, const std::string& p) { writeProfile(p, 1200); }, true},
        {"a profile with an unfinished save", [](const TempDir&, const std::string& p) { writeProfileWithUnfinishedSave(p); },
         false},
        {"another program's database",
         [](const TempDir&, const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores (name TEXT); INSERT INTO scores VALUES ('a');", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         false},
        {"another program's database in WAL mode",
         [](const TempDir&, const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // WAL mode is stored in the file, so it outlasts this connection. Reading such a
             // database normally creates side files next to it, which the folder comparison would
             // notice.
             sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE t (a); INSERT INTO t VALUES (1);", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         },
         false},
        {"garbage", [](const TempDir& t, const std::string&) { t.write("profile.db", std::string(3000, 'g')); }, false},
        {"an empty file", [](const TempDir& t, const std::string&) { t.write("profile.db", ""); }, false},
        {"a folder", [](const TempDir&, const std::string& p) { fs::create_directories(p); }, false},
        {"a header asking for a newer write format",
         [](const TempDir&, const std::string& p) {
             writeProfile(p, 1200);
             // Opened for both reading and writing because opening for writing alone would empty
             // the file.
             std::fstream file(p, std::ios::in | std::ios::out | std::ios::binary);
             // Byte 18 of an SQLite header is the write format version. 1 and 2 are the known
             // values, so 3 asks for a newer one while the rest of the profile stays intact.
             file.seekp(18);
             file.put(3);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const std::string path = temp.path("profile.db");
        c.make(temp, path);
        // Taken after the case is built and before the store opens, so the case's own files, such
        // as a leftover journal, belong to the expected state.
        const auto before = folderContents(temp.path());
        auto kv = openToRead(path);
        // The unfinished save counts as not a profile: SQLite would have to roll its journal back
        // before reading, and that writes to the file.
        EXPECT_EQ(kv->isReadOnly(), c.isProfile) << kv->lastError();
        EXPECT_FALSE(kv->isPersistent());
        if (c.isProfile) {
            EXPECT_EQ(kv->getIntegerForKey("total_gold"), 1200);
            EXPECT_EQ(kv->getStringForKey("RN_KEY"), "kept");
        } else {
            // A refused file still gives a usable store: it is empty and lastError() tells why.
            EXPECT_NE(kv->lastError(), "");
            EXPECT_TRUE(kv->entries().empty());
        }
        kv->setIntegerForKey("total_gold", 5);
        kv->flush();
        EXPECT_TRUE(kv->lastFlushFailed());
        // Closing comes before the comparison, so side files or saves left by the destructor count
        // as changes.
        kv.reset();
        EXPECT_EQ(folderContents(temp.path()), before) << "reading changed the folder";
    }
}

} // namespace
