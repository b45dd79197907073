#pragma once

#include "engine/services/KeyValueStore.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

// Saves a profile's changes on a thread of its own, so the frame that made them never waits for
// the disk.
//
// Lifecycle: made by the store that holds the profile once its file is open and checked. From then
// on only this thread uses the store's database connection, until the writer is destroyed: the
// destructor tries once more whatever it still holds (changes handed over, or kept after a failed
// commit), then joins the thread.
//
// Hand-offs: the store hands over copies of the values it changed since its last hand-over, taken
// while it holds its own mutex at the end of a frame or at a flush, so they arrive in the order
// they were taken. Changes handed over while a commit runs are merged into one (later values win,
// credit rows add up), so every commit writes the profile as it stood at one of those moments,
// never a mix of two. Changes whose commit failed are kept, under anything newer, until the next
// hand-over or retry(). The commit and look functions run on this thread only and with none of the
// writer's own locks held, so they may take the store's mutex: the store takes its mutex before the
// writer's, never after.
class ProfileWriter {
public:
    // One commit's worth of work.
    struct Changes {
        std::map<std::string, KeyValueStore::Value> values; // every key to write, with its value
        std::map<long long, int> creditRows;                 // credit rows (id, delta) counted in the values, deleted by the same commit
        uint64_t writes = 0;                                 // the store's count of writes these changes include

        // Takes in changes taken later: their values win.
        void mergeNewer(Changes&& newer);
        bool empty() const { return values.empty() && creditRows.empty(); }
    };
    // Writes the changes in one transaction; true when they are saved.
    using Commit = std::function<bool(const Changes&)>;
    // Looks for what other processes left in the file (credits).
    using Look = std::function<void()>;

    ProfileWriter(Commit commit, Look look);
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;

    // Each call below asks for work and returns at once, with a ticket for waitFor().
    uint64_t hand(Changes changes);
    // Tries the changes of a failed commit again; with none, only a ticket for the work asked so far.
    uint64_t retry();
    // Runs the look function at the next free moment.
    uint64_t askLook();

    // Waits until the work asked for up to `ticket` is done: commits tried (saved or not), looks made.
    void waitFor(uint64_t ticket);
    // The ticket of the latest work asked for.
    uint64_t lastTicket();

private:
    void run();

    Commit commit;                     // runs on the thread, no lock held
    Look look;                         // runs on the thread, no lock held
    std::mutex mutex;                  // guards every member below but the thread
    std::condition_variable wake;      // work was asked for, or the writer is stopping
    std::condition_variable finished;  // `done` moved on
    std::optional<Changes> queued;     // changes not yet tried, or kept after a failed commit
    bool held = false;                 // `queued` failed its last commit and waits for a hand-over or retry
    bool committing = false;           // a commit is under way
    bool retryAsked = false;           // retry() came while it was: should it fail, it is tried again at once;
                                       // either way the next round starts at once
    bool lookAsked = false;            // the look function is to run
    bool stopping = false;             // the destructor runs: one last try, then the thread ends
    uint64_t asked = 0;                // the latest ticket given
    uint64_t done = 0;                 // every ticket up to this one is done
    std::thread thread;                // started last, once everything above is set
};

} // namespace engine
