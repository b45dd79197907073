/*
 * Checks the value that layer->snapshot() returns against battles built with startDay: units,
 * spears, stock, projectiles and buttons. A test arranges the field or taps a node found in a
 * snapshot, steps the battle, then takes another snapshot to see the effect. The new one is needed
 * because an earlier snapshot keeps its old values, which the first test proves by reading its
 * first snapshot again after a throw has landed.
 */
#include "tests/battle/CombatBattleFixture.h"

#include "game/battle/BattleSnapshot.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/ProjectileKinds.h"

namespace {

// The battle as a host reads it: one value taken at a moment, which the battle's later frames do
// not change, and whose buttons a host can tap the way a player does.
class BattleSnapshotTest : public CombatBattleFixture {
protected:
    float fieldX(float fraction) { return fraction * visible().width; }
    // Rows lie 0.14 of the height apart, counted upwards from 0.02 of it. For a height of 640, row
    // 2 is at 12.8 + 2 * 89.6 = 192.
    float rowY(int row) { return static_cast<float>(0.02 * visible().height + row * (0.7 * visible().height / 5)); }
    // Compares addresses only, so the unit itself is not read. The result points into s and lives
    // no longer than s does; it is null when the snapshot does not list the unit.
    const BattleSnapshot::Unit* unitOf(const BattleSnapshot& s, const EnemyLayer* unit) {
        for (const BattleSnapshot::Unit& view : s.units) {
            if (view.id == unit) {
                return &view;
            }
        }
        return nullptr;
    }
};

TEST_F(BattleSnapshotTest, ItShowsTheFieldAsItStoodWhenTaken) {
    // One unlocked kind gives the trident, kind 1, an icon and leaves kind 2 without one.
    ASSERT_NE(startDay("#giant@3:1#wizard@1:1", {"NO_OF_ARROW_UNLOCKED=1", "attack_count_1=3"}), nullptr);
    // Held before the snapshot, so the giant reads as not walking while the wizard, left alone,
    // still walks.
    EnemyLayer* giant = hold(unitAt(0), fieldX(0.4f), rowY(2));
    const BattleSnapshot before = layer->snapshot();
    ASSERT_EQ(before.units.size(), 2u);
    EXPECT_EQ(before.level, 1);
    EXPECT_FALSE(before.tutorial);
    EXPECT_TRUE(before.started);
    EXPECT_TRUE(before.fieldReady);
    EXPECT_EQ(before.spawned, 2);
    const BattleSnapshot::Unit* giantView = unitOf(before, giant);
    ASSERT_NE(giantView, nullptr);
    EXPECT_EQ(giantView->serial, 1) << "the first to come";
    EXPECT_EQ(before.units[1].serial, 2);
    EXPECT_EQ(giantView->kind, EnemyKinds::GIANT);
    // Spawn lines number lanes 1 to 5 from the top, the snapshot 0 to 4 from the bottom, so
    // giant@3 gives 5 - 3 = 2 and wizard@1 gives 5 - 1 = 4.
    EXPECT_EQ(giantView->lane, 2) << "lane 3 from the top";
    EXPECT_EQ(giantView->health, 500);
    EXPECT_FALSE(giantView->walking) << "held";
    EXPECT_EQ(before.units[1].kind, EnemyKinds::WIZARD);
    EXPECT_EQ(before.units[1].lane, 4);
    EXPECT_TRUE(before.units[1].walking);
    EXPECT_EQ(before.wallHealth, before.wallMaxHealth);
    EXPECT_GT(before.wallHealth, 0);
    EXPECT_EQ(before.archerHealth, layer->getState().archer->getHealth());
    EXPECT_TRUE(before.canFire);
    EXPECT_EQ(before.selectedSpear, 5);
    EXPECT_EQ(before.stockOf(1), 3);
    EXPECT_EQ(before.spearIcon(2), nullptr) << "not unlocked";

    // Pick the trident by its icon, then throw at the giant, as a player would.
    ASSERT_NE(before.spearIcon(1), nullptr);
    ASSERT_TRUE(before.spearIcon(1)->tappable());
    host().tapNode(before.spearIcon(1)->node);
    // The selection follows the tap with a delay, so the throw has to wait for it.
    ASSERT_TRUE(stepUntil([&] { return layer->snapshot().selectedSpear == 1; }, 1));
    tapLayer(centre(giant));
    // The spear leaves the archer only after his throwing time; the extra 0.05 s steps just past
    // that moment.
    stepSeconds(layer->getState().archer->readyToFireDuration() + 0.05);
    const BattleSnapshot thrown = layer->snapshot();
    ASSERT_EQ(thrown.spears.size(), 3u) << "a trident throws a fan of three";
    EXPECT_EQ(thrown.spears[0].kind, 1);
    // The whole fan costs one item of stock: 3 - 1 = 2.
    EXPECT_EQ(thrown.stockOf(1), 2);
    ASSERT_TRUE(stepUntil([&] { return layer->getState().arrows.get()->empty(); }, 3));
    const BattleSnapshot hit = layer->snapshot();
    EXPECT_LT(unitOf(hit, giant)->health, 500);

    // The first value still says what was there when it was taken.
    EXPECT_EQ(unitOf(before, giant)->health, 500);
    EXPECT_TRUE(before.spears.empty());
    EXPECT_EQ(before.stockOf(1), 3);
    EXPECT_EQ(before.selectedSpear, 5);
}

TEST_F(BattleSnapshotTest, ItListsEnemyProjectilesWithWhatTheyFlyAt) {
    // The only unit is due at second 150, so no enemy adds a projectile of its own to the three
    // below.
    ASSERT_NE(startDay("#footman@3:150"), nullptr);
    // Without a tag argument the sprite gets -1, which must not read as flying at the archer.
    addProjectile(ProjectileKinds::CANNON_BALL, "cannon_bomb.png", engine::Vec2(600, 200));
    addProjectile(ProjectileKinds::CROCTUS_BOLT, "croctus_bomb.png", engine::Vec2(600, 250), ARROW_FOR_TAVROK_TAG);
    addProjectile(ProjectileKinds::CROCTUS_BOLT, "croctus_bomb.png", engine::Vec2(600, 300), ARROW_FOR_WALL_TAG);
    // Taken before any step, so the projectiles are still where they were put.
    const BattleSnapshot s = layer->snapshot();
    ASSERT_EQ(s.projectiles.size(), 3u);
    EXPECT_EQ(s.projectiles[0].kind, ProjectileKinds::CANNON_BALL);
    EXPECT_FALSE(s.projectiles[0].atArcher);
    EXPECT_EQ(s.projectiles[1].kind, ProjectileKinds::CROCTUS_BOLT);
    EXPECT_TRUE(s.projectiles[1].atArcher);
    EXPECT_FALSE(s.projectiles[2].atArcher);
    EXPECT_EQ(s.projectiles[2].position, engine::Vec2(600, 300));
}

TEST_F(BattleSnapshotTest, ItsButtonsSayWhetherATapReachesThem) {
    ASSERT_NE(startDay("#footman@3:150", {"selected_hero=1", "hero_time_count_1=100", "hero_upgrade_level_1=1"}),
              nullptr);
    BattleSnapshot s = layer->snapshot();
    EXPECT_EQ(s.hero, 1);
    EXPECT_TRUE(s.heroIcon.tappable());
    EXPECT_FALSE(s.heroPlacing);
    EXPECT_FALSE(s.heroPoints[2].tappable()) << "the points wait for the icon";
    EXPECT_TRUE(s.surrender.tappable());
    EXPECT_FALSE(s.quitPopup);

    // The icon has to be tapped first: only placing mode makes the lane points tappable.
    host().tapNode(s.heroIcon.node);
    ASSERT_TRUE(stepUntil([&] { return layer->snapshot().heroPlacing; }, 1)) << "the icon's call comes a little later";
    s = layer->snapshot();
    EXPECT_TRUE(s.heroPlacing);
    ASSERT_TRUE(s.heroPoints[2].tappable());
    host().tapNode(s.heroPoints[2].node);
    step(1);
    s = layer->snapshot();
    EXPECT_TRUE(s.heroActive);
    // The index of the tapped point is the hero's lane, and placing ends with the choice.
    EXPECT_EQ(s.heroLane, 2);
    EXPECT_FALSE(s.heroPlacing);

    host().pressBack();
    step(1);
    s = layer->snapshot();
    EXPECT_TRUE(s.quitPopup);
    EXPECT_TRUE(s.paused);
}

} // namespace
