/*
 * Checks a sprite's size, texture coordinates and drawn quad for a real picture, a missing one and
 * none at all. Pictures are written into the test's asset folder before a sprite asks for them,
 * and the drawn result is read back from the frame's commands. A missing file and an empty sprite
 * must behave differently: the first draws a placeholder, the second emits no command.
 */
#include "tests/engine/widgets/WidgetFixture.h"

#include "engine/render/TextureCache.h"
#include "engine/widgets/Sprite.h"

using namespace engine;

namespace {

class SpriteTest : public WidgetFixture {};

TEST_F(SpriteTest, TakesThePictureSizeAndDrawsOneTintedQuadOverItsBox) {
    writePicture("box.png", 40, 30);
    Sprite* s = Sprite::create("box.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    EXPECT_TRUE(s->hasPicture());
    EXPECT_EQ(s->getTextureName(), "box.png");
    EXPECT_EQ(director.getTextureCache().info(s->getTexture()).path, (root / "box.png").string());

    s->setPosition(100, 100);
    s->setColor(Color3B(255, 0, 0));
    s->setOpacity(128);
    scene->addChild(s);
    auto commands = commandsOf(s);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].type, DrawCommandType::Triangles);
    EXPECT_EQ(commands[0].texture, s->getTexture());
    auto vertices = verticesOf(commands[0]);
    ASSERT_EQ(vertices.size(), 6u);
    // Centred on its position by the default anchor.
    EXPECT_EQ(bounds(vertices), Rect(80, 85, 40, 30));
    for (const auto& v : vertices) {
        // The opacity arrives as the alpha of every vertex, beside the unchanged colour.
        EXPECT_EQ(v.color, Color4B(255, 0, 0, 128));
    }
}

TEST_F(SpriteTest, MissingPictureWarnsOnceAndStillDrawsAPlaceholderOfTheCacheSize) {
    // The capture has to be alive before the first create, or the warning would be missed.
    WidgetLogCapture log;
    Sprite* a = Sprite::create("nowhere.png");
    Sprite* b = Sprite::create("nowhere.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two sprites ask for the same missing name, yet only one log line may mention it.
    EXPECT_EQ(log.count("nowhere.png"), 1u);
    EXPECT_FALSE(a->hasPicture());
    const float side = TextureCache::kMissingPictureSize;
    EXPECT_EQ(a->getContentSize(), Size(side, side));

    // Something that is not a picture reads as missing too.
    writeAsset("text.png", "not a picture at all");
    Sprite* c = Sprite::create("text.png");
    EXPECT_FALSE(c->hasPicture());
    EXPECT_EQ(c->getContentSize(), Size(side, side));

    scene->addChild(a);
    auto commands = commandsOf(a);
    ASSERT_EQ(commands.size(), 1u);
    // The placeholder has a texture of its own, so the command is drawn like that of any other
    // sprite.
    EXPECT_NE(commands[0].texture, 0u);
    EXPECT_EQ(commands[0].vertexCount, 6u);
}

TEST_F(SpriteTest, TextureRectFlipsAndPictureSwapsKeepTheNode) {
    writePicture("strip.png", 40, 30);
    writePicture("wide.png", 80, 10);
    Sprite* s = Sprite::create("strip.png");
    s->setTextureRect(Rect(10, 0, 20, 30));
    EXPECT_EQ(s->getContentSize(), Size(20, 30));
    Rect uv = s->getTextureCoords();
    // The region starts at pixel 10 and ends at 30 of 40, giving 0.25 and 0.75.
    EXPECT_FLOAT_EQ(uv.getMinX(), 0.25f);
    EXPECT_FLOAT_EQ(uv.getMaxX(), 0.75f);

    s->setFlipX(true);
    uv = s->getTextureCoords();
    // A flip is expressed by swapping the ends, so the minimum is larger than the maximum here.
    // Code that reads these coordinates must not assume a positive width.
    EXPECT_FLOAT_EQ(uv.getMinX(), 0.75f);
    EXPECT_FLOAT_EQ(uv.getMaxX(), 0.25f);
    EXPECT_FLOAT_EQ(uv.getMinY(), 0.0f);

    // The quad's lower-left corner shows the flipped region's far side, at the picture's bottom.
    scene->addChild(s);
    auto vertices = verticesOf(commandsOf(s).at(0));
    // This relies on the first vertex being the quad's lower-left corner.
    EXPECT_FLOAT_EQ(vertices[0].texCoord.x, 0.75f);
    EXPECT_FLOAT_EQ(vertices[0].texCoord.y, 1.0f);

    s->setTexture("wide.png");
    EXPECT_EQ(s->getParent(), scene);
    EXPECT_EQ(s->getTextureName(), "wide.png");
    EXPECT_EQ(s->getContentSize(), Size(80, 10));
    // The new picture resets the region to its whole area. The old one, 30 high, would not fit a
    // picture of height 10.
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 80, 10));
}

TEST_F(SpriteTest, EmptySpriteDrawsNothing) {
    Sprite* s = Sprite::create();
    scene->addChild(s);
    EXPECT_TRUE(commandsOf(s).empty());
    EXPECT_EQ(s->getContentSize(), Size());
}

} // namespace
