// Decoding pictures ahead on the loader's threads, with a stand-in decoder the test controls.
#include "hosts/desktop/PictureLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>

namespace {

// A decoded picture whose width is the length of the file's name.
PictureLoader::Picture named(const std::string& path) {
    PictureLoader::Picture picture;
    picture.image = PixelImage::blank(static_cast<int>(path.size()), 1);
    return picture;
}

TEST(PictureLoader, ASlowPictureHoldsUpOnlyWhatWaitsForIt) {
    std::promise<void> slowStarted, releaseSlow;
    std::shared_future<void> release = releaseSlow.get_future().share();
    std::thread::id decodedOn;
    PictureLoader loader(1);
    auto decode = [&](const std::string& path) {
        return [&, path] {
            if (path == "slow.png") {
                slowStarted.set_value();
                release.wait();
            } else {
                decodedOn = std::this_thread::get_id();
            }
            return named(path);
        };
    };
    loader.request(1, "slow.png", decode("slow.png"));
    slowStarted.get_future().wait(); // the one worker is on it
    EXPECT_TRUE(loader.isLoading(1));

    // A picture queued behind it that a frame needs now is decoded by the frame's own thread.
    loader.request(2, "needed-now.png", decode("needed-now.png"));
    EXPECT_TRUE(loader.isLoading(2));
    PictureLoader::Result now;
    ASSERT_TRUE(loader.take(2, now));
    EXPECT_EQ(decodedOn, std::this_thread::get_id());
    EXPECT_EQ(now.path, "needed-now.png");
    EXPECT_EQ(now.picture.image.width, 14);
    EXPECT_FALSE(loader.isLoading(2));

    // The slow one is waited for once it is needed, and then nothing is left to collect.
    releaseSlow.set_value();
    PictureLoader::Result slow;
    ASSERT_TRUE(loader.take(1, slow));
    EXPECT_EQ(slow.path, "slow.png");
    EXPECT_FALSE(loader.isLoading(1));
    EXPECT_TRUE(loader.takeFinished().empty());
    PictureLoader::Result none;
    EXPECT_FALSE(loader.take(3, none));
}

TEST(PictureLoader, HandsOverWhatItFinishedInTheBackground) {
    std::promise<void> bothDone;
    int decoded = 0;
    std::mutex counting;
    PictureLoader loader(2);
    auto decode = [&](const std::string& path) {
        return [&, path] {
            std::lock_guard<std::mutex> lock(counting);
            if (++decoded == 2) {
                bothDone.set_value();
            }
            return named(path);
        };
    };
    loader.request(7, "a.png", decode("a.png"));
    loader.request(8, "bb.png", decode("bb.png"));
    bothDone.get_future().wait();
    // The workers push their results just after decoding: collect until both are in.
    std::vector<PictureLoader::Result> results;
    while (results.size() < 2) {
        for (PictureLoader::Result& r : loader.takeFinished()) {
            results.push_back(std::move(r));
        }
        std::this_thread::yield();
    }
    std::sort(results.begin(), results.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_EQ(results[0].path, "a.png");
    EXPECT_EQ(results[1].picture.image.width, 6);
}

} // namespace
