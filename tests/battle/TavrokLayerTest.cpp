/*
 * Checks the archer on his own, without a battle around him: health and animation names by armour
 * level, the limits of his health, his layout, and how attack, aim, stand and freeze affect one
 * another. Each archer is created after the armour level is stored, because he takes his values
 * from it at creation. The pose tests depend on the order of calls, as starting an animation can
 * wipe an aim set before it.
 */
#include "tests/battle/CombatFixture.h"

#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/TavrokLayer.h"
#include "game/shell/CustomProgressTimer.h"

namespace {

class TavrokLayerTest : public CombatFixture {
protected:
    TavrokLayer* addArcher(int armourLevel) {
        setInt("defence_upgrade_level_1", armourLevel);
        TavrokLayer* archer = TavrokLayer::create();
        screen->addChild(archer);
        return archer;
    }
    // The aim is read from the skeleton bone that turns the upper body, so it shows the pose
    // itself and not a remembered value.
    static float aim(TavrokLayer* archer) { return archer->getSkeleton()->findBone("top_wrapper")->rotation; }
};

TEST_F(TavrokLayerTest, ArmourLevelPicksHealthAndAnimationSet) {
    struct Case {
        int armour;
        int health;
        const char* stand;
    };
    // Every level outside 1..4 fights (and dresses) as level 5.
    const Case cases[] = {{1, 150, "stand_1"}, {2, 160, "stand_2"}, {3, 170, "stand_3"}, {4, 180, "stand_4"},
                          {5, 190, "stand_5"}, {0, 190, "stand_5"}, {9, 190, "stand_5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armour);
        TavrokLayer* archer = addArcher(c.armour);
        EXPECT_EQ(archer->getMaxHealth(), c.health);
        EXPECT_EQ(archer->getHealth(), c.health);
        EXPECT_EQ(archer->getStandAnimation(), c.stand);
        EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), c.stand);
        // Adding 6 skips "stand_" and leaves the level digit: "stand_3" gives "3" and so
        // "attack_3". The digit is the level fought at, so armour 0 and 9 expect "attack_5".
        EXPECT_EQ(archer->getAttackAnimation(), std::string("attack_") + (c.stand + 6));
        EXPECT_EQ(archer->getFreezeAnimation(), std::string("freeze_") + (c.stand + 6));
    }
}

TEST_F(TavrokLayerTest, HealthStaysWithinZeroAndMaximumAndTheBarFollows) {
    TavrokLayer* archer = addArcher(1); // 150
    EXPECT_EQ(archer->decreaseHealth(50), 100);
    EXPECT_FLOAT_EQ(archer->getHealthBar()->getPercentage(), 66); // 100 * 100 / 150, truncated
    // 100 + 500 stops at the maximum of 150, and the bar returns to full with it.
    archer->increaseHealth(500);
    EXPECT_EQ(archer->getHealth(), 150);
    EXPECT_FLOAT_EQ(archer->getHealthBar()->getPercentage(), 100);
    EXPECT_EQ(archer->decreaseHealth(-40), 150) << "a negative blow heals nobody";
    // 150 - 149 leaves 1; the next blow of 20 ends at 0 and not at -19, and another one changes
    // nothing.
    EXPECT_EQ(archer->decreaseHealth(149), 1);
    EXPECT_EQ(archer->decreaseHealth(20), 0);
    EXPECT_EQ(archer->decreaseHealth(20), 0);
    EXPECT_FLOAT_EQ(archer->getHealthBar()->getPercentage(), 0);
}

TEST_F(TavrokLayerTest, LayoutFollowsTheVisibleHeight) {
    TavrokLayer* archer = addArcher(1);
    const float h = visible().height;
    EXPECT_FLOAT_EQ(archer->getContentSize().width, 126);
    EXPECT_FLOAT_EQ(archer->getContentSize().height, 0.21f * h);
    EXPECT_FALSE(archer->isIgnoreAnchorPointForPosition());
    engine::SkeletonNode* skeleton = archer->getSkeleton();
    // The height counts twice, so the scale grows with its square: at a height of 1000 it is 1.5 *
    // 210 / 762, about 0.413.
    EXPECT_FLOAT_EQ(skeleton->getScaleX(), 0.0015f * h * (0.21f * h / 762));
    EXPECT_FLOAT_EQ(skeleton->getPositionY(), -0.21f * h / 9);
    EXPECT_FLOAT_EQ(skeleton->getTimeScale(), 2.0f);
    ASSERT_NE(archer->getHealthBar(), nullptr);
    EXPECT_TRUE(archer->getHealthBar()->isVisible());
}

TEST_F(TavrokLayerTest, ReadyToFireIsHalfTheStoredAttackLength) {
    TavrokLayer* archer = addArcher(3);
    const float stored = archer->getSkeleton()->getAnimationDuration("attack_3");
    // With a stored length of 0 the comparison below would hold without proving anything.
    ASSERT_GT(stored, 0);
    // The skeleton plays at time scale 2, so an animation lasts half as long on screen as its
    // stored length.
    EXPECT_FLOAT_EQ(archer->readyToFireDuration(), 0.5f * stored);
}

TEST_F(TavrokLayerTest, AimSetAfterTheAttackStartsLastsUntilHeStandsAgain) {
    TavrokLayer* archer = addArcher(2);
    // The wrong order first: an aim set before the attack is lost when the attack starts. Below,
    // the aim follows the start and survives five frames of the running attack.
    archer->setAimRotation(30);
    archer->startAnimation(false);
    EXPECT_FLOAT_EQ(aim(archer), 0) << "starting the attack resets the pose";

    archer->startAnimation(false);
    archer->setAimRotation(30);
    step(5);
    EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), "attack_2");
    EXPECT_FLOAT_EQ(aim(archer), 30) << "the attack animation does not key the upper body";
    // Standing resets the pose, so every new shot needs its aim set again.
    archer->setStandAnimation();
    EXPECT_FLOAT_EQ(aim(archer), 0);
    EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), "stand_2");
}

TEST_F(TavrokLayerTest, FrozenArcherKeepsTheFreezeUntilUnfrozen) {
    TavrokLayer* archer = addArcher(4);
    archer->freezeTavrok();
    EXPECT_TRUE(archer->isFrozen());
    EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), "freeze_4");
    // While he is frozen this call leaves the animation alone; only unFreezeTavrok ends the
    // freeze, and it puts him back to standing without a further call.
    archer->setStandAnimation();
    EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), "freeze_4")
        << "a shot ending does not thaw him";
    archer->unFreezeTavrok();
    EXPECT_FALSE(archer->isFrozen());
    EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), "stand_4");
}

} // namespace
