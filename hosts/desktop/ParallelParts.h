#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs one job in several parts at once, part 0 on the calling thread and each other part on a
// thread of its own, and returns when every part is done. The threads are made once and sleep
// between jobs; a job's parts must not depend on one another.
class ParallelParts {
public:
    // `parts` of at least 1; with 1, jobs run on the caller alone.
    explicit ParallelParts(int parts);
    ~ParallelParts();
    ParallelParts(const ParallelParts&) = delete;
    ParallelParts& operator=(const ParallelParts&) = delete;

    int parts() const { return count; }
    // Calls job(0) ... job(parts - 1), at the same time, and waits for all of them.
    void run(const std::function<void(int part)>& job);

private:
    void serve(int part);

    int count;                                     // parts of every job
    std::vector<std::thread> threads;              // parts 1 to count - 1
    std::mutex mutex;                              // guards everything below
    std::condition_variable started;               // a job is there, or the threads are to stop
    std::condition_variable finished;              // the last part of a job is done
    const std::function<void(int)>* job = nullptr; // the job running
    uint64_t jobNumber = 0;                        // counts jobs, so a thread runs each once
    int partsRunning = 0;                          // parts of the job not yet done (but part 0)
    bool stopping = false;                         // the threads are to end
};
