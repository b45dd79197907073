/*
 * Checks how enemy projectiles hurt the wall and the archer, from the launch to the hit and on to
 * a lost battle. Tests of the hit rules put projectiles straight onto a target with addProjectile,
 * so the next frame resolves them. Tests of the launch pin a unit, fire from it and step until the
 * list of that kind is empty. A Croctus bolt carries a tag that says whether it can hit the wall
 * or the archer, while the other kinds are placed without one.
 */
#include "tests/battle/CombatBattleFixture.h"

#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/ProjectileKinds.h"
#include "game/shell/CustomProgressTimer.h"

using engine::Vec2;

namespace {

class EnemyProjectilesTest : public CombatBattleFixture {
protected:
    // Takes a zero-based row: the script's lane 3 is row 2, which at a height of 640 gives 192.
    float rowY(int row) {
        return static_cast<float>(0.02 * visible().height + row * (0.7 * visible().height / 5));
    }
    float fieldX(float fraction) { return fraction * layer->getState().battlefield->getContentSize().width; }
    // A point on the wall picture, in the battle layer.
    Vec2 onWall(float heightFraction) {
        // Only x comes from the wall; y is a share of the whole visible height.
        const engine::Rect wall = layer->getState().wall->getWallRectInParent();
        return Vec2(wall.getMidX(), heightFraction * visible().height);
    }
    // Counts the labels in the scene whose text is exactly this; the cast gives null for other
    // nodes, and the check passes over them.
    int labelsReading(const std::string& text) {
        int count = 0;
        for (engine::Node* node : host().allNodes()) {
            auto* label = dynamic_cast<engine::Label*>(node);
            count += label && label->getString() == text ? 1 : 0;
        }
        return count;
    }
    int wallHealth() { return layer->getState().wall->getHealth(); }
    int archerHealth() { return layer->getState().archer->getHealth(); }
};

TEST_F(EnemyProjectilesTest, AtMostOneBallOfEachKindReachesTheWallPerFrame) {
    // The only enemy is due at second 150, so no unit interferes with the projectiles placed by
    // hand.
    ASSERT_NE(startDay("#giant@3:150"), nullptr);
    addProjectile(ProjectileKinds::CANNON_BALL, "cannon_bomb.png", onWall(0.4f));
    addProjectile(ProjectileKinds::CANNON_BALL, "cannon_bomb.png", onWall(0.5f));
    addProjectile(ProjectileKinds::WIZARD_BALL, "wizard_ball.png", onWall(0.6f));
    step();
    // One cannon ball and the wizard ball land, leaving 925; the second cannon ball has to wait
    // for the next frame.
    EXPECT_EQ(wallHealth(), 1000 - 25 - 50);
    EXPECT_EQ(layer->getAttacks().getProjectiles(ProjectileKinds::CANNON_BALL).size(), 1u);
    EXPECT_TRUE(layer->getAttacks().getProjectiles(ProjectileKinds::WIZARD_BALL).empty());
    step();
    EXPECT_EQ(wallHealth(), 1000 - 25 - 50 - 25);
    EXPECT_TRUE(layer->getAttacks().getProjectiles(ProjectileKinds::CANNON_BALL).empty());
    EXPECT_EQ(log.count("Wall Damage"), 3u);
    EXPECT_EQ(labelsReading("-25"), 2);
    EXPECT_EQ(labelsReading("-50"), 1);
}

TEST_F(EnemyProjectilesTest, CroctusProjectilesHitWhatTheyAreAimedAtOnePerFrame) {
    ASSERT_NE(startDay("#giant@3:150"), nullptr);
    // Aimed at the archer: the wall does not stop it.
    addProjectile(ProjectileKinds::CROCTUS_BOLT, "croctus_bomb.png", onWall(0.5f), ARROW_FOR_TAVROK_TAG);
    // The order of the list decides the frame: this bolt lands first, the archer's in the second
    // frame and the last wall bolt in the third. The bolt that can hit nothing where it is does
    // not use up a turn.
    addProjectile(ProjectileKinds::CROCTUS_BOLT, "croctus_bomb.png", onWall(0.3f), ARROW_FOR_WALL_TAG);
    addProjectile(ProjectileKinds::CROCTUS_BOLT, "croctus_bomb.png", archerAt(), ARROW_FOR_TAVROK_TAG);
    addProjectile(ProjectileKinds::CROCTUS_BOLT, "croctus_bomb.png", onWall(0.7f), ARROW_FOR_WALL_TAG);
    step();
    EXPECT_EQ(wallHealth(), 980);
    EXPECT_EQ(archerHealth(), 150);
    step();
    EXPECT_EQ(archerHealth(), 130);
    EXPECT_TRUE(layer->getState().archer->getHealthBar()->isVisible());
    step();
    EXPECT_EQ(wallHealth(), 960);
    step(3);
    EXPECT_EQ(layer->getAttacks().getProjectiles(ProjectileKinds::CROCTUS_BOLT).size(), 1u)
        << "the one at the wall aimed at the archer";
    EXPECT_EQ(labelsReading("-20"), 0) << "Croctus hits show no label";
}

TEST_F(EnemyProjectilesTest, EveryIceBallAndAxeOfAFrameHitsAndTheFreezeRunsFromTheLastBall) {
    ASSERT_NE(startDay("#giant@3:150", {"defence_upgrade_level_1=5"}), nullptr); // 190
    TavrokLayer* archer = layer->getState().archer;
    addProjectile(ProjectileKinds::ICE_BALL, "frostgiant_iceball.png", archerAt());
    addProjectile(ProjectileKinds::ICE_BALL, "frostgiant_iceball.png", archerAt());
    addProjectile(ProjectileKinds::AXE, "thrakus_axe.png", archerAt());
    step();
    // Ice balls and axes have no limit of one per frame: all three land together and leave 100.
    EXPECT_EQ(archerHealth(), 190 - 20 - 20 - 50);
    step(); // the freeze is an action on him: it starts at the next step
    EXPECT_TRUE(archer->isFrozen());
    // Two seconds into a freeze of about three, another ball renews it. By 2.9 s after that ball,
    // the first freeze alone would have ended long ago.
    stepSeconds(2);
    addProjectile(ProjectileKinds::ICE_BALL, "frostgiant_iceball.png", archerAt());
    step();
    EXPECT_EQ(archerHealth(), 80);
    stepSeconds(2.9);
    EXPECT_TRUE(archer->isFrozen()) << "the freeze counts from the newest ball";
    stepSeconds(0.2);
    EXPECT_FALSE(archer->isFrozen());
    EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), "stand_5");
}

