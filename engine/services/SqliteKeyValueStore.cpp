#include "engine/services/SqliteKeyValueStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks the file as this game's profile ("MRVP"), so another SQLite file is not taken for one.
constexpr int profileApplicationId = 0x4D525650;
constexpr int profileSchemaVersion = 1;

const char* const createSchemaSql =
    "BEGIN;"
    "PRAGMA application_id = 1297241680;"
    "PRAGMA user_version = 1;"
    "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
    "CREATE TABLE credit (id INTEGER PRIMARY KEY, key BLOB NOT NULL, delta INTEGER NOT NULL);"
    "COMMIT;";
// Credits left by a store that did not hold the profile; made by it when an older profile has none.
const char* const createCreditTableSql =
    "CREATE TABLE IF NOT EXISTS credit (id INTEGER PRIMARY KEY, key BLOB NOT NULL, delta INTEGER NOT NULL)";
// How long a store that does not hold the profile waits for the holder's commit to end before it
// writes its credit (the holder's transactions last milliseconds).
constexpr int kCreditBusyMilliseconds = 5000;
static_assert(profileApplicationId == 1297241680, "the schema text spells the id in decimal");

// Codes that mean the file's content is not a usable database, as opposed to one that cannot be
// reached (permissions, locks, I/O). A header SQLite cannot read ("unsupported file format") comes
// back as the generic SQLITE_ERROR.
bool meansNotADatabase(int code) {
    const int primary = code & 0xFF;
    if (primary == SQLITE_NOMEM) {
        // Some damaged headers are answered with "out of memory" too. When a modest allocation
        // still succeeds, memory was not what failed, and the file is the problem.
        void* probe = sqlite3_malloc(1 << 20);
        sqlite3_free(probe);
        return probe != nullptr;
    }
    // A damaged schema is answered with "string or blob too big" too (found by fuzzing).
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR || primary == SQLITE_TOOBIG;
}

int queryInteger(sqlite3* database, const char* sql, sqlite3_int64& result) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            result = sqlite3_column_int64(statement, 0);
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return code;
}

int queryText(sqlite3* database, const char* sql, std::string& result) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return code;
}

// Why the first bytes of a file show it is not one of this game's profiles, or "" when they may be
// one. Read before SQLite opens the file as a database, so a reader never lets SQLite near a file
// that is not a profile. Read through SQLite's own file layer all the same: closing a file this
// process has open elsewhere would drop the record locks SQLite holds on it, and SQLite's layer
// knows to keep the file open while they are held.
std::string headerProblem(const std::string& path) {
    unsigned char header[100] = {};
    long long got = 0;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::vector<char> handle(vfs ? static_cast<size_t>(vfs->szOsFile) : 0);
    sqlite3_file* file = reinterpret_cast<sqlite3_file*>(handle.data());
    int flags = 0;
    if (vfs && vfs->xOpen(vfs, path.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) == SQLITE_OK) {
        sqlite3_int64 size = 0;
        if (file->pMethods->xFileSize(file, &size) == SQLITE_OK) {
            got = std::min<sqlite3_int64>(size, static_cast<sqlite3_int64>(sizeof header));
            if (got > 0 && file->pMethods->xRead(file, header, static_cast<int>(got), 0) != SQLITE_OK) {
                got = -1;
            }
        }
        file->pMethods->xClose(file);
    } else {
        return "cannot be opened";
    }
    if (got == 0) {
        return "the file is empty";
    }
    if (got < static_cast<long long>(sizeof header) ||
        std::memcmp(header, "SQLite format 3\0", 16) != 0) {
        return "not an SQLite database";
    }
    const auto bigEndian = [&](int offset) {
        return (static_cast<long long>(header[offset]) << 24) | (header[offset + 1] << 16) |
               (header[offset + 2] << 8) | header[offset + 3];
    };
    if (bigEndian(68) != profileApplicationId || bigEndian(60) != profileSchemaVersion) {
        return "not a profile database (unknown application id or schema version)";
    }
    // A profile is always kept with a rollback journal (format 1 for reading and writing).
    if (header[18] != 1 || header[19] != 1) {
        return "the file format versions are not a profile's (" + std::to_string(header[18]) + ", " +
               std::to_string(header[19]) + ")";
    }
    return "";
}

// Whether this process may write the file and create files beside it: when both hold and SQLite
// still opens the file only to read, its content is what SQLite refuses to write.
bool fileAndFolderWritable(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    return access(path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK | X_OK) == 0;
}

