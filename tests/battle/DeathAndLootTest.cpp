/*
 * Checks what a unit's death leaves behind: gold and gems, the daily kill counts, the coins, grave
 * and ghost on the battlefield, and the life saver of a key carrier. A test starts a day, holds a
 * unit still, kills it with one arrow and then steps on, since the sprites come and go over time.
 * A second unit due at second 150 keeps the kill from being the last of the day.
 */
#include "tests/battle/CombatBattleFixture.h"

#include "engine/widgets/Sprite.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/GameSession.h"

using engine::Vec2;

namespace {

class DeathAndLootTest : public CombatBattleFixture {
protected:
    float rowY(int row) {
        return static_cast<float>(0.02 * visible().height + row * (0.7 * visible().height / 5));
    }
    // Kills the unit with one normal arrow after wearing it down to one point of health.
    void kill(EnemyLayer* unit) {
        // Leaves one point of health whatever the kind, so a single arrow kills and the death
        // still comes from a hit as in play. The unit must be held first, because the arrow is
        // aimed at where its centre is now.
        unit->decreaseEnemyHealth(unit->getHealth() - 1);
        shoot(5, centre(unit));
    }
    int spritesOnTheField(const std::string& picture) {
        int count = 0;
        // Looks only at direct children of the battlefield; the cast yields null for nodes that
        // are not sprites, and those count as 0.
        for (engine::Node* child : layer->getState().battlefield->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            count += sprite && sprite->getTextureName() == picture ? 1 : 0;
        }
        return count;
    }
};

TEST_F(DeathAndLootTest, AKillPaysItsLootCountsForTheDayAndLeavesCoinsAGraveAndAGhost) {
    ASSERT_NE(startDay("#thrackus@3:1#giant@3:150"), nullptr);
    EnemyLayer* thrackus = hold(unitAt(0), 0.5f * layer->getState().battlefield->getContentSize().width, rowY(2));
    const double clock = ActivityCalls::getElapsedTime();
    // A copy, not a reference, taken before the kill: it stays at the old position while the
    // session's source moves on, so the two can be compared afterwards.
    RandomSource drawn = gameSession().random;
    kill(thrackus);
    EXPECT_EQ(layer->getState().battleGold, 40000);
    EXPECT_EQ(layer->getState().battleGems, 900);
    EXPECT_EQ(layer->getState().killedCount, 1);
    EXPECT_TRUE(layer->getState().enemies.get()->empty());
    EXPECT_EQ(thrackus->getParent(), nullptr);
    step(2);
    EXPECT_EQ(spritesOnTheField("coin.png"), 7);
    // The seven coins drew the launch's next seven random numbers, the ones the map draws from.
    for (int coin = 0; coin < 7; ++coin) {
        drawn.next();
    }
    // Both sides draw their eighth number, which agree only if the coins took exactly seven.
    EXPECT_EQ(gameSession().random.next(), drawn.next());
    EXPECT_EQ(spritesOnTheField("grave.png"), 1);
    EXPECT_EQ(log.count("Grave added >......."), 1u);
    stepSeconds(0.2);
    EXPECT_EQ(spritesOnTheField("ghost.png"), 1);
    // Thrackus counts as a general, so the ordinary daily count below stays at 0.
    EXPECT_EQ(store().getIntegerForKey("KILL_ENEMY_GENERAL_DAILY"), 1);
    EXPECT_NEAR(store().getDoubleForKey("ENEMY_GENERAL_KILL_TIME"), clock, 1);
    EXPECT_EQ(store().getIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY"), 0);
    stepSeconds(1.5);
    EXPECT_EQ(spritesOnTheField("coin.png"), 0) << "the coins clean themselves up";
    EXPECT_EQ(spritesOnTheField("grave.png"), 1) << "the grave stays";
}

TEST_F(DeathAndLootTest, TheDailyKillWindowRunsFor1440MinutesOfTheClock) {
    // The battle starts at clock 1000000; the kill comes a few seconds later.
    struct Case {
        int minutesBefore; // when the window opened, before the battle started
        int countAfter;
    };
    // The few seconds of play before the kill do not fill another minute, so the first case is
    // still in minute 1439 and counts 5 + 1 = 6. The second is already at 1440 and starts again at
    // 1.
    for (const Case c : {Case{1439, 6}, Case{1440, 1}}) {
        SCOPED_TRACE(c.minutesBefore);
        const double opened = 1000000.0 - 60.0 * c.minutesBefore;
        ASSERT_NE(startDay("#footman@3:1#giant@3:150",
                           {"ENEMY_KILL_COUNT_IN_A_DAY=5", "ENEMY_KILL_TIME=" + std::to_string(opened)}),
                  nullptr);
        kill(hold(unitAt(0), 300, rowY(2)));
        step(2);
        EXPECT_EQ(store().getIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY"), c.countAfter);
        if (c.countAfter == 1) {
            EXPECT_GT(store().getDoubleForKey("ENEMY_KILL_TIME"), 1000000.0) << "a new window from this kill";
        } else {
            EXPECT_DOUBLE_EQ(store().getDoubleForKey("ENEMY_KILL_TIME"), opened);
        }
    }
}

TEST_F(DeathAndLootTest, TheKeyCarrierDropsALifeSaverOncePerLevelEver) {
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        log.clear();
        // Both values are set for each play, so the second does not depend on what the first one
        // stored. The taken flag ends in the level number, here 1.
        ASSERT_NE(startDay("#key_number@0#footman@3:1#giant@3:150",
                           {"life_saver_count=2",
                            play == 1 ? "life_saver_taken_1=true" : "life_saver_taken_1=false"}),
                  nullptr);
        EnemyLayer* carrier = unitAt(0);
        // Holds in both plays: the unit is marked as carrier even when the life saver was taken
        // before, and only the drop is withheld.
        ASSERT_TRUE(carrier->isKeyCarrier());
        kill(hold(carrier, 300, rowY(2)));
        step(2);
        if (play == 0) {
            EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 3);
            EXPECT_TRUE(store().getBoolForKey("life_saver_taken_1"));
            EXPECT_EQ(log.count("Count ::3"), 1u);
            EXPECT_EQ(spritesOnTheField("wave_timer.png"), 1);
            // The key's sprite is still on the field two steps after the kill and needs time for
            // its flight before it is gone.
            stepSeconds(1);
            EXPECT_EQ(spritesOnTheField("wave_timer.png"), 0) << "the key flew to the counter";
        } else {
            EXPECT_EQ(store().getIntegerForKey("life_saver_count"), 2) << "taken before: no key";
            EXPECT_EQ(log.count("ELSE"), 1u);
            EXPECT_EQ(spritesOnTheField("wave_timer.png"), 0);
        }
    }
}

} // namespace
