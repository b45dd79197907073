// Jobs split into parts that run at once, as the software renderer draws a frame's bands.
#include "hosts/desktop/ParallelParts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ParallelParts, EveryPartOfEveryJobRunsOnceBeforeTheJobReturns) {
    for (int parts : {1, 2, 4}) {
        ParallelParts pool(parts);
        ASSERT_EQ(pool.parts(), parts);
        std::vector<int> runs(static_cast<size_t>(parts), 0); // each part writes its own slot only
        std::vector<std::thread::id> threads(static_cast<size_t>(parts));
        for (int job = 0; job < 500; ++job) {
            pool.run([&](int part) {
                ++runs[static_cast<size_t>(part)];
                threads[static_cast<size_t>(part)] = std::this_thread::get_id();
            });
            // Back on the caller: every part of this job is done, none of the next has begun.
            for (int part = 0; part < parts; ++part) {
                ASSERT_EQ(runs[static_cast<size_t>(part)], job + 1) << parts << " parts, part " << part;
            }
        }
        EXPECT_EQ(threads[0], std::this_thread::get_id()); // part 0 runs on the caller
        for (int part = 1; part < parts; ++part) {
            EXPECT_NE(threads[static_cast<size_t>(part)], std::this_thread::get_id());
        }
    }
}

} // namespace