TEST_F(EnemyProjectilesTest, EveryRangedKindsLaunchLandsWhereItIsAimed) {
    ASSERT_NE(startDay("#cannon@3:1#wizard@3:1#frost_giant@2:1#thrackus@4:1", {"defence_upgrade_level_2=3"}),
              nullptr);
    EnemyLayer* cannon = hold(unitAt(0), fieldX(0.8f), rowY(2));
    EnemyLayer* wizard = hold(unitAt(1), fieldX(0.8f), rowY(2));
    EnemyLayer* giant = hold(unitAt(2), fieldX(0.7f), rowY(3));
    EnemyLayer* thrackus = hold(unitAt(3), fieldX(0.6f), rowY(1));

    layer->getAttacks().launchProjectile(wizard);
    // The list would also be empty if nothing had been launched, so the health check after it is
    // what proves the hit.
    EXPECT_TRUE(stepUntil([&] { return layer->getAttacks().getProjectiles(ProjectileKinds::WIZARD_BALL).empty(); }, 5));
    EXPECT_EQ(wallHealth(), 1350);
    // The wall starts at 1400 here; 1350 of 1400 is 96.4 percent, shown as a whole number.
    EXPECT_EQ(layer->getState().wall->getHealthLabel()->getString(), "96%");

    layer->getAttacks().launchProjectile(cannon);
    EXPECT_TRUE(stepUntil([&] { return layer->getAttacks().getProjectiles(ProjectileKinds::CANNON_BALL).empty(); }, 5));
    EXPECT_EQ(wallHealth(), 1325);

    layer->getAttacks().launchProjectile(giant);
    EXPECT_TRUE(stepUntil([&] { return layer->getAttacks().getProjectiles(ProjectileKinds::ICE_BALL).empty(); }, 5));
    // The archer's losses add up over the launches: 20 from the ice ball leaves 130, then 50 from
    // the axe leaves 80.
    EXPECT_EQ(archerHealth(), 130);
    step();
    EXPECT_TRUE(layer->getState().archer->isFrozen());

    layer->getAttacks().launchProjectile(thrackus);
    EXPECT_TRUE(stepUntil([&] { return layer->getAttacks().getProjectiles(ProjectileKinds::AXE).empty(); }, 5));
    EXPECT_EQ(archerHealth(), 80);
}

