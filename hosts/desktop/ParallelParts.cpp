/*
 * Shares a job between waiting threads and the caller. run() posts the job under the mutex and
 * wakes the threads, serve() runs its part once for each new job number, and the last thread done
 * wakes run(). There is room for one job, so calls to run() must not overlap.
 */
#include "hosts/desktop/ParallelParts.h"

#include <algorithm>

ParallelParts::ParallelParts(int parts) : count(std::max(1, parts)) {
    for (int part = 1; part < count; ++part) {
        threads.emplace_back([this, part] { serve(part); });
    }
}

ParallelParts::~ParallelParts() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    started.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void ParallelParts::run(const std::function<void(int part)>& work) {
    if (count == 1) {
        work(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        job = &work;
        ++jobNumber;
        partsRunning = count - 1;
    }
    started.notify_all();
    work(0);
    std::unique_lock<std::mutex> lock(mutex);
    // The threads use a pointer to the caller's function, so run() must not return before they are
    // done with it.
    finished.wait(lock, [this] { return partsRunning == 0; });
    job = nullptr;
}

void ParallelParts::serve(int part) {
    uint64_t done = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        started.wait(lock, [&] { return stopping || jobNumber != done; });
        if (stopping) {
            return;
        }
        done = jobNumber;
        const std::function<void(int)>* work = job;
        // Unlocked while working, or the parts would run one after another.
        lock.unlock();
        (*work)(part);
        lock.lock();
        if (--partsRunning == 0) {
            finished.notify_one();
        }
    }
}
