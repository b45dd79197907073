#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>

namespace servicestest {

// A disk that stops answering syncs while the test holds it shut, for as long as the test wants:
// while alive, SQLite's default file layer is this one, which passes everything to the real one
// but makes every xSync wait while `shut()` is on. It counts the syncs that started and the
// rollback journals opened (one per commit), so a test can tell when a commit is stuck and how
// many commits ran. One at a time per process; tests run in processes of their own.
class StalledDisk {
public:
    StalledDisk() {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "stalled-disk";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.pAppData = this;
        // Every call goes to the real layer with the real layer as its own argument.
        vfs.iVersion = 2;
        vfs.xOpen = &StalledDisk::openFile;
        vfs.xDelete = [](sqlite3_vfs* self, const char* name, int syncDir) {
            return realOf(self)->xDelete(realOf(self), name, syncDir);
        };
        vfs.xAccess = [](sqlite3_vfs* self, const char* name, int flags, int* out) {
            return realOf(self)->xAccess(realOf(self), name, flags, out);
        };
        vfs.xFullPathname = [](sqlite3_vfs* self, const char* name, int size, char* out) {
            return realOf(self)->xFullPathname(realOf(self), name, size, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs* self, const char* name) { return realOf(self)->xDlOpen(realOf(self), name); };
        vfs.xDlError = [](sqlite3_vfs* self, int size, char* out) { realOf(self)->xDlError(realOf(self), size, out); };
        vfs.xDlSym = [](sqlite3_vfs* self, void* handle, const char* symbol) {
            return realOf(self)->xDlSym(realOf(self), handle, symbol);
        };
        vfs.xDlClose = [](sqlite3_vfs* self, void* handle) { realOf(self)->xDlClose(realOf(self), handle); };
        vfs.xRandomness = [](sqlite3_vfs* self, int size, char* out) {
            return realOf(self)->xRandomness(realOf(self), size, out);
        };
        vfs.xSleep = [](sqlite3_vfs* self, int micros) { return realOf(self)->xSleep(realOf(self), micros); };
        vfs.xCurrentTime = [](sqlite3_vfs* self, double* out) {
            return realOf(self)->xCurrentTime(realOf(self), out);
        };
        vfs.xGetLastError = [](sqlite3_vfs* self, int size, char* out) {
            return realOf(self)->xGetLastError(realOf(self), size, out);
        };
        vfs.xCurrentTimeInt64 = [](sqlite3_vfs* self, sqlite3_int64* out) {
            return realOf(self)->xCurrentTimeInt64(realOf(self), out);
        };
        vfs.xSetSystemCall = nullptr;
        vfs.xGetSystemCall = nullptr;
        vfs.xNextSystemCall = nullptr;
        methods.iVersion = 1;
        methods.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
        methods.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
            return inner(f)->pMethods->xRead(inner(f), data, amount, offset);
        };
        methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
            return inner(f)->pMethods->xWrite(inner(f), data, amount, offset);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return inner(f)->pMethods->xTruncate(inner(f), size);
        };
        methods.xSync = [](sqlite3_file* f, int flags) {
            reinterpret_cast<File*>(f)->disk->waitWhileShut();
            return inner(f)->pMethods->xSync(inner(f), flags);
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return inner(f)->pMethods->xFileSize(inner(f), size);
        };
        methods.xLock = [](sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); };
        methods.xUnlock = [](sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        };
        methods.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
        };
        sqlite3_vfs_register(&vfs, 1);
    }
    ~StalledDisk() {
        letGo(); // nothing may stay stuck once the test is over
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }
    StalledDisk(const StalledDisk&) = delete;
    StalledDisk& operator=(const StalledDisk&) = delete;

    // From now on every sync waits until letGo().
    void shut() {
        std::lock_guard<std::mutex> lock(mutex);
        isShut = true;
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(mutex);
        isShut = false;
        changed.notify_all();
    }
    // Waits until a sync is stuck on the shut disk.
    void waitForAStuckSync() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stuck > 0; });
    }
    int journalsOpened() {
        std::lock_guard<std::mutex> lock(mutex);
        return journals;
    }

private:
    struct File {
        sqlite3_file base;
        StalledDisk* disk;
        // the real file layer's file follows
    };
    static sqlite3_file* inner(sqlite3_file* f) {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    }
    static sqlite3_vfs* realOf(sqlite3_vfs* self) { return static_cast<StalledDisk*>(self->pAppData)->real; }
    static int openFile(sqlite3_vfs* self, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* disk = static_cast<StalledDisk*>(self->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        file->disk = disk;
        file->base.pMethods = nullptr;
        const int code = disk->real->xOpen(disk->real, name, inner(f), flags, outFlags);
        if (code == SQLITE_OK) {
            file->base.pMethods = &disk->methods;
            if (flags & SQLITE_OPEN_MAIN_JOURNAL) {
                std::lock_guard<std::mutex> lock(disk->mutex);
                ++disk->journals;
            }
        }
        return code;
    }
    void waitWhileShut() {
        std::unique_lock<std::mutex> lock(mutex);
        ++stuck;
        changed.notify_all();
        changed.wait(lock, [&] { return !isShut; });
        --stuck;
    }

    sqlite3_vfs* real = nullptr;  // the file layer this one passes everything to
    sqlite3_vfs vfs{};            // this one, registered as the default
    sqlite3_io_methods methods{}; // its files' methods
    std::mutex mutex;             // guards the members below
    std::condition_variable changed;
    bool isShut = false; // syncs wait
    int stuck = 0;       // syncs waiting now
    int journals = 0;    // rollback journals opened
};

} // namespace servicestest
