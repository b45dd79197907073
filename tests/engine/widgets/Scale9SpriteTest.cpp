/*
 * Checks how a nine-piece sprite cuts its picture and stretches the pieces over a box of another
 * size. Most checks read pieces() without drawing, in the sprite's own space from the bottom left;
 * two tests also draw a frame to see that all pieces leave in a single command. The piece count is
 * not fixed, since pieces without area are left out.
 */
#include "tests/engine/widgets/WidgetFixture.h"

#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {

class Scale9SpriteTest : public WidgetFixture {
protected:
    // The pieces as boxes, row by row from the bottom left.
    static std::vector<Rect> boxes(const Scale9Sprite* s) {
        std::vector<Rect> out;
        for (const auto& piece : s->pieces()) out.push_back(piece.box);
        return out;
    }
};

TEST_F(Scale9SpriteTest, NinePiecesCoverThePreferredSizeWithCornersAtTheirPixelSize) {
    writePicture("frame.png", 30, 30);
    Scale9Sprite* frame = Scale9Sprite::create("frame.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), Size(30, 30));
    // Without given insets the middle third of the picture is the stretched part: 30 / 3 = 10 on
    // each axis.
    EXPECT_EQ(frame->getCapInsets(), Rect(10, 10, 10, 10));

    frame->setPreferredSize(Size(100, 50));
    EXPECT_EQ(frame->getContentSize(), Size(100, 50));
    // The corners keep their 10 pixels, so the middle column gets 100 - 20 = 80 and the middle row
    // 50 - 20 = 30.
    EXPECT_EQ(boxes(frame), (std::vector<Rect>{
                                {0, 0, 10, 10}, {10, 0, 80, 10}, {90, 0, 10, 10},
                                {0, 10, 10, 30}, {10, 10, 80, 30}, {90, 10, 10, 30},
                                {0, 40, 10, 10}, {10, 40, 80, 10}, {90, 40, 10, 10},
                            }));
    // The bottom-left piece shows the picture's bottom-left third (v runs down the picture).
    Rect uv = frame->pieces()[0].uv;
    EXPECT_NEAR(uv.getMinX(), 0, 1e-6);
    EXPECT_NEAR(uv.getMaxX(), 1.0 / 3, 1e-6);
    EXPECT_NEAR(uv.getMinY(), 2.0 / 3, 1e-6);
    EXPECT_NEAR(uv.getMaxY(), 1, 1e-6);

    frame->setPosition(200, 100);
    scene->addChild(frame);
    auto commands = commandsOf(frame);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].texture, frame->getTexture());
    auto vertices = verticesOf(commands[0]);
    // Each piece is a quad of two triangles, hence six vertices.
    EXPECT_EQ(vertices.size(), 9u * 6u);
    EXPECT_EQ(bounds(vertices), Rect(150, 75, 100, 50));
}

TEST_F(Scale9SpriteTest, CornersShrinkWhenTheBoxIsSmallerAndInsetsStayInsideThePicture) {
    writePicture("frame.png", 30, 30);
    Scale9Sprite* frame = Scale9Sprite::create("frame.png");
    frame->setContentSize(Size(10, 40));
    // A width of 10 cannot hold two corners of 10, so each shrinks to 5 and the middle column
    // vanishes, leaving six pieces. The height of 40 still has room: 10 + 20 + 10.
    EXPECT_EQ(boxes(frame), (std::vector<Rect>{
                                {0, 0, 5, 10}, {5, 0, 5, 10},
                                {0, 10, 5, 20}, {5, 10, 5, 20},
                                {0, 30, 5, 10}, {5, 30, 5, 10},
                            }));

    writePicture("edit_text_box.png", 10, 20);
    Scale9Sprite* custom = Scale9Sprite::create("edit_text_box.png", Rect(4, 6, 2, 2));
    EXPECT_EQ(custom->getCapInsets(), Rect(4, 6, 2, 2));
    // The rectangle is cut to the 10 x 20 picture: x from -5 to 35 becomes 0 to 10, and y from 15
    // to 55 becomes 15 to 20.
    custom->setCapInsets(Rect(-5, 15, 40, 40));
    EXPECT_EQ(custom->getCapInsets(), Rect(0, 15, 10, 5));
}

TEST_F(Scale9SpriteTest, MissingPictureStillFillsItsBox) {
    Scale9Sprite* frame = Scale9Sprite::create("nowhere.png");
    ASSERT_NE(frame, nullptr);
    frame->setPreferredSize(Size(200, 80));
    EXPECT_EQ(frame->pieces().size(), 9u);
    scene->addChild(frame);
    EXPECT_EQ(commandsOf(frame).size(), 1u);
}

} // namespace
