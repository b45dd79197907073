// The profile file as the store finds it at launch, whatever is in it: the store must open, a file
// that is not a profile must be moved aside untouched and replaced by a fresh profile, and a
// profile it accepts must read, take a write, flush and reopen with nothing lost. The folder is
// writable, so whatever the file held, this launch and the next one can save: a file that stops
// every save (a header SQLite will only read) counts as a finding. A reader opened first must
// change nothing.

#include "engine/services/SqliteKeyValueStore.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder of this process's own, on a memory file system when there is one: every flush syncs.
// It is made for each input and removed after it, since libFuzzer may end a process without
// running its exit handlers.
fs::path workFolder() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("morvek-fuzz-profile-" + std::to_string(getpid()));
}

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// NaN is a value the profile can hold (a double stored as NULL); it equals itself here.
bool sameValue(const engine::KeyValueStore::Value& a, const engine::KeyValueStore::Value& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return (std::isnan(*x) && std::isnan(y)) || *x == y;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::routeLog(nullptr), true);
    (void)quiet;
    const fs::path folder = workFolder();
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    const std::string path = (folder / "profile.db").string();
    const std::string original(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
    }

    {
        engine::SqliteKeyValueStore::OpenOptions reading;
        reading.readOnly = true;
        std::unique_ptr<engine::SqliteKeyValueStore> reader = engine::SqliteKeyValueStore::open(path, reading);
        FUZZ_CHECK("profile_file", !reader->isPersistent(), "a reader can write");
        FUZZ_CHECK("profile_file", reader->isReadOnly() || !reader->lastError().empty(),
                   "a reader that read nothing gave no reason");
        reader.reset();
        FUZZ_CHECK("profile_file", fileBytes(path) == original, "reading changed the file");
        FUZZ_CHECK("profile_file", !fs::exists(path + ".corrupt-1"), "reading moved the file aside");
    }

    std::vector<engine::KeyValueStore::Entry> kept;
    bool flushed = false;
    {
        std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(path);
        FUZZ_CHECK("profile_file", store != nullptr, "open gave no store");
        FUZZ_CHECK("profile_file", store->isPersistent(),
                   "a profile file in a writable folder was left unusable: " + store->lastError());
        if (store->wasRecovered()) {
            FUZZ_CHECK("profile_file", fs::exists(store->recoveredPath()), "the file moved aside is gone");
            FUZZ_CHECK("profile_file", fileBytes(store->recoveredPath()) == original,
                       "the file moved aside is not the file that was found");
            FUZZ_CHECK("profile_file", store->entries().empty(),
                       "a fresh profile after recovery is not empty");
        }
        for (const engine::KeyValueStore::Entry& entry : store->entries()) {
            FUZZ_CHECK("profile_file", engine::KeyValueStore::typeOfValue(entry.value) == entry.type,
                       "an entry's type does not match its value");
            FUZZ_CHECK("profile_file", store->hasKey(entry.key) && store->typeOf(entry.key) == entry.type,
                       "an entry is not found by its own key");
            (void)store->getIntegerForKey(entry.key);
            (void)store->getBoolForKey(entry.key);
            (void)store->getDoubleForKey(entry.key);
            (void)store->getStringForKey(entry.key);
        }
        store->setStringForKey("fuzz_written", std::string("after\0open", 10));
        store->flush();
        flushed = !store->lastFlushFailed();
        FUZZ_CHECK("profile_file", flushed, "a profile in a writable folder could not be saved: " + store->lastError());
        kept = store->entries();
    }

    // What a successful flush wrote is what the next launch reads.
    if (flushed) {
        std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(path);
        FUZZ_CHECK("profile_file", !store->wasRecovered(),
                   "a profile the store just saved was not taken back");
        const std::vector<engine::KeyValueStore::Entry> reread = store->entries();
        FUZZ_CHECK("profile_file", reread.size() == kept.size(),
                   "the reopened profile has another number of keys");
        for (size_t i = 0; i < kept.size(); ++i) {
            FUZZ_CHECK("profile_file",
                       reread[i].key == kept[i].key && sameValue(reread[i].value, kept[i].value),
                       "the reopened profile differs at \"" + kept[i].key + "\"");
        }
        store->setIntegerForKey("fuzz_second_launch", 2);
        store->flush();
        FUZZ_CHECK("profile_file", !store->lastFlushFailed(), "the next launch could not save: " + store->lastError());
    }
    fs::remove_all(folder, error);
    return 0;
}
