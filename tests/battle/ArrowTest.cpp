/*
 * Checks how initArrow turns an arrow kind and the stored upgrade levels into a type, damage,
 * level, picture and scale. The levels are written to the store before each arrow is made, and the
 * arrow is then read back through its getters.
 */
#include "tests/battle/CombatFixture.h"

#include "game/battle/Arrow.h"

namespace {

class ArrowTest : public CombatFixture {};

TEST_F(ArrowTest, DamageByKindLevelAndArmour) {
    struct Case {
        int kind;
        int attackLevel; // the kind's own upgrade level
        int armour;      // decides the normal arrow only
        int damage;
        int level;
        const char* picture;
    };
    // The normal arrow, kind 5, ignores its own upgrade level: with level 5 and armour 1 it still
    // reports level 1 and damage 20. The ice arrow, kind 3, has damage 0 even at level 4.
    const Case cases[] = {
        {1, 1, 5, 10, 1, "Trident_arrow_1.png"},
        {1, 3, 1, 20, 3, "Trident_arrow_3.png"},
        {1, 5, 1, 30, 5, "Trident_arrow_5.png"},
        {2, 1, 1, 25, 1, "Fire_arrow_1.png"},
        {2, 4, 1, 50, 4, "Fire_arrow_4.png"},
        {2, 5, 1, 60, 5, "Fire_arrow_5.png"},
        {3, 4, 5, 0, 4, "Ice_arrow_4.png"},
        {4, 2, 1, 10, 2, "Bomb_arrow_2.png"},
        {4, 3, 1, 15, 3, "Bomb_arrow_3.png"},
        {4, 5, 1, 20, 5, "Bomb_arrow_5.png"},
        {5, 5, 1, 20, 1, "Normal_arrow_1.png"},
        {5, 1, 2, 25, 1, "Normal_arrow_1.png"},
        {5, 1, 3, 30, 1, "Normal_arrow_1.png"},
        {5, 1, 4, 40, 1, "Normal_arrow_1.png"},
        {5, 1, 5, 50, 1, "Normal_arrow_1.png"},
        // A strange stored level reads the level-5 column and shows the level-5 picture.
        {2, 0, 1, 60, 0, "Fire_arrow_5.png"},
        {5, 1, 8, 50, 1, "Normal_arrow_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " level " << c.attackLevel << " armour " << c.armour);
        // Both keys are written in every round, because the store keeps the values of the case
        // before.
        setInt("attack_upgrade_level_" + std::to_string(c.kind), c.attackLevel);
        setInt("defence_upgrade_level_1", c.armour);
        Arrow* arrow = Arrow::create();
        arrow->initArrow(c.kind);
        EXPECT_EQ(arrow->getType(), c.kind);
        EXPECT_EQ(arrow->getDamage(), c.damage);
        EXPECT_EQ(arrow->getLevel(), c.level);
        EXPECT_EQ(arrow->getTextureName(), c.picture);
        EXPECT_TRUE(arrow->hasPicture());
        // The scale follows the screen height: a height of 1000 would give 0.5.
        EXPECT_FLOAT_EQ(arrow->getScaleX(), 0.0005f * visible().height);
    }
}

TEST_F(ArrowTest, AnUnknownKindFliesAsANormalArrow) {
    setInt("defence_upgrade_level_1", 2);
    Arrow* arrow = Arrow::create();
    arrow->initArrow(7);
    // Kind 7 is replaced by 5, so the damage comes from the armour level: 2 gives 25.
    EXPECT_EQ(arrow->getType(), 5);
    EXPECT_EQ(arrow->getDamage(), 25);
    EXPECT_EQ(log.countContaining("Unknown arrow kind 7"), 1u);
}

} // namespace