bool pathExists(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

} // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path) {
    return open(path, OpenOptions());
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path, const OpenOptions& options) {
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore());
    store->openFile(path, options);
    return store;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    std::unique_ptr<ProfileWriter> stopping;
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (writer) {
            installFoundCredits();
            if (hasChangesToHand()) {
                writer->hand(takeChanges());
            }
            stopping = std::move(writer);
        } else {
            flushLocked();
        }
    }
    // The writer's last try and the end of its thread, without the mutex: its commit reports here.
    stopping.reset();
    std::lock_guard<std::mutex> guard(mutex);
    if (!unrecordedCredits.empty()) {
        logError("Profile %s: %zu credit(s) could not be kept in the file and are lost with this run: %s",
                 path.c_str(), unrecordedCredits.size(), errorText.c_str());
    }
    closeDatabase();
    profileLock.release();
}

int SqliteKeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::optional<Value> value = find(key);
    return value ? toInteger(*value) : defaultValue;
}

bool SqliteKeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::optional<Value> value = find(key);
    return value ? toBool(*value) : defaultValue;
}

double SqliteKeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
    const std::optional<Value> value = find(key);
    return value ? toDouble(*value) : defaultValue;
}

std::string SqliteKeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::optional<Value> value = find(key);
    return value ? toText(*value) : defaultValue;
}

void SqliteKeyValueStore::setIntegerForKey(const std::string& key, int value) {
    write(key, Value(std::in_place_index<0>, value));
}

int SqliteKeyValueStore::addToIntegerForKey(const std::string& key, int delta) {
    std::lock_guard<std::mutex> guard(mutex);
    addLocked(key, delta);
    return std::get<int>(values[key]);
}

int SqliteKeyValueStore::creditIntegerForKey(const std::string& key, int delta) {
    std::lock_guard<std::mutex> guard(mutex);
    addLocked(key, delta);
    if (heldElsewhere) {
        unrecordedCredits.push_back({0, key, delta});
        recordCreditsInFile();
    }
    return std::get<int>(values[key]);
}

void SqliteKeyValueStore::addLocked(const std::string& key, int delta) {
    const auto found = values.find(key);
    const long long current = found == values.end() ? 0 : toInteger(found->second);
    const long long sum = std::clamp(current + delta, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    values[key] = Value(std::in_place_index<0>, static_cast<int>(sum));
    dirtyKeys.insert(key);
    writeCount.fetch_add(1, std::memory_order_relaxed);
}

void SqliteKeyValueStore::setBoolForKey(const std::string& key, bool value) {
    write(key, Value(std::in_place_index<1>, value));
}

void SqliteKeyValueStore::setDoubleForKey(const std::string& key, double value) {
    write(key, Value(std::in_place_index<2>, value));
}

void SqliteKeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    write(key, Value(std::in_place_index<3>, value));
}

bool SqliteKeyValueStore::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> guard(mutex);
    return values.count(key) != 0;
}

std::optional<KeyValueStore::ValueType> SqliteKeyValueStore::typeOf(const std::string& key) {
    std::lock_guard<std::mutex> guard(mutex);
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    return typeOfValue(found->second);
}

std::vector<KeyValueStore::Entry> SqliteKeyValueStore::entries() {
    std::lock_guard<std::mutex> guard(mutex);
    std::vector<Entry> result;
    result.reserve(values.size());
    for (const auto& [key, value] : values) {
        result.push_back({key, typeOfValue(value), value});
    }
    return result;
}

void SqliteKeyValueStore::flush() {
    std::unique_lock<std::mutex> lock(mutex);
    if (!writer) {
        flushLocked();
        return;
    }
    installFoundCredits();
    const uint64_t ticket = hasChangesToHand() ? writer->hand(takeChanges()) : writer->retry();
    ProfileWriter& committing = *writer;
    // Waited for without the mutex: the writer's commit reports its outcome under it.
    lock.unlock();
    committing.waitFor(ticket);
}

void SqliteKeyValueStore::commitPending() {
    std::lock_guard<std::mutex> guard(mutex);
    const bool lookNow = ++framesSinceLook >= kCreditChecksEvery;
    if (lookNow) {
        framesSinceLook = 0;
    }
    if (writer) {
        // Only copies change hands here; the writer's thread does the waiting for the disk.
        installFoundCredits();
        if (hasChangesToHand()) {
            writer->hand(takeChanges());
        } else if (flushFailed) {
            writer->retry();
        }
        if (lookNow) {
            writer->askLook();
        }
        return;
    }
    if (hasChangesToHand()) {
        flushLocked();
    } else if (lookNow && !unrecordedCredits.empty()) {
        recordCreditsInFile();
    }
}

