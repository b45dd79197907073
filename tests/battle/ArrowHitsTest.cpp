#include "tests/battle/CombatBattleFixture.h"

#include "game/battle/ArcherShots.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/ProjectileKinds.h"

using engine::Vec2;

namespace {

class ArrowHitsTest : public CombatBattleFixture {
protected:
    // Lane rows in battlefield points (row 0 at the bottom).
    float rowY(int row) {
        return static_cast<float>(0.02 * visible().height + row * (0.7 * visible().height / 5));
    }
    float fieldX(float fraction) { return fraction * layer->getState().battlefield->getContentSize().width; }
};

struct DamageCase {
    const char* what;
    int kind;
    std::vector<std::string> sets;
    int damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.what;
}

class ArrowDamageTest : public ArrowHitsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ArrowDamageTest, OneHitOnAGiantTakesTheKindsDamage) {
    const DamageCase& c = GetParam();
    ASSERT_NE(startDay("#giant@3:1", c.sets), nullptr);
    EnemyLayer* giant = hold(unitAt(0), fieldX(0.4f), rowY(2));
    shoot(c.kind, centre(giant));
    EXPECT_EQ(giant->getHealth(), 500 - c.damage);
    EXPECT_EQ(giant->isFrozen(), c.kind == 3);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ArrowDamageTest,
    ::testing::Values(
        DamageCase{"normal, armour 1", 5, {"defence_upgrade_level_1=1"}, 20},
        DamageCase{"normal, armour 3", 5, {"defence_upgrade_level_1=3"}, 30},
        DamageCase{"normal, armour 5", 5, {"defence_upgrade_level_1=5"}, 50},
        DamageCase{"trident level 3", 1, {"attack_upgrade_level_1=3", "defence_upgrade_level_1=5"}, 20},
        DamageCase{"fire level 4", 2, {"attack_upgrade_level_2=4"}, 50},
        DamageCase{"fire level 5", 2, {"attack_upgrade_level_2=5"}, 60},
        DamageCase{"bomb level 3", 4, {"attack_upgrade_level_4=3"}, 15},
        DamageCase{"ice level 2", 3, {"attack_upgrade_level_3=2"}, 0}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return "case" + std::to_string(param.index); });

TEST_F(ArrowHitsTest, OnlyTheFirstUnitOfTheListOnThePathIsHit) {
    ASSERT_NE(startDay("#giant@3:1,3:1"), nullptr);
    EnemyLayer* first = hold(unitAt(0), fieldX(0.4f), rowY(2));
    EnemyLayer* second = hold(unitAt(1), fieldX(0.4f), rowY(2));
    shoot(5, centre(second));
    EXPECT_EQ(first->getHealth(), 480);
    EXPECT_EQ(second->getHealth(), 500);
    EXPECT_GE(log.countContaining("VALUE OF ROTATION OF ARROW"), 1u);
}

// Two spears on one path in the same frame: the first kills the unit there, which leaves the list
// at once, and the second flies on past it; the units before and after it in the list stand
// elsewhere and are not touched (the pass must not mistake one for the fallen unit).
TEST_F(ArrowHitsTest, ASecondSpearInTheFrameOfAKillFliesOnPastTheFallenUnit) {
    ASSERT_NE(startDay("#footman@3:1,5:1,1:1"), nullptr);
    ASSERT_EQ(layer->getState().enemies.get()->count(), 3u);
    EnemyLayer* before = hold(unitAt(0), fieldX(0.6f), rowY(4));
    EnemyLayer* target = hold(unitAt(1), fieldX(0.4f), rowY(1));
    EnemyLayer* after = hold(unitAt(2), fieldX(0.7f), rowY(3));
    target->decreaseEnemyHealth(target->getHealth() - 1);
    const int full = before->getHealth();
    const engine::Vec2 at = centre(target);
    layer->getShots().fireArrow(5, archerAt(), at);
    layer->getShots().fireArrow(5, archerAt(), at);
    ASSERT_TRUE(stepUntil([&] { return layer->getState().killedCount == 1; }, 3));
    EXPECT_EQ(layer->getState().arrows.get()->count(), 1u) << "the second spear is not spent on the fallen unit";
    EXPECT_EQ(layer->getState().enemies.get()->count(), 2u);
    EXPECT_EQ(before->getHealth(), full);
    EXPECT_EQ(after->getHealth(), full);
}

