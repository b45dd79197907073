#include "game/battle/BattleLayout.h"
#include "game/battle/WallDamageLabel.h"
#include "tests/battle/CombatFixture.h"

#include "engine/widgets/Label.h"
#include "game/battle/Wall.h"
#include "game/shell/CustomProgressTimer.h"

namespace {

class WallTest : public CombatFixture {
protected:
    // The wall as the battle places it.
    Wall* addWall(int repairLevel) {
        setInt("defence_upgrade_level_2", repairLevel);
        Wall* wall = Wall::create();
        wall->setContentSize(engine::Size(0.02f * visible().width, visible().height));
        wall->initWall();
        wall->setPosition(0.15f * visible().width, 0.5f * visible().height);
        screen->addChild(wall);
        return wall;
    }
};

TEST_F(WallTest, HealthByRepairLevel) {
    const std::pair<int, int> cases[] = {{1, 1000}, {2, 1200}, {3, 1400}, {4, 1600},
                                         {5, 1800}, {0, 1800}, {6, 1800}};
    for (const auto& [level, health] : cases) {
        SCOPED_TRACE(level);
        Wall* wall = addWall(level);
        EXPECT_EQ(wall->getMaxHealth(), health);
        EXPECT_EQ(wall->getHealth(), health);
        EXPECT_EQ(wall->getHealthLabel()->getString(), "100%");
    }
}

TEST_F(WallTest, PercentageIsTruncatedAndHealthStopsAtZero) {
    Wall* wall = addWall(3);
    EXPECT_EQ(wall->decreaseHealth(50), 1350);
    EXPECT_EQ(wall->getHealthLabel()->getString(), "96%");
    EXPECT_FLOAT_EQ(wall->getHealthBar()->getPercentage(), 96);
    EXPECT_EQ(wall->decreaseHealth(1349), 1);
    EXPECT_EQ(wall->getHealthLabel()->getString(), "0%");
    EXPECT_EQ(wall->decreaseHealth(25), 0);
    EXPECT_EQ(wall->decreaseHealth(25), 0);
    wall->resetWallHealth();
    EXPECT_EQ(wall->getHealth(), 1400);
    EXPECT_EQ(wall->getHealthLabel()->getString(), "100%");
    EXPECT_FLOAT_EQ(wall->getHealthBar()->getPercentage(), 100);
}

TEST_F(WallTest, AHitDuringTheFlashDoesNotRestartIt) {
    Wall* wall = addWall(1);
    wall->decreaseHealth(25);
    EXPECT_TRUE(wall->isFlashing());
    step(18); // 0.3 s: the overlay is at its brightest
    EXPECT_NEAR(wall->getFlashOverlay()->getOpacity(), 125, 1);
    wall->decreaseHealth(25);
    EXPECT_EQ(wall->getHealth(), 950);
    step(19); // the first flash ends 0.6 s after it began
    EXPECT_EQ(wall->getFlashOverlay()->getOpacity(), 0);
    EXPECT_FALSE(wall->isFlashing());
    wall->decreaseHealth(25);
    EXPECT_TRUE(wall->isFlashing());
}

TEST_F(WallTest, HitRectangleIsThePictureInTheWallsSpaceAndInTheBattleLayers) {
    Wall* wall = addWall(1);
    const float w = visible().width, h = visible().height;
    const engine::Rect own = wall->getWallRect();
    const float pictureWidth = 96 * h / 768; // wall.png is 96 x 768, scaled to the full height
    EXPECT_NEAR(own.getMinX(), -0.4f * 96, 0.01f);
    EXPECT_NEAR(own.size.width, pictureWidth, 0.01f);
    EXPECT_NEAR(own.getMinY(), 0, 0.01f);
    EXPECT_NEAR(own.size.height, h, 0.01f);
    // The wall node's box starts at 0.14 w, so the picture in the layer is that far to the right.
    const engine::Rect layer = wall->getWallRectInParent();
    EXPECT_NEAR(layer.getMinX(), 0.14f * w - 0.4f * 96, 0.01f);
    EXPECT_NEAR(layer.size.width, pictureWidth, 0.01f);
    // Where cannon balls and wizard balls come to rest, in the layer.
    const float wallX = 0.15f * w;
    EXPECT_TRUE(layer.containsPoint(engine::Vec2(wallX - 28, 0.5f * h)));
    EXPECT_TRUE(layer.intersectsRect(engine::Rect(0.9f * wallX - 36 - 18, 0.5f * h, 36, 36)));
}

TEST_F(WallTest, DamageLabelRisesFadesAndRemovesItself) {
    WallDamageLabel::show(engine::Vec2(200, 300), screen, 25);
    ASSERT_EQ(screen->getChildrenCount(), 1u);
    auto* label = dynamic_cast<engine::Label*>(screen->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "-25");
    EXPECT_EQ(label->getZOrder(), 200);
    EXPECT_EQ(label->getColor(), engine::Color3B(255, 128, 108));
    step(30);
    EXPECT_NEAR(label->getPositionY(), 300 + 0.05f * visible().height, 0.01f);
    step(24);
    EXPECT_EQ(screen->getChildrenCount(), 1u) << "still fading";
    step(4);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

// A blow high on the wall (the top lane's) would carry its number onto the wall's badge and the
// counters: it rises to below the HUD's band instead, and one low on the wall starts where it was.
TEST_F(WallTest, DamageLabelEndsItsRiseBelowTheHudBand) {
    const float h = visible().height;
    WallDamageLabel::show(engine::Vec2(200, 0.97f * h), screen, 25);
    auto* label = dynamic_cast<engine::Label*>(screen->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    step(30);
    EXPECT_LE(label->boundingBox().getMaxY(), BattleLayout::kHudBandBottom * h + 0.5f);
    EXPECT_GT(label->boundingBox().getMaxY(), 0.8f * h) << "lowered only as far as it must";
}

} // namespace