TEST_F(EnemyProjectilesTest, ACroctusVolleyIsThreeProjectilesFannedAboutTheAimOnlyTheMiddleAtTheArcher) {
    ASSERT_NE(startDay("#croctus@5:1"), nullptr);
    EnemyLayer* croctus = hold(unitAt(0), fieldX(0.7f), rowY(0));
    layer->getAttacks().fireCroctusArrow(croctus);
    stepSeconds(1.55);
    EXPECT_TRUE(layer->getAttacks().getProjectiles(ProjectileKinds::CROCTUS_BOLT).empty())
        << "released 1.6 s after the attack";
    // Four more frames bring the total to about 1.62 s, just past the release.
    step(4);
    // Asserted rather than expected, because the rotations are read by index below.
    ASSERT_EQ(layer->getAttacks().getProjectiles(ProjectileKinds::CROCTUS_BOLT).size(), 3u);
    std::vector<int> tags;
    std::vector<float> rotations;
    for (engine::Node* projectile : layer->getAttacks().getProjectiles(ProjectileKinds::CROCTUS_BOLT)) {
        tags.push_back(projectile->getTag());
        rotations.push_back(projectile->getRotation());
    }
    EXPECT_EQ(tags, (std::vector<int>{ARROW_FOR_WALL_TAG, ARROW_FOR_TAVROK_TAG, ARROW_FOR_WALL_TAG}));
    // The outer bolts are turned 11 degrees to either side of the middle one.
    EXPECT_NEAR(rotations[0] - rotations[1], 11, 0.01);
    EXPECT_NEAR(rotations[2] - rotations[1], -11, 0.01);
    EXPECT_TRUE(
        stepUntil([&] { return layer->getAttacks().getProjectiles(ProjectileKinds::CROCTUS_BOLT).empty(); }, 3));
    EXPECT_EQ(wallHealth(), 960) << "the two outer ones strike the wall";
    EXPECT_EQ(archerHealth(), 130) << "from the bottom lane the middle one reaches the archer";
}

TEST_F(EnemyProjectilesTest, AnArcherBroughtToZeroLosesTheBattleAtOnce) {
    ASSERT_NE(startDay("#giant@3:150"), nullptr);
    layer->getState().archer->decreaseHealth(130); // 20 left
    addProjectile(ProjectileKinds::CROCTUS_BOLT, "croctus_bomb.png", archerAt(), ARROW_FOR_TAVROK_TAG);
    addProjectile(ProjectileKinds::AXE, "thrakus_axe.png", archerAt());
    // The bolt's 20 takes his last health and the battle is lost before the axe is dealt with, so
    // Croctus bolts are resolved ahead of axes.
    step();
    EXPECT_EQ(archerHealth(), 0);
    EXPECT_EQ(log.count("Game Defeat"), 1u);
    EXPECT_EQ(layer->getAttacks().getProjectiles(ProjectileKinds::AXE).size(), 1u) << "the rest of the frame waits";
    EXPECT_EQ(layer->getState().outcome, BattleOutcome::LostByArcher);
    step(2);
    EXPECT_EQ(session->result(), "loss");
    EXPECT_EQ(session->endedBy(), "archer");
    EXPECT_EQ(log.count("Show Life Saver Pop UP 0"), 0u) << "no life saver offer for the archer";
}

} // namespace