void SqliteKeyValueStore::waitForWriter() {
    std::unique_lock<std::mutex> lock(mutex);
    if (!writer) {
        return;
    }
    ProfileWriter& committing = *writer;
    const uint64_t ticket = committing.lastTicket();
    lock.unlock();
    committing.waitFor(ticket);
}

bool SqliteKeyValueStore::lastFlushFailed() {
    std::lock_guard<std::mutex> guard(mutex);
    return flushFailed;
}

std::string SqliteKeyValueStore::lastError() {
    std::lock_guard<std::mutex> guard(mutex);
    return errorText;
}

bool SqliteKeyValueStore::wasRecovered() {
    std::lock_guard<std::mutex> guard(mutex);
    return !recoveredFile.empty();
}

std::string SqliteKeyValueStore::recoveredPath() {
    std::lock_guard<std::mutex> guard(mutex);
    return recoveredFile;
}

bool SqliteKeyValueStore::isPersistent() {
    std::lock_guard<std::mutex> guard(mutex);
    return database != nullptr && !inMemoryByChoice;
}

bool SqliteKeyValueStore::isHeldElsewhere() {
    std::lock_guard<std::mutex> guard(mutex);
    return heldElsewhere;
}

bool SqliteKeyValueStore::isReadOnly() {
    std::lock_guard<std::mutex> guard(mutex);
    return readOnlyView && errorText.empty();
}

bool SqliteKeyValueStore::foundNotAProfile() {
    std::lock_guard<std::mutex> guard(mutex);
    return foreignFile;
}

size_t SqliteKeyValueStore::unrecordedCreditCount() {
    std::lock_guard<std::mutex> guard(mutex);
    return unrecordedCredits.size();
}

void SqliteKeyValueStore::openFile(const std::string& filePath, const OpenOptions& options) {
    std::lock_guard<std::mutex> guard(mutex);
    path = filePath;
    inMemoryByChoice = filePath == ":memory:";
    if (filePath.find('\0') != std::string::npos) {
        // The file system would see only the part before the NUL: another file than the one named.
        errorText = "the profile path holds a NUL byte";
        logWarning("Profile path %s holds a NUL byte: the profile is kept in memory only", filePath.c_str());
        readOnlyView = options.readOnly;
        return;
    }
    if (options.readOnly && !inMemoryByChoice) {
        readOnlyView = true;
        const OpenOutcome read = readWithoutChanging(filePath);
        foreignFile = read == OpenOutcome::NotAProfile;
        if (read != OpenOutcome::Opened) {
            values.clear();
        }
        return;
    }
    bool lockUnavailable = false;
    if (!inMemoryByChoice && !filePath.empty()) {
        const ProfileLock::Outcome locked = profileLock.acquire(filePath, options.waitMilliseconds);
        if (locked == ProfileLock::Outcome::HeldElsewhere) {
            openHeldElsewhere(filePath);
            return;
        }
        // A folder where no lock file can be made cannot take the profile either; the store opens
        // as it would without the lock and saves only once it holds it (takeLockLate).
        lockUnavailable = locked == ProfileLock::Outcome::Unavailable;
    }
    OpenOutcome outcome = tryOpen(filePath);
    if (outcome == OpenOutcome::NotAProfile && !inMemoryByChoice) {
        const std::string reason = errorText;
        closeDatabase();
        values.clear();
        if (moveAside(filePath)) {
            logWarning("Profile %s is not a valid profile (%s): kept it as %s and started a fresh profile",
                       filePath.c_str(), reason.c_str(), recoveredFile.c_str());
            errorText.clear();
            outcome = tryOpen(filePath);
        }
    }
    if (outcome != OpenOutcome::Opened) {
        closeDatabase();
        values.clear();
        logWarning("Profile %s cannot be used (%s): the profile is kept in memory only", filePath.c_str(),
                   errorText.c_str());
        return;
    }
    if (sqlite3_db_readonly(database, "main") == 1) {
        errorText = "profile " + filePath + " is read-only";
        logWarning("Profile %s is read-only: changes stay in memory", filePath.c_str());
    } else if (lockUnavailable) {
        errorText = "profile " + filePath + " cannot be locked for writing (" + profileLock.error() + ")";
        logWarning("Profile %s cannot be locked for writing (%s): changes stay in memory", filePath.c_str(),
                   profileLock.error().c_str());
    }
    if (sqlite3_prepare_v2(database, "PRAGMA data_version", -1, &dataVersion, nullptr) == SQLITE_OK &&
        sqlite3_step(dataVersion) == SQLITE_ROW) {
        seenDataVersion = sqlite3_column_int64(dataVersion, 0);
    }
    sqlite3_reset(dataVersion);
    if (profileLock.isHeld()) {
        // Credits another process left while nobody held the profile count from the first frame.
        for (const Credit& credit : creditsInFile()) {
            knownCreditRows.insert(credit.id);
            foundCredits.push_back(credit);
        }
        flushLocked();
    }
    if (!inMemoryByChoice) {
        writer = std::make_unique<ProfileWriter>(
            [this](const ProfileWriter::Changes& changes) {
                const std::string problem = writeChanges(changes);
                std::lock_guard<std::mutex> reporting(mutex);
                recordOutcome(changes, problem);
                return problem.empty();
            },
            [this] { lookForCredits(); });
    }
}

