#pragma once

#include "engine/services/KeyValueStore.h"
#include "engine/services/ProfileLock.h"
#include "engine/services/ProfileWriter.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player profile kept in an SQLite file: one table of (key, type, value) rows. All values are
// held in memory; reads and writes never touch the file. A commit writes the keys changed since the
// last one in one transaction with a rollback journal and full syncs, so a killed process leaves
// the file exactly as it was after some commit. A mutex guards everything: the Java callbacks write
// from another thread.
//
// Saving never stalls a frame: a store that holds a profile file commits on a thread of its own
// (ProfileWriter). commitPending, at the end of every frame, hands that thread a copy of the values
// the frame changed and returns at once; copies handed over while a commit runs are merged into
// the next one, so every commit is the profile as it stood at the end of some frame. flush (first
// run, purchases, claims, the end of the tutorial, going to the background) waits until
// everything written so far is on disk, or has failed. What a killed game can lose is therefore
// the frames whose commit had not ended yet; nothing it flushed. Stores without a file
// (":memory:") commit in the calling thread.
//
// One writer per profile: a store opened to write holds the profile's lock (ProfileLock) for its
// whole life, and only the holder ever writes the profile's values. A store that finds the lock
// held elsewhere reads the values as they are, saves nothing (every flush reports why), and passes
// its credits on (below).
//
// Opening to write never fails. A file that is not a profile (corrupt, not SQLite, another schema,
// a header SQLite will only read although the file and its folder are writable) is moved aside to
// "<path>.corrupt-<n>" (never over an older one) and a fresh profile is started. A file that cannot
// be opened at all leaves the store working in memory, with `lastError` saying why and every flush
// reporting failure. A commit that fails keeps the values in memory and is tried again by the next
// flush or commitPending.
//
// Opening to read (`OpenOptions::readOnly`) changes nothing, ever: no lock, no repair, nothing moved
// aside, nothing written; a file that is not a profile is only reported.
//
// Credits: a credit (creditIntegerForKey: a purchase paid for outside the game) must never be lost.
// A store that does not hold the profile appends it, durably, to the profile's "credit" table, in
// a short transaction of its own. The holder counts the credits it finds there when it opens the
// profile, and while it runs: every kCreditChecksEvery commitPending calls its writer looks (when
// SQLite's data_version says another connection wrote), and the next commitPending or flush adds
// what it found to the values; the commit that saves those values deletes the rows, so each credit
// is counted once. Readers show the values with the credits still waiting added.
class SqliteKeyValueStore : public KeyValueStore {
public:
    struct OpenOptions {
        bool readOnly = false;    // only look: no lock, no repair, no write
        int waitMilliseconds = 0; // how long to wait while another store holds the profile
    };
    // How many commitPending calls (one a frame) may pass before the holder's writer looks for
    // credits another process left in the file.
    static constexpr int kCreditChecksEvery = 30;

    // ":memory:" gives a throw-away profile.
    static std::unique_ptr<SqliteKeyValueStore> open(const std::string& path);
    static std::unique_ptr<SqliteKeyValueStore> open(const std::string& path, const OpenOptions& options);
    // Commits what is still pending, and waits for it.
    ~SqliteKeyValueStore() override;

    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int getIntegerForKey(const std::string& key, int defaultValue = 0) override;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) override;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) override;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") override;

    void setIntegerForKey(const std::string& key, int value) override;
    int addToIntegerForKey(const std::string& key, int delta) override;
    int creditIntegerForKey(const std::string& key, int delta) override;
    void setBoolForKey(const std::string& key, bool value) override;
    void setDoubleForKey(const std::string& key, double value) override;
    void setStringForKey(const std::string& key, const std::string& value) override;

    bool hasKey(const std::string& key) override;
    std::optional<ValueType> typeOf(const std::string& key) override;
    std::vector<Entry> entries() override;

    void flush() override;
    void commitPending() override;
    bool lastFlushFailed() override;
    std::string lastError() override;

    // True when the file found at open was not a profile and was moved aside to `recoveredPath`.
    bool wasRecovered();
    std::string recoveredPath();
    // False when the profile lives only in memory (":memory:", a file that could not be opened, a
    // profile held by another store, a store opened to read).
    bool isPersistent();
    // Another store held the profile at open: this one saves nothing; lastError says who holds it.
    bool isHeldElsewhere();
    // Opened to read and the profile was read.
    bool isReadOnly();
    // Opened to read and the file is not a profile (lastError says why); it was left as it is.
    bool foundNotAProfile();
    // Credits this store holds that are not yet in the file.
    size_t unrecordedCreditCount();
    // Writes made since the last successful commit (handed to the writer or not).
    size_t pendingWriteCount() const { return static_cast<size_t>(writeCount.load() - savedWriteCount.load()); }
    // Waits until the writer has done what it was asked so far (the commits of the writes handed
    // over, saved or failed; its looks for credits), without handing over anything new: what a
    // tool or test checks after commitPending.
    void waitForWriter();

