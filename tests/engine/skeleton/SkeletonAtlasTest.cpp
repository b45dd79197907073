/*
 * Parses small atlas texts held in memory and checks the pages, regions and texture coordinates
 * that come out, and the reasons given for refusing bad text. A region is looked up by name and
 * then handed back to the atlas, which supplies the page's name or turns the region's pixels into
 * fractions of the page size. Sizes in the text describe the upright picture while page rectangles
 * describe the area as stored, so a turned region swaps width and height between the two. The
 * tests share no state; each builds its own atlas.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include "tests/engine/skeleton/SkeletonFixture.h"

#include <gtest/gtest.h>

#include <string>

using engine::SkeletonAtlas;

namespace {

TEST(SkeletonAtlasTest, ReadsPagesAndRegions) {
    // The text mixes the forms the parser has to accept: a blank line before the first page, LF
    // and CRLF line ends, a blank line between two pages, and a region placed by one bounds line
    // instead of xy and size. A carriage return left on the name would make the lookup of
    // "stripped" fail.
    const char* text = "\n"
                       "first.png\n"
                       "size: 64,32\n"
                       "format: RGBA8888\n"
                       "filter: Linear,Linear\n"
                       "repeat: none\n"
                       "plain\n"
                       "  rotate: false\n"
                       "  xy: 2, 4\n"
                       "  size: 10, 6\n"
                       "  orig: 10, 6\n"
                       "  offset: 0, 0\n"
                       "  index: -1\n"
                       "stripped\r\n"
                       "  rotate: true\r\n"
                       "  xy: 20, 0\r\n"
                       "  size: 8, 5\r\n"
                       "  orig: 12, 9\r\n"
                       "  offset: 1, 3\r\n"
                       "  index: 2\r\n"
                       "\n"
                       "second.png\n"
                       "size: 16,16\n"
                       "other\n"
                       "  bounds: 0, 8, 4, 4\n";
    SkeletonAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.parse(text, &error)) << error;
    ASSERT_EQ(atlas.pages().size(), 2u);
    EXPECT_EQ(atlas.pages()[0].name, "first.png");
    EXPECT_EQ(atlas.pages()[0].size, engine::Size(64, 32));
    EXPECT_EQ(atlas.pages()[1].name, "second.png");
    ASSERT_EQ(atlas.regions().size(), 3u);

    const SkeletonAtlas::Region* plain = atlas.findRegion("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->page, 0u);
    EXPECT_EQ(plain->pageRect(), engine::Rect(2, 4, 10, 6));

    const SkeletonAtlas::Region* stripped = atlas.findRegion("stripped");
    ASSERT_NE(stripped, nullptr);
    EXPECT_TRUE(stripped->rotated);
    EXPECT_EQ(stripped->pageRect(), engine::Rect(20, 0, 5, 8)); // stored turned: 5 wide, 8 tall
    EXPECT_EQ(stripped->originalWidth, 12);
    EXPECT_EQ(stripped->originalHeight, 9);
    EXPECT_EQ(stripped->offsetX, 1);
    EXPECT_EQ(stripped->offsetY, 3);
    EXPECT_EQ(stripped->index, 2);

    const SkeletonAtlas::Region* other = atlas.findRegion("other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(atlas.pageOf(*other).name, "second.png");
    EXPECT_EQ(other->pageRect(), engine::Rect(0, 8, 4, 4));
    EXPECT_EQ(other->originalWidth, 4); // no orig line: the packed size
    EXPECT_EQ(atlas.findRegion("missing"), nullptr);
}

TEST(SkeletonAtlasTest, TextureCoordinatesFollowTheUprightPicture) {
    SkeletonAtlas atlas;
    ASSERT_TRUE(atlas.parse(skeletontest::kAtlas));
    // The corners run bottom-left, bottom-right, top-right, top-left. The second coordinate grows
    // downwards from the page's top edge, so the bottom of "head" lies at 20 / 64 and its top at
    // 0.
    engine::Vec2 uv[4];
    // "head" is stored upright at (40, 0) 20×20 on a 128×64 page.
    atlas.textureCoordinates(*atlas.findRegion("head"), uv);
    EXPECT_FLOAT_EQ(uv[0].x, 40 / 128.0f); // bottom-left
    EXPECT_FLOAT_EQ(uv[0].y, 20 / 64.0f);
    EXPECT_FLOAT_EQ(uv[2].x, 60 / 128.0f); // top-right
    EXPECT_FLOAT_EQ(uv[2].y, 0);
    // "arm" (10×4) is stored turned counter-clockwise: it covers x 80..84, y 0..10 of the page,
    // the picture's top edge running down the left side.
    atlas.textureCoordinates(*atlas.findRegion("arm"), uv);
    const engine::Vec2 expected[4] = {{84 / 128.0f, 10 / 64.0f},  // bottom-left → page bottom-right
                                      {84 / 128.0f, 0},           // bottom-right → page top-right
                                      {80 / 128.0f, 0},           // top-right → page top-left
                                      {80 / 128.0f, 10 / 64.0f}}; // top-left → page bottom-left
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(uv[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(uv[i].y, expected[i].y) << i;
    }
}

TEST(SkeletonAtlasTest, RefusesTextThatIsNotAnAtlas) {
    // A valid page header lets the region cases get as far as their region lines. On this 32×32
    // page, x 30 plus width 4 reaches 34. The turned 6×2 region stands 6 tall, so y 28 reaches 34
    // as well, where unturned it would end at 30.
    const std::string page = "p.png\nsize: 32,32\n";
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "no atlas page"},
        {"\n\n  \n", "no atlas page"},
        {"size: 32,32\n", "expected a page file name"},
        {"p.png\nformat: RGBA8888\nregion\n  xy: 0, 0\n  size: 1, 1\n", "has no size"},
        {"p.png\n", "has no size"},
        {"p.png\nsize: 0,32\n", "bad page size"},
        {"p.png\nsize: 32\n", "bad page size"},
        {"p.png\nsize: 32,32,1\n", "bad page size"},
        {page + "r\n  size: 4, 4\n", "needs a position and a size"},
        {page + "r\n  xy: 0, 0\n", "needs a position and a size"},
        {page + "r\n  xy: 30, 0\n  size: 4, 4\n", "outside its page"},
        {page + "r\n  rotate: true\n  xy: 0, 28\n  size: 6, 2\n", "outside its page"}, // fits only unturned
        {page + "r\n  xy: -1, 0\n  size: 4, 4\n", "negative"},
        {page + "r\n  xy: 0, 0\n  size: 4, x\n", "bad value for 'size'"},
        {page + "r\n  xy: 0, 0\n  size: 4, 4\n  rotate: maybe\n", "bad value for 'rotate'"},
        {page + "r\n  xy: 99999999999, 0\n  size: 4, 4\n", "bad value for 'xy'"},
        {page + "r\n  xy: 0,\n  size: 4, 4\n", "bad value for 'xy'"},
    };
    for (const auto& c : cases) {
        SkeletonAtlas atlas;
        // Starting from a successful parse gives the refused text something to damage; an empty
        // atlas could not show that pages were lost or half replaced.
        ASSERT_TRUE(atlas.parse("keep.png\nsize: 8,8\n"));
        std::string error;
        EXPECT_FALSE(atlas.parse(c.text, &error)) << c.text;
        // The reason is a fragment searched for inside the message, so the words around it may
        // change without breaking the case.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " → " << error;
        // A refused text leaves the atlas as it was.
        ASSERT_EQ(atlas.pages().size(), 1u);
        EXPECT_EQ(atlas.pages()[0].name, "keep.png");
    }
}

} // namespace