void SqliteKeyValueStore::openHeldElsewhere(const std::string& filePath) {
    heldElsewhere = true;
    const std::string holder = profileLock.error();
    if (readWithoutChanging(filePath) != OpenOutcome::Opened) {
        values.clear();
        logWarning("Profile %s is %s and cannot be read (%s): this run starts from an empty profile and "
                   "saves nothing",
                   filePath.c_str(), holder.c_str(), errorText.c_str());
    } else {
        creditFileReadable = true;
        logWarning(
            "Profile %s is %s: this run reads it as it is and saves nothing; credits are passed on to it",
            filePath.c_str(), holder.c_str());
    }
    errorText = "profile " + filePath + " is " + holder;
}

SqliteKeyValueStore::OpenOutcome SqliteKeyValueStore::readWithoutChanging(const std::string& filePath) {
    std::error_code statusError;
    const fs::file_status status = fs::status(filePath, statusError);
    if (!fs::exists(status)) {
        errorText = "there is no file " + filePath;
        return OpenOutcome::Unusable;
    }
    if (!fs::is_regular_file(status)) {
        errorText = filePath + " is not a regular file";
        return OpenOutcome::NotAProfile;
    }
    if (access(filePath.c_str(), R_OK) != 0) {
        errorText = "cannot read " + filePath + ": " + std::strerror(errno);
        return OpenOutcome::Unusable;
    }
    const std::string problem = headerProblem(filePath);
    if (!problem.empty()) {
        errorText = problem;
        return OpenOutcome::NotAProfile;
    }
    int code = sqlite3_open_v2(filePath.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
    OpenOutcome outcome = OpenOutcome::Opened;
    std::string check;
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(database, kCreditBusyMilliseconds);
        code = queryText(database, "PRAGMA quick_check", check);
    }
    if (code != SQLITE_OK) {
        errorText = "cannot read " + filePath + ": " + (database ? sqlite3_errmsg(database) : sqlite3_errstr(code));
        // A save that was cut short is finished by the next launch that writes; a reader leaves it.
        outcome = (code & 0xFF) == SQLITE_READONLY || (code & 0xFF) == SQLITE_BUSY || !meansNotADatabase(code)
                      ? OpenOutcome::Unusable
                      : OpenOutcome::NotAProfile;
    } else if (check != "ok") {
        errorText = "integrity check failed: " + check;
        outcome = OpenOutcome::NotAProfile;
    } else if (!loadRows()) {
        outcome = OpenOutcome::NotAProfile;
    } else {
        // What the holder will count once it picks them up.
        for (const Credit& credit : creditsInFile()) {
            addLocked(credit.key, credit.delta);
        }
        dirtyKeys.clear();
        savedWriteCount.store(writeCount.load());
    }
    closeDatabase();
    return outcome;
}

