#include "engine/services/ProfileWriter.h"

#include <algorithm>

namespace engine {

void ProfileWriter::Changes::mergeNewer(Changes&& newer) {
    for (auto& [key, value] : newer.values) {
        values[key] = std::move(value);
    }
    creditRows.insert(newer.creditRows.begin(), newer.creditRows.end());
    writes = std::max(writes, newer.writes);
}

ProfileWriter::ProfileWriter(Commit commitFunction, Look lookFunction)
    : commit(std::move(commitFunction)), look(std::move(lookFunction)) {
    thread = std::thread(&ProfileWriter::run, this);
}

ProfileWriter::~ProfileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

uint64_t ProfileWriter::hand(Changes changes) {
    std::lock_guard<std::mutex> lock(mutex);
    if (queued) {
        queued->mergeNewer(std::move(changes));
    } else {
        queued = std::move(changes);
    }
    held = false;
    wake.notify_one();
    return ++asked;
}

uint64_t ProfileWriter::retry() {
    std::lock_guard<std::mutex> lock(mutex);
    if (queued && held) {
        held = false;
        wake.notify_one();
        return ++asked;
    }
    if (committing) {
        // The commit under way may fail too: then it is tried again at once. Either way a round
        // follows it, so that the ticket is done.
        retryAsked = true;
        wake.notify_one();
        return ++asked;
    }
    return asked;
}

uint64_t ProfileWriter::askLook() {
    std::lock_guard<std::mutex> lock(mutex);
    lookAsked = true;
    wake.notify_one();
    return ++asked;
}

void ProfileWriter::waitFor(uint64_t ticket) {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return done >= ticket; });
}

uint64_t ProfileWriter::lastTicket() {
    std::lock_guard<std::mutex> lock(mutex);
    return asked;
}

void ProfileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || (queued && !held) || lookAsked || retryAsked; });
        const bool last = stopping;
        // The last round tries even changes that failed before: nothing tries them after it.
        const bool doCommit = queued.has_value() && (!held || last);
        const bool doLook = lookAsked && !last;
        // Everything asked for until now is covered by this round: what is queued is taken whole.
        const uint64_t taking = asked;
        lookAsked = false;
        retryAsked = false;
        Changes work;
        if (doCommit) {
            work = std::move(*queued);
            queued.reset();
            held = false;
            committing = true;
        }
        lock.unlock();
        const bool saved = doCommit ? commit(work) : true;
        if (doLook) {
            look();
        }
        lock.lock();
        if (!saved) {
            // Kept for the next try. Changes handed over meanwhile are newer and get a try of their
            // own at once, as do changes asked to be tried again meanwhile; otherwise the failed
            // ones wait to be asked again.
            const bool newer = queued.has_value();
            if (newer) {
                work.mergeNewer(std::move(*queued));
            }
            queued = std::move(work);
            held = !newer && !retryAsked;
        }
        committing = false;
        done = taking;
        finished.notify_all();
        if (last) {
            return;
        }
    }
}

} // namespace engine