TEST_F(ArrowHitsTest, IceFreezesForItsLevelsTimeRestartsOnANewHitAndLeavesGeneralsAlone) {
    ASSERT_NE(startDay("#footman@3:1#croctus@1:1", {"attack_upgrade_level_3=4"}), nullptr);
    EnemyLayer* footman = hold(unitAt(0), fieldX(0.3f), rowY(2));
    EnemyLayer* croctus = hold(unitAt(1), fieldX(0.5f), rowY(4));

    shoot(3, centre(croctus));
    EXPECT_FALSE(croctus->isFrozen());
    EXPECT_EQ(croctus->getHealth(), 500) << "the ice arrow is spent on a general without effect";

    shoot(3, centre(footman));
    ASSERT_TRUE(footman->isFrozen());
    stepSeconds(5);
    EXPECT_TRUE(footman->isFrozen());
    shoot(3, centre(footman)); // level 4: 6 s again from this hit
    stepSeconds(5.8);
    EXPECT_TRUE(footman->isFrozen());
    stepSeconds(0.4);
    EXPECT_FALSE(footman->isFrozen());
    EXPECT_EQ(footman->getHealth(), 170);
    const float x = footman->getPositionX();
    step(30);
    EXPECT_LT(footman->getPositionX(), x) << "thawed, it walks on";
}

TEST_F(ArrowHitsTest, TheFrostGiantsShieldTakesFireAndBombsAndTurnsSpearsAway) {
    ASSERT_NE(startDay("#frost_giant@3:1", {"attack_upgrade_level_2=5", "attack_upgrade_level_4=5"}),
              nullptr);
    // Right of his stop point, so that walking on after the stun takes him to the left.
    auto* giant = static_cast<FrostGiantEnemy*>(hold(unitAt(0), fieldX(0.8f), rowY(2)));
    shoot(5, centre(giant));
    shoot(1, centre(giant));
    EXPECT_EQ(giant->getShieldHealth(), 250) << "spears glance off the shield";
    EXPECT_EQ(giant->getHealth(), 1000);

    shoot(2, centre(giant)); // fire level 5: 60
    EXPECT_EQ(giant->getShieldHealth(), 190);
    EXPECT_EQ(giant->getHealth(), 1000);

    // A bomb bursts on him: the blast wears the shield and stuns him for the bomb level's 5 s.
    const float x = giant->getPositionX();
    shoot(4, centre(giant));
    EXPECT_EQ(giant->getShieldHealth(), 170);
    stepSeconds(4.8);
    EXPECT_FLOAT_EQ(giant->getPositionX(), x);
    stepSeconds(0.5);
    EXPECT_LT(giant->getPositionX(), x) << "after the stun he walks to his stop point";
}

TEST_F(ArrowHitsTest, ABlastHitsEveryUnitInReachOnceStunsThemAndShakesTheScreen) {
    ASSERT_NE(startDay("#footman@3:1,3:1,3:1#frost_giant@2:1", {"attack_upgrade_level_4=3"}), nullptr);
    EnemyLayer* hit = hold(unitAt(0), fieldX(0.3f), rowY(2));
    EnemyLayer* beside = hold(unitAt(1), fieldX(0.3f) + 0.03f * visible().width, rowY(2));
    EnemyLayer* far = hold(unitAt(2), fieldX(0.9f), rowY(2));
    auto* giant =
        static_cast<FrostGiantEnemy*>(hold(unitAt(3), fieldX(0.3f), rowY(1) + 0.05f * visible().height));
    const Vec2 home = layer->getPosition();

    shoot(4, centre(hit)); // level 3: 15 to each, 3 s still
    step(2);
    EXPECT_EQ(hit->getHealth(), 155);
    EXPECT_EQ(beside->getHealth(), 155);
    EXPECT_EQ(far->getHealth(), 170);
    EXPECT_EQ(giant->getShieldHealth(), 235) << "a bystander giant's shield takes the blast";
    EXPECT_NE(layer->getPosition(), home) << "the screen shakes";

    const float x = beside->getPositionX();
    stepSeconds(2.7);
    EXPECT_FLOAT_EQ(beside->getPositionX(), x);
    EXPECT_FLOAT_EQ(far->getPositionX(), fieldX(0.9f)) << "out of reach: not stunned, still held by the test";
    stepSeconds(0.4);
    EXPECT_LT(beside->getPositionX(), x);
    EXPECT_LT(hit->getPositionX(), fieldX(0.3f));
    EXPECT_EQ(layer->getPosition(), home) << "the shake ends where the layer belongs";
}

TEST_F(ArrowHitsTest, AStunNeverCutsAFreezeShortAndAFreezeOutlastsAShorterStun) {
    ASSERT_NE(startDay("#footman@3:1", {"attack_upgrade_level_3=5", "attack_upgrade_level_4=1"}), nullptr);
    EnemyLayer* frozen = hold(unitAt(0), fieldX(0.3f), rowY(2));
    shoot(3, centre(frozen)); // 7 s of ice
    stepSeconds(1);
    shoot(4, centre(frozen)); // a level-1 blast: 1 s of stun
    stepSeconds(3);
    EXPECT_TRUE(frozen->isFrozen()) << "the stun's end leaves it frozen";
    stepSeconds(3); // past 7 s after the ice arrow
    EXPECT_FALSE(frozen->isFrozen());
}