SqliteKeyValueStore::OpenOutcome SqliteKeyValueStore::tryOpen(const std::string& filePath) {
    const auto fail = [&](int code, const std::string& what) {
        errorText = what + ": " + (database ? sqlite3_errmsg(database) : sqlite3_errstr(code));
        return meansNotADatabase(code) ? OpenOutcome::NotAProfile : OpenOutcome::Unusable;
    };
    if (filePath.empty()) {
        errorText = "no profile path given";
        return OpenOutcome::Unusable;
    }
    std::error_code statusError;
    const fs::file_status status = fs::status(filePath, statusError);
    if (!inMemoryByChoice && fs::exists(status) && !fs::is_regular_file(status)) {
        errorText = filePath + " is not a regular file";
        return OpenOutcome::Unusable;
    }
    int code = sqlite3_open_v2(filePath.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
    if (code != SQLITE_OK) {
        return fail(code, "cannot open " + filePath);
    }
    // Only another process could hold the lock; wait a little rather than fail at once.
    sqlite3_busy_timeout(database, 100);

    sqlite3_int64 tableCount = 0;
    code = queryInteger(database, "SELECT count(*) FROM sqlite_master", tableCount);
    if (code != SQLITE_OK) {
        return fail(code, "cannot read " + filePath);
    }
    std::string check;
    code = queryText(database, "PRAGMA quick_check", check);
    if (code != SQLITE_OK) {
        return fail(code, "cannot check " + filePath);
    }
    if (check != "ok") {
        errorText = "integrity check failed: " + check;
        return OpenOutcome::NotAProfile;
    }
    // SQLite opens a file it can read but not write (a header asking for a newer write format) only
    // to read. With the file and its folder writable, that is the file's fault: kept as it is, the
    // profile would never be saved again.
    if (!inMemoryByChoice && sqlite3_db_readonly(database, "main") == 1 && fileAndFolderWritable(filePath)) {
        errorText = "SQLite can only read it, although the file and its folder are writable";
        return OpenOutcome::NotAProfile;
    }
    if (tableCount == 0) {
        code = sqlite3_exec(database, createSchemaSql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            const OpenOutcome outcome = fail(code, "cannot create a profile in " + filePath);
            if (!sqlite3_get_autocommit(database)) {
                sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            return outcome;
        }
    } else {
        sqlite3_int64 applicationId = 0;
        sqlite3_int64 schemaVersion = 0;
        if (queryInteger(database, "PRAGMA application_id", applicationId) != SQLITE_OK ||
            queryInteger(database, "PRAGMA user_version", schemaVersion) != SQLITE_OK ||
            applicationId != profileApplicationId || schemaVersion != profileSchemaVersion) {
            errorText = "not a profile database (unknown application id or schema version)";
            return OpenOutcome::NotAProfile;
        }
    }
    code = sqlite3_prepare_v2(database, "INSERT OR REPLACE INTO profile (key, type, value) VALUES (?1, ?2, ?3)",
                              -1, &upsert, nullptr);
    if (code != SQLITE_OK) {
        errorText = std::string("profile table is missing or malformed: ") + sqlite3_errmsg(database);
        return OpenOutcome::NotAProfile;
    }
    if (!loadRows()) {
        return OpenOutcome::NotAProfile;
    }
    // A rollback journal with full syncs: every commit is atomic and durable. Set only once the
    // file is known to be a profile: changing the journal mode rewrites the file's header, and a
    // file that is not a profile must be kept aside exactly as it was found.
    code = sqlite3_exec(database, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;", nullptr,
                        nullptr, nullptr);
    if (code != SQLITE_OK) {
        return fail(code, "cannot configure " + filePath);
    }
    return OpenOutcome::Opened;
}

bool SqliteKeyValueStore::loadRows() {
    sqlite3_stmt* select = nullptr;
    int code = sqlite3_prepare_v2(database, "SELECT key, type, value FROM profile", -1, &select, nullptr);
    if (code != SQLITE_OK) {
        errorText = std::string("profile table is malformed: ") + sqlite3_errmsg(database);
        return false;
    }
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (keyText == nullptr) {
            logWarning("Profile %s: a row without a key was ignored", path.c_str());
            continue;
        }
        const std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const sqlite3_int64 type = sqlite3_column_type(select, 1) == SQLITE_INTEGER ? sqlite3_column_int64(select, 1) : -1;
        const int storage = sqlite3_column_type(select, 2);
        std::optional<Value> value;
        if (type == static_cast<int>(ValueType::Integer) && storage == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(select, 2);
            if (number >= INT_MIN && number <= INT_MAX) {
                value.emplace(std::in_place_index<0>, static_cast<int>(number));
            }
        } else if (type == static_cast<int>(ValueType::Bool) && storage == SQLITE_INTEGER) {
            value.emplace(std::in_place_index<1>, sqlite3_column_int64(select, 2) != 0);
        } else if (type == static_cast<int>(ValueType::Double) &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            value.emplace(std::in_place_index<2>, sqlite3_column_double(select, 2));
        } else if (type == static_cast<int>(ValueType::Double) && storage == SQLITE_NULL) {
            value.emplace(std::in_place_index<2>, std::nan("")); // SQLite keeps NaN as NULL
        } else if (type == static_cast<int>(ValueType::String) && (storage == SQLITE_BLOB || storage == SQLITE_TEXT)) {
            const void* bytes = sqlite3_column_blob(select, 2);
            const size_t size = static_cast<size_t>(sqlite3_column_bytes(select, 2));
            value.emplace(std::in_place_index<3>, bytes ? std::string(static_cast<const char*>(bytes), size) : "");
        }
        if (!value) {
            logWarning("Profile %s: the value of \"%s\" is malformed and was ignored", path.c_str(),
                       key.c_str());
            continue;
        }
        values[key] = std::move(*value);
    }
    sqlite3_finalize(select);
    if (code != SQLITE_DONE) {
        errorText = std::string("cannot read the profile rows: ") + sqlite3_errstr(code);
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::moveAside(const std::string& filePath) {
    static const char* const companions[] = {"-journal", "-wal", "-shm"};
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = filePath + ".corrupt-" + std::to_string(n);
        bool taken = pathExists(candidate);
        for (const char* suffix : companions) {
            taken = taken || pathExists(candidate + suffix);
        }
        if (taken) {
            continue;
        }
        std::error_code error;
        fs::rename(filePath, candidate, error);
        if (error) {
            errorText = "not a valid profile and cannot be moved aside: " + error.message();
            return false;
        }
        recoveredFile = candidate;
        // A journal left beside the old file belongs to it; a fresh profile must not replay it.
        for (const char* suffix : companions) {
            const std::string companion = filePath + suffix;
            if (!pathExists(companion)) {
                continue;
            }
            fs::rename(companion, candidate + suffix, error);
            if (error) {
                fs::remove(companion, error);
            }
            if (error) {
                errorText = "cannot remove the journal " + companion + ": " + error.message();
                return false;
            }
        }
        return true;
    }
    errorText = "not a valid profile and no free name to move it aside";
    return false;
}

void SqliteKeyValueStore::closeDatabase() {
    sqlite3_finalize(upsert);
    upsert = nullptr;
    sqlite3_finalize(dataVersion);
    dataVersion = nullptr;
    sqlite3_close_v2(database);
    database = nullptr;
}

void SqliteKeyValueStore::write(const std::string& key, Value value) {
    std::lock_guard<std::mutex> guard(mutex);
    values[key] = std::move(value);
    dirtyKeys.insert(key);
    writeCount.fetch_add(1, std::memory_order_relaxed);
}

std::optional<KeyValueStore::Value> SqliteKeyValueStore::find(const std::string& key) {
    std::lock_guard<std::mutex> guard(mutex);
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<SqliteKeyValueStore::Credit> SqliteKeyValueStore::creditsInFile() {
    std::vector<Credit> credits;
    sqlite3_stmt* select = nullptr;
    // An older profile has no credit table: then nothing waits.
    if (sqlite3_prepare_v2(database, "SELECT id, key, delta FROM credit ORDER BY id", -1, &select, nullptr) != SQLITE_OK) {
        return credits;
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        Credit credit;
        credit.id = sqlite3_column_int64(select, 0);
        const void* key = sqlite3_column_blob(select, 1);
        credit.key.assign(key ? static_cast<const char*>(key) : "", static_cast<size_t>(sqlite3_column_bytes(select, 1)));
        const sqlite3_int64 delta = sqlite3_column_int64(select, 2);
        if (sqlite3_column_type(select, 2) != SQLITE_INTEGER || delta < INT_MIN || delta > INT_MAX || credit.key.empty()) {
            logWarning("Profile %s: a malformed credit row was dropped", path.c_str());
            credit.delta = 0;
        } else {
            credit.delta = static_cast<int>(delta);
        }
        credits.push_back(std::move(credit));
    }
    sqlite3_finalize(select);
    return credits;
}

bool SqliteKeyValueStore::creditsArrived() {
    if (database == nullptr || dataVersion == nullptr || !profileLock.isHeld()) {
        return false;
    }
    // data_version changes only when another connection commits to the file: a credit left there.
    long long version = seenDataVersion;
    if (sqlite3_step(dataVersion) == SQLITE_ROW) {
        version = sqlite3_column_int64(dataVersion, 0);
    }
    sqlite3_reset(dataVersion);
    const bool changed = version != seenDataVersion;
    seenDataVersion = version;
    return changed;
}

std::string SqliteKeyValueStore::takeLockLate() {
    const std::string changedElsewhere = "profile " + path + " was changed by another process since this run read it";
    if (fileChangedElsewhere) {
        return changedElsewhere;
    }
    const ProfileLock::Outcome outcome = profileLock.acquire(path);
    if (outcome != ProfileLock::Outcome::Held) {
        return "profile " + path + (outcome == ProfileLock::Outcome::HeldElsewhere ? " is " : ": ") +
               profileLock.error();
    }
    // The values in memory were read without the lock: saving them over what another process wrote
    // meanwhile would lose its progress.
    if (creditsArrived()) {
        profileLock.release();
        fileChangedElsewhere = true;
        return changedElsewhere;
    }
    return "";
}

void SqliteKeyValueStore::flushLocked() {
    if (heldElsewhere) {
        recordCreditsInFile();
    }
    installFoundCredits();
    if (!hasChangesToHand()) {
        return;
    }
    if (heldElsewhere || readOnlyView) {
        reportFlushFailure(readOnlyView ? "profile " + path + " was opened only to read" : errorText);
        return;
    }
    if (database == nullptr) {
        reportFlushFailure(errorText.empty() ? "profile is not open" : errorText);
        return;
    }
    // In the calling thread: a profile in memory, or the holder's first commit before its writer runs.
    ProfileWriter::Changes changes = takeChanges();
    const std::string problem = writeChanges(changes);
    recordOutcome(changes, problem);
    if (!problem.empty()) {
        giveBack(std::move(changes));
    }
}

void SqliteKeyValueStore::installFoundCredits() {
    for (const Credit& credit : foundCredits) {
        // A malformed row (delta 0) is only deleted.
        if (credit.delta != 0) {
            addLocked(credit.key, credit.delta);
        }
        creditRowsToDelete[credit.id] = credit.delta;
    }
    foundCredits.clear();
}

ProfileWriter::Changes SqliteKeyValueStore::takeChanges() {
    ProfileWriter::Changes changes;
    for (const std::string& key : dirtyKeys) {
        changes.values.emplace(key, values.at(key));
    }
    changes.creditRows = std::move(creditRowsToDelete);
    creditRowsToDelete.clear();
    changes.writes = writeCount.load();
    dirtyKeys.clear();
    return changes;
}

void SqliteKeyValueStore::giveBack(ProfileWriter::Changes&& changes) {
    // The values in memory are the newest; only which keys still need saving comes back.
    for (const auto& [key, value] : changes.values) {
        dirtyKeys.insert(key);
    }
    creditRowsToDelete.insert(changes.creditRows.begin(), changes.creditRows.end());
}

std::string SqliteKeyValueStore::writeChanges(const ProfileWriter::Changes& changes) {
    if (!inMemoryByChoice && !profileLock.isHeld()) {
        const std::string problem = takeLockLate();
        if (!problem.empty()) {
            return problem;
        }
    }
    int code = sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto entry = changes.values.begin(); code == SQLITE_OK && entry != changes.values.end(); ++entry) {
        const std::string& key = entry->first;
        const Value& value = entry->second;
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, static_cast<int>(typeOfValue(value)));
        switch (typeOfValue(value)) {
        case ValueType::Integer:
            sqlite3_bind_int(upsert, 3, std::get<int>(value));
            break;
        case ValueType::Bool:
            sqlite3_bind_int(upsert, 3, std::get<bool>(value) ? 1 : 0);
            break;
        case ValueType::Double:
            sqlite3_bind_double(upsert, 3, std::get<double>(value));
            break;
        case ValueType::String: {
            // A blob keeps the exact bytes, whatever the text holds.
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_blob(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        }
        }
        code = sqlite3_step(upsert);
        code = code == SQLITE_DONE ? SQLITE_OK : code;
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }
    if (code == SQLITE_OK && !changes.creditRows.empty()) {
        // The rows by their ids: a row added after these were read is left for a later count.
        std::string remove = "DELETE FROM credit WHERE id IN (";
        for (const auto& [id, delta] : changes.creditRows) {
            remove += std::to_string(id) + ",";
        }
        remove.back() = ')';
        code = sqlite3_exec(database, remove.c_str(), nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK) {
        const std::string message = std::string("cannot save the profile: ") + sqlite3_errmsg(database);
        if (!sqlite3_get_autocommit(database)) {
            sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return message;
    }
    return "";
}

void SqliteKeyValueStore::recordOutcome(const ProfileWriter::Changes& changes, const std::string& problem) {
    if (!problem.empty()) {
        if (!changes.empty()) {
            reportFlushFailure(problem);
        }
        return;
    }
    savedWriteCount.store(std::max(savedWriteCount.load(), changes.writes));
    if (!changes.creditRows.empty()) {
        long long total = 0;
        for (const auto& [id, delta] : changes.creditRows) {
            total += delta;
            knownCreditRows.erase(id);
        }
        logAt(LogLevel::Info, "Profile %s: added %zu credit(s) another process left in it (%lld in all)",
              path.c_str(), changes.creditRows.size(), total);
    }
    if (flushFailed) {
        logAt(LogLevel::Info, "Profile %s saved again after an earlier failure", path.c_str());
    }
    flushFailed = false;
    errorText.clear();
}

void SqliteKeyValueStore::lookForCredits() {
    if (!creditsArrived()) {
        return;
    }
    const std::vector<Credit> rows = creditsInFile();
    std::lock_guard<std::mutex> guard(mutex);
    for (const Credit& row : rows) {
        if (knownCreditRows.insert(row.id).second) {
            foundCredits.push_back(row);
        }
    }
}

void SqliteKeyValueStore::recordCreditsInFile() {
    if (unrecordedCredits.empty()) {
        return;
    }
    std::string problem;
    // A holder that had not yet made the profile when this store opened may have made it since.
    if (!creditFileReadable && headerProblem(path).empty()) {
        creditFileReadable = true;
    }
    if (!creditFileReadable) {
        problem = "the profile could not be read as one";
    } else {
        sqlite3* file = nullptr;
        // Never creates the file: credits go only into the profile that was read.
        int code = sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READWRITE, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(file, kCreditBusyMilliseconds);
            code = sqlite3_exec(file, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        }
        if (code == SQLITE_OK) {
            code = sqlite3_exec(file, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        }
        if (code == SQLITE_OK) {
            code = sqlite3_exec(file, createCreditTableSql, nullptr, nullptr, nullptr);
        }
        sqlite3_stmt* insert = nullptr;
        if (code == SQLITE_OK) {
            code = sqlite3_prepare_v2(file, "INSERT INTO credit (key, delta) VALUES (?1, ?2)", -1, &insert, nullptr);
        }
        for (size_t i = 0; code == SQLITE_OK && i < unrecordedCredits.size(); ++i) {
            const Credit& credit = unrecordedCredits[i];
            sqlite3_bind_blob(insert, 1, credit.key.data(), static_cast<int>(credit.key.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, credit.delta);
            code = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (code == SQLITE_OK) {
            code = sqlite3_exec(file, "COMMIT", nullptr, nullptr, nullptr);
        }
        if (code != SQLITE_OK) {
            problem = file ? sqlite3_errmsg(file) : sqlite3_errstr(code);
            if (file && !sqlite3_get_autocommit(file)) {
                sqlite3_exec(file, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_close_v2(file);
    }
    if (!problem.empty()) {
        // Tried again at every flush and, while the game runs, every kCreditChecksEvery frames.
        if (!creditFailureLogged) {
            logWarning(
                "Profile %s: %zu credit(s) cannot be passed on to the process holding it yet (%s); they are "
                "kept and tried again",
                path.c_str(), unrecordedCredits.size(), problem.c_str());
        }
        creditFailureLogged = true;
        return;
    }
    logAt(LogLevel::Info, "Profile %s: %zu credit(s) passed on to the process holding it", path.c_str(),
          unrecordedCredits.size());
    unrecordedCredits.clear();
    creditFailureLogged = false;
}

void SqliteKeyValueStore::reportFlushFailure(const std::string& message) {
    // Logged once per run of failures: commitPending retries every frame.
    if (!flushFailed) {
        logWarning("Profile %s: %s; the values stay in memory and saving is retried", path.c_str(),
                   message.c_str());
    }
    flushFailed = true;
    errorText = message;
}

} // namespace engine