private:
    enum class OpenOutcome { Opened, NotAProfile, Unusable };
    struct Credit {
        long long id = 0; // row in the credit table, 0 while only in memory
        std::string key;
        int delta = 0;
    };

    SqliteKeyValueStore() = default;
    void openFile(const std::string& filePath, const OpenOptions& options);
    void openHeldElsewhere(const std::string& filePath);
    OpenOutcome tryOpen(const std::string& filePath);
    OpenOutcome readWithoutChanging(const std::string& filePath);
    bool moveAside(const std::string& filePath);
    void closeDatabase();
    bool loadRows();
    std::vector<Credit> creditsInFile();
    void addLocked(const std::string& key, int delta);
    void write(const std::string& key, Value value);
    std::optional<Value> find(const std::string& key);
    std::string takeLockLate();
    bool creditsArrived();
    void flushLocked();
    void installFoundCredits();
    bool hasChangesToHand() const { return !dirtyKeys.empty() || !creditRowsToDelete.empty(); }
    ProfileWriter::Changes takeChanges();
    void giveBack(ProfileWriter::Changes&& changes);
    std::string writeChanges(const ProfileWriter::Changes& changes);
    void recordOutcome(const ProfileWriter::Changes& changes, const std::string& problem);
    void lookForCredits();
    void recordCreditsInFile();
    void reportFlushFailure(const std::string& message);

    std::mutex mutex;                       // guards every member below but the atomics and those of the writer's thread
    // Once `writer` runs, only its thread uses these, until the destructor has stopped it:
    sqlite3* database = nullptr;            // the open profile, null when working in memory only
    sqlite3_stmt* upsert = nullptr;         // prepared statement that writes one row
    sqlite3_stmt* dataVersion = nullptr;    // prepared "PRAGMA data_version": did another connection commit?
    ProfileLock profileLock;                // the right to write the profile
    long long seenDataVersion = 0;          // data_version when last looked at
    bool fileChangedElsewhere = false;      // saving without the lock is refused for good
    // The rest, under `mutex`:
    std::unique_ptr<ProfileWriter> writer;  // commits a file's changes; null without a file to hold
    std::string path;                       // where the profile lives
    bool inMemoryByChoice = false;          // ":memory:": no file was wanted
    bool readOnlyView = false;              // opened to read: never writes
    bool heldElsewhere = false;             // another store held the profile at open
    bool foreignFile = false;               // opened to read, and the file is not a profile
    bool creditFileReadable = false;        // held elsewhere, and the profile read as one: credits may go there
    int framesSinceLook = 0;                // commitPending calls since the writer last looked for credits
    std::map<std::string, Value> values;    // every key, sorted; the truth that reads see
    std::set<std::string> dirtyKeys;        // keys written since the last hand-over (or failed inline commit)
    std::vector<Credit> foundCredits;       // credit rows the writer found, not yet in the values
    std::set<long long> knownCreditRows;    // credit rows found and not yet deleted by a saved commit
    std::map<long long, int> creditRowsToDelete; // rows counted in the values, to be deleted by the next hand-over
    std::atomic<uint64_t> writeCount{0};     // every write so far (read without the lock)
    std::atomic<uint64_t> savedWriteCount{0}; // writes included in the last saved commit
    std::vector<Credit> unrecordedCredits;  // credits of a store that does not hold the profile, not yet in the file
    bool creditFailureLogged = false;       // recording them failed and was logged
    bool flushFailed = false;               // the last attempt to commit failed
    std::string errorText;                  // why the store cannot persist, empty when it can
    std::string recoveredFile;              // where a file that was not a profile was moved
};

} // namespace engine