TEST_F(ArrowHitsTest, AStunLongerThanTheFreezeLeftKeepsTheUnitStillUntilItEnds) {
    ASSERT_NE(startDay("#footman@3:1", {"attack_upgrade_level_3=1", "attack_upgrade_level_4=5"}), nullptr);
    EnemyLayer* unit = hold(unitAt(0), fieldX(0.3f), rowY(2));
    shoot(3, centre(unit)); // 3 s of ice
    stepSeconds(2);
    shoot(4, centre(unit)); // 5 s of stun from here
    stepSeconds(4.6);
    EXPECT_TRUE(unit->isFrozen());
    stepSeconds(0.6);
    EXPECT_FALSE(unit->isFrozen());
    const float x = unit->getPositionX();
    step(30);
    EXPECT_LT(unit->getPositionX(), x);
}

TEST_F(ArrowHitsTest, ArrowsShootDownTheGeneralsProjectilesButNotBalls) {
    ASSERT_NE(startDay("#giant@3:150"), nullptr);
    const Vec2 at(0.5f * visible().width, 0.6f * visible().height);
    for (int kind : {ProjectileKinds::CROCTUS_BOLT, ProjectileKinds::ICE_BALL, ProjectileKinds::AXE,
                     ProjectileKinds::CANNON_BALL}) {
        SCOPED_TRACE(kind == ProjectileKinds::CANNON_BALL ? "cannon ball" : "general's projectile");
        engine::Sprite* projectile = addProjectile(kind, "frostgiant_iceball.png", at);
        layer->getShots().fireArrow(5, archerAt(), at);
        ASSERT_TRUE(stepUntil([&] { return layer->getState().arrows.get()->empty(); }, 3));
        if (kind == ProjectileKinds::CANNON_BALL) {
            EXPECT_EQ(layer->getAttacks().getProjectiles(kind).size(), 1u);
            EXPECT_NE(projectile->getParent(), nullptr);
        } else {
            EXPECT_TRUE(layer->getAttacks().getProjectiles(kind).empty());
        }
    }
}

// A spear in a crowd (more units than the pass tests one by one, so their boxes are bucketed by
// place) hits the unit a walk of the whole list would: the first of the list on its path in the
// frame it gets there. The units not placed stand off the field, far from any spear.
struct CrowdCase {
    const char* what;
    std::vector<size_t> stacked; // units standing on the spot aimed at, in any order
    int ahead;                   // a unit halfway along the path (hit first in flight), or -1
    size_t expected;             // the unit hit
};

void PrintTo(const CrowdCase& c, std::ostream* os) {
    *os << c.what;
}

class ArrowInACrowdTest : public ArrowHitsTest, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(ArrowInACrowdTest, TheSpearHitsTheUnitTheWholeListWouldGiveIt) {
    const CrowdCase& c = GetParam();
    std::string giants = "#giant@";
    const size_t crowdSize = 40;
    for (size_t i = 0; i < crowdSize; ++i) {
        giants += (i ? "," : "") + std::to_string(i % 5 + 1) + ":1";
    }
    ASSERT_NE(startDay(giants), nullptr);
    ASSERT_EQ(layer->getState().enemies.get()->count(), crowdSize);
    std::vector<EnemyLayer*> units;
    for (size_t i = 0; i < crowdSize; ++i) {
        units.push_back(hold(unitAt(i), fieldX(0.1f + 0.02f * static_cast<float>(i)), -3 * visible().height));
    }
    for (size_t i : c.stacked) {
        hold(units[i], fieldX(0.6f), rowY(2));
    }
    const Vec2 aim = centre(units[c.stacked.front()]);
    if (c.ahead >= 0) {
        // Its centre on the line from the archer to the spot, halfway.
        EnemyLayer* unit = hold(units[static_cast<size_t>(c.ahead)], fieldX(0.3f), rowY(2));
        const Vec2 halfway = archerAt() + (aim - archerAt()) * 0.5f;
        const Vec2 off = halfway - centre(unit);
        hold(unit, unit->getPositionX() + off.x, unit->getPositionY() + off.y);
    }
    shoot(5, aim);
    for (size_t i = 0; i < crowdSize; ++i) {
        EXPECT_EQ(units[i]->getHealth() < 500, i == c.expected) << "unit " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, ArrowInACrowdTest,
    ::testing::Values(CrowdCase{"one late in the list", {33}, -1, 33},
                      CrowdCase{"two stacked, the earlier hit", {31, 7}, -1, 7},
                      CrowdCase{"a stack of the list's end", {39, 36, 38, 37}, -1, 36},
                      CrowdCase{"a later unit ahead on the path", {2, 5}, 30, 30},
                      CrowdCase{"an earlier unit ahead on the path", {35}, 1, 1}),
    [](const ::testing::TestParamInfo<CrowdCase>& param) { return "case" + std::to_string(param.index); });

} // namespace
