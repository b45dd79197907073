#include "engine/services/SqliteKeyValueStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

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
    "COMMIT;";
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
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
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

bool pathExists(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

} // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path) {
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore());
    store->openFile(path);
    return store;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    std::lock_guard<std::mutex> lock(mutex);
    flushLocked();
    closeDatabase();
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
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = values.find(key);
    const long long current = found == values.end() ? 0 : toInteger(found->second);
    const long long sum = std::clamp(current + delta, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    const int result = static_cast<int>(sum);
    values[key] = Value(std::in_place_index<0>, result);
    dirtyKeys.insert(key);
    writesSinceCommit.fetch_add(1, std::memory_order_relaxed);
    return result;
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
    std::lock_guard<std::mutex> lock(mutex);
    return values.count(key) != 0;
}

std::optional<KeyValueStore::ValueType> SqliteKeyValueStore::typeOf(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    return typeOfValue(found->second);
}

std::vector<KeyValueStore::Entry> SqliteKeyValueStore::entries() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Entry> result;
    result.reserve(values.size());
    for (const auto& [key, value] : values) {
        result.push_back({key, typeOfValue(value), value});
    }
    return result;
}

void SqliteKeyValueStore::flush() {
    std::lock_guard<std::mutex> lock(mutex);
    flushLocked();
}

void SqliteKeyValueStore::commitPending() {
    if (writesSinceCommit.load(std::memory_order_relaxed) == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    flushLocked();
}

bool SqliteKeyValueStore::lastFlushFailed() {
    std::lock_guard<std::mutex> lock(mutex);
    return flushFailed;
}

std::string SqliteKeyValueStore::lastError() {
    std::lock_guard<std::mutex> lock(mutex);
    return errorText;
}

bool SqliteKeyValueStore::wasRecovered() {
    std::lock_guard<std::mutex> lock(mutex);
    return !recoveredFile.empty();
}

std::string SqliteKeyValueStore::recoveredPath() {
    std::lock_guard<std::mutex> lock(mutex);
    return recoveredFile;
}

bool SqliteKeyValueStore::isPersistent() {
    std::lock_guard<std::mutex> lock(mutex);
    return database != nullptr && !inMemoryByChoice;
}

void SqliteKeyValueStore::openFile(const std::string& filePath) {
    std::lock_guard<std::mutex> lock(mutex);
    path = filePath;
    inMemoryByChoice = filePath == ":memory:";
    OpenOutcome outcome = tryOpen(filePath);
    if (outcome == OpenOutcome::NotAProfile && !inMemoryByChoice) {
        const std::string reason = errorText;
        closeDatabase();
        values.clear();
        if (moveAside(filePath)) {
            log("Profile %s is not a valid profile (%s): kept it as %s and started a fresh profile",
                filePath.c_str(), reason.c_str(), recoveredFile.c_str());
            errorText.clear();
            outcome = tryOpen(filePath);
        }
    }
    if (outcome != OpenOutcome::Opened) {
        closeDatabase();
        values.clear();
        log("Profile %s cannot be used (%s): the profile is kept in memory only", filePath.c_str(),
            errorText.c_str());
        return;
    }
    if (sqlite3_db_readonly(database, "main") == 1) {
        errorText = "profile " + filePath + " is read-only";
        log("Profile %s is read-only: changes stay in memory", filePath.c_str());
    }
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
            log("Profile %s: a row without a key was ignored", path.c_str());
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
            log("Profile %s: the value of \"%s\" is malformed and was ignored", path.c_str(), key.c_str());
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
    sqlite3_close_v2(database);
    database = nullptr;
}

void SqliteKeyValueStore::write(const std::string& key, Value value) {
    std::lock_guard<std::mutex> lock(mutex);
    values[key] = std::move(value);
    dirtyKeys.insert(key);
    writesSinceCommit.fetch_add(1, std::memory_order_relaxed);
}

std::optional<KeyValueStore::Value> SqliteKeyValueStore::find(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SqliteKeyValueStore::flushLocked() {
    if (dirtyKeys.empty()) {
        return;
    }
    if (database == nullptr) {
        reportFlushFailure(errorText.empty() ? "profile is not open" : errorText);
        return;
    }
    int code = sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto key = dirtyKeys.begin(); code == SQLITE_OK && key != dirtyKeys.end(); ++key) {
        const Value& value = values.at(*key);
        sqlite3_bind_text(upsert, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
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
    if (code == SQLITE_OK) {
        code = sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK) {
        const std::string message = std::string("cannot save the profile: ") + sqlite3_errmsg(database);
        if (!sqlite3_get_autocommit(database)) {
            sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        reportFlushFailure(message);
        return;
    }
    dirtyKeys.clear();
    writesSinceCommit.store(0, std::memory_order_relaxed);
    if (flushFailed) {
        log("Profile %s saved again after an earlier failure", path.c_str());
    }
    flushFailed = false;
    errorText.clear();
}

void SqliteKeyValueStore::reportFlushFailure(const std::string& message) {
    // Logged once per run of failures: commitPending retries every frame.
    if (!flushFailed) {
        log("Profile %s: %s; the values stay in memory and saving is retried", path.c_str(), message.c_str());
    }
    flushFailed = true;
    errorText = message;
}

} // namespace engine
