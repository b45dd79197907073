#pragma once

#include "engine/services/KeyValueStore.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player profile kept in an SQLite file: one table of (key, type, value) rows. All values are
// held in memory; a flush writes the keys changed since the last commit in one transaction with a
// rollback journal and full syncs, so a killed process leaves the file exactly as it was after
// some flush. A mutex guards everything: the Java callbacks write from another thread.
//
// Opening never fails. A file that is not a profile (corrupt, not SQLite, another schema) is moved
// aside to "<path>.corrupt-<n>" (never over an older one) and a fresh profile is started. A file
// that cannot be opened at all leaves the store working in memory, with `lastError` saying why and
// every flush reporting failure. A flush that fails keeps the values in memory and is retried by
// the next flush or commitPending.
class SqliteKeyValueStore : public KeyValueStore {
public:
    // ":memory:" gives a throw-away profile.
    static std::unique_ptr<SqliteKeyValueStore> open(const std::string& path);
    // Commits what is still pending.
    ~SqliteKeyValueStore() override;

    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int getIntegerForKey(const std::string& key, int defaultValue = 0) override;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) override;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) override;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") override;

    void setIntegerForKey(const std::string& key, int value) override;
    int addToIntegerForKey(const std::string& key, int delta) override;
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
    // False when the profile lives only in memory (":memory:", or a file that could not be opened).
    bool isPersistent();
    // Writes made since the last successful commit.
    size_t pendingWriteCount() const { return writesSinceCommit.load(); }

private:
    enum class OpenOutcome { Opened, NotAProfile, Unusable };

    SqliteKeyValueStore() = default;
    void openFile(const std::string& filePath);
    OpenOutcome tryOpen(const std::string& filePath);
    bool moveAside(const std::string& filePath);
    void closeDatabase();
    bool loadRows();
    void write(const std::string& key, Value value);
    std::optional<Value> find(const std::string& key);
    void flushLocked();
    void reportFlushFailure(const std::string& message);

    std::mutex mutex;                       // guards every member below but writesSinceCommit
    sqlite3* database = nullptr;            // the open profile, null when working in memory only
    sqlite3_stmt* upsert = nullptr;         // prepared statement that writes one row
    std::string path;                       // where the profile lives
    bool inMemoryByChoice = false;          // ":memory:": no file was wanted
    std::map<std::string, Value> values;    // every key, sorted; the truth that reads see
    std::set<std::string> dirtyKeys;        // keys written since the last successful commit
    std::atomic<size_t> writesSinceCommit{0}; // read without the lock so a clean frame costs nothing
    bool flushFailed = false;               // the last attempt to commit failed
    std::string errorText;                  // why the store cannot persist, empty when it can
    std::string recoveredFile;              // where a file that was not a profile was moved
};

} // namespace engine
