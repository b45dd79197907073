#include "engine/text/TextLayoutCache.h"

#include <gtest/gtest.h>

namespace {

engine::TextLayout layoutOfWidth(float width) {
    engine::TextLayout layout;
    layout.contentSize.width = width;
    return layout;
}

TEST(TextLayoutCacheTest, KeepsTheMostRecentlyUsedWithinCapacity) {
    engine::TextLayoutCache cache(2);
    cache.insert("a", layoutOfWidth(1));
    cache.insert("b", layoutOfWidth(2));
    ASSERT_NE(cache.find("a"), nullptr); // "a" is now the most recent, so "b" goes first
    cache.insert("c", layoutOfWidth(3));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find("b"), nullptr);
    ASSERT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(cache.find("a")->contentSize.width, 1);
    EXPECT_EQ(cache.find("c")->contentSize.width, 3);
    // Storing under a known key replaces, it does not duplicate.
    cache.insert("c", layoutOfWidth(4));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find("c")->contentSize.width, 4);

    engine::TextLayoutCache none(0);
    none.insert("a", layoutOfWidth(1));
    EXPECT_EQ(none.find("a"), nullptr);
}

} // namespace
