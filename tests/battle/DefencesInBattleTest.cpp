/*
 * Plays landmines and healing potions in a running battle and checks what they do to units, the
 * archer and the saved stock. Each test starts a day from a level script and saved settings, where
 * "#footman@3:1" is a footman in lane 3 at second 1. Units are then pinned in place, or a potion
 * icon is tapped, and the battle is stepped so that the game itself reacts. A new startDay begins
 * another battle, so units and icons have to be fetched again after it.
 */
#include "tests/battle/CombatBattleFixture.h"

#include "engine/services/RecordingAudioEngine.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleDefences.h"
#include "game/battle/BattleHud.h"
#include "game/battle/DefenceIconMenuItemImage.h"
#include "game/battle/EnemyAttacks.h"
#include "game/shell/ErrorMessageLayer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class DefencesInBattleTest : public CombatBattleFixture {
protected:
    // Rows count from zero, while lanes in the level script count from one. At a height of 640,
    // row 2 lies at 12.8 + 2 * 89.6 = 192.
    float rowY(int row) {
        return static_cast<float>(0.02 * visible().height + row * (0.7 * visible().height / 5));
    }
    // The centre of the mine of the lane, in battle-layer coordinates.
    engine::Vec2 mineAt(int lane) {
        // A mine is a child of the zone and placed relative to it, so the two positions are added.
        // The lane is a child index from zero, and the mines must have been laid.
        return layer->getDefences().getLandmineZone()->getPosition() +
               static_cast<engine::Node*>(
                   layer->getDefences().getLandmineZone()->getChildren()[static_cast<size_t>(lane)])
                   ->getPosition();
    }
    // The unit stands still on the mine of the lane (its box over the mine's centre).
    EnemyLayer* holdOnMine(EnemyLayer* unit, int lane) {
        // The mine's x is in the layer and a unit's is in the battlefield, so the battlefield's
        // offset comes off first; half the unit's width then centres its box. With the mine at
        // 300, the battlefield at 200 and a width of 80, x is 60.
        const float x =
            mineAt(lane).x - layer->getState().battlefield->getPositionX() - 0.5f * unit->getContentSize().width;
        return hold(unit, x, rowY(lane));
    }
    size_t played(const std::string& sound) {
        const auto& calls = host().audio().calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.find(sound) != std::string::npos;
        }));
    }
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (engine::Ref* object : *layer->getErrorMessages()->getMessageQueue()) {
            texts.push_back(static_cast<engine::Label*>(object)->getString());
        }
        return texts;
    }
};

TEST_F(DefencesInBattleTest, MinesAreLaidInEveryLaneWithOneUnitOfStockOnlyOnceThreeDefencesAreUnlocked) {
    struct Case {
        int unlocked;
        int stock;
        bool laid;
    };
    // Only the first case meets both conditions; the second has too few defences unlocked and the
    // third has no stock.
    for (const Case c : {Case{3, 2, true}, Case{2, 2, false}, Case{4, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.unlocked << " unlocked, " << c.stock << " owned");
        ASSERT_NE(startDay("#footman@3:1", {"NO_OF_DEFENCE_UNLOCKED=" + std::to_string(c.unlocked),
                                            "defence_count_3=" + std::to_string(c.stock)}),
                  nullptr);
        EXPECT_EQ(layer->getDefences().getLandmineZone() != nullptr, c.laid);
        EXPECT_EQ(layer->getDefences().getLandmines()->count(), c.laid ? 5u : 0u);
        // One unit of stock pays for all five mines: 2 becomes 1, and nothing is taken when none
        // are laid.
        EXPECT_EQ(store().getIntegerForKey("defence_count_3"), c.laid ? c.stock - 1 : c.stock);
    }
}

TEST_F(DefencesInBattleTest, AMineGoesOffOneSecondAfterAFootmanStepsOnItAndHitsEveryoneAboveIt) {
    ASSERT_NE(startDay("#footman@1:1,1:1,3:1",
                       {"NO_OF_DEFENCE_UNLOCKED=3", "defence_count_3=1", "defence_upgrade_level_3=2"}),
              nullptr);
    EnemyLayer* stepper = holdOnMine(unitAt(0), 0);
    // Beside the mine, not on it, but inside the blast.
    EnemyLayer* bystander =
        hold(unitAt(1), stepper->getPositionX() + 0.5f * stepper->getContentSize().width + 20, rowY(0));
    EnemyLayer* farAway = unitAt(2);
    step(1);
    // Stepping on a mine moves it from the laid set to the armed one, so five mines become four
    // and one.
    EXPECT_EQ(layer->getDefences().getArmedLandmines()->count(), 1u);
    EXPECT_EQ(layer->getDefences().getLandmines()->count(), 4u);
    EXPECT_EQ(log.count("land mine activeted"), 1u);
    // With the frame already stepped this makes about 0.97 s, just short of the fuse; the next 0.1
    // s passes it.
    stepSeconds(0.95);
    EXPECT_EQ(stepper->getHealth(), 170) << "the fuse burns a second";
    stepSeconds(0.1);
    EXPECT_EQ(log.count("landmine blast"), 1u);
    EXPECT_EQ(stepper->getHealth(), 115) << "55 at level 2; the footman survives";
    EXPECT_EQ(bystander->getHealth(), 115);
    EXPECT_EQ(farAway->getHealth(), 170);
    EXPECT_TRUE(layer->getDefences().getArmedLandmines()->empty());
    EXPECT_EQ(played("Cannon.mp3"), 1u);

    // A unit that set off one mine walks over another without setting it off.
    holdOnMine(stepper, 1);
    // Longer than the one-second fuse, so a mine armed here would have gone off and lowered the
    // health by now.
    stepSeconds(1.5);
    EXPECT_EQ(layer->getDefences().getLandmines()->count(), 4u);
    EXPECT_EQ(stepper->getHealth(), 115);
}

TEST_F(DefencesInBattleTest, TwoMinesSetOffInOneFrameBlastApartAndKillWhatTheyBringToZero) {
    ASSERT_NE(startDay("#footman@1:1#mace@3:1", {"NO_OF_DEFENCE_UNLOCKED=3", "defence_count_3=1"}), nullptr);
    EnemyLayer* footman = holdOnMine(unitAt(0), 0);
    EnemyLayer* mace = holdOnMine(unitAt(1), 2);
    step(1);
    EXPECT_EQ(layer->getDefences().getArmedLandmines()->count(), 2u);
    stepSeconds(1.05);
    EXPECT_EQ(log.count("landmine blast"), 2u);
    // Without an upgrade a mine does 50, so 170 becomes 120; a hit from both blasts would have
    // left 70.
    EXPECT_EQ(footman->getHealth(), 120);
    EXPECT_EQ(mace->getHealth(), 0);
    EXPECT_EQ(layer->getState().killedCount, 1);
    EXPECT_EQ(layer->getState().battleGold, 100);
    EXPECT_FALSE(layer->getState().enemies.get()->containsObject(mace));
}

TEST_F(DefencesInBattleTest, APotionHealsMorvekUpToHisMaximumAndIsUsedUp) {
    // Upgrade 1 at level 5 raises the archer's full health from 150 to 190; the potion's own level
    // has key 4.
    ASSERT_NE(startDay("#footman@3:1", {"defence_count_4=2", "defence_upgrade_level_1=5"}), nullptr);
    DefenceIconMenuItemImage* potion = layer->getHud().getPotionIcon();
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->getNumberOfRemainingCount(), 2);
    layer->getAttacks().decreaseArcherHealth(10); // 180 of 190
    host().tapNode(potion);
    step(1);
    EXPECT_EQ(layer->getState().archer->getHealth(), 190) << "a level-1 potion heals 50, capped";
    EXPECT_EQ(store().getIntegerForKey("defence_count_4"), 1);
    EXPECT_EQ(potion->getCounterLabel()->getString(), "1");
    EXPECT_EQ(played("Tavrok_Health_Drink.mp3"), 1u);
    EXPECT_EQ(log.count("click on defence icon"), 1u);
}

TEST_F(DefencesInBattleTest, AtFullHealthThePotionIsRefusedWithAMessageAndKept) {
    ASSERT_NE(startDay("#footman@3:1", {"defence_count_4=1"}), nullptr);
    host().tapNode(layer->getHud().getPotionIcon());
    step(1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Morvek is already at full health"});
    EXPECT_EQ(store().getIntegerForKey("defence_count_4"), 1);
    EXPECT_TRUE(layer->getHud().getPotionIcon()->isVisible());
}

TEST_F(DefencesInBattleTest, TheLastPotionTakesTheIconAwayAndWithoutPotionsThereIsNone) {
    ASSERT_NE(startDay("#footman@3:1", {"defence_count_4=1", "defence_upgrade_level_4=3"}), nullptr);
    layer->getAttacks().decreaseArcherHealth(100); // 50 of 150
    DefenceIconMenuItemImage* potion = layer->getHud().getPotionIcon();
    host().tapNode(potion);
    step(1);
    // 50 + 70 stays below his full 150, so the cap does not hide the amount.
    EXPECT_EQ(layer->getState().archer->getHealth(), 120) << "a level-3 potion heals 70";
    EXPECT_FALSE(potion->isVisible());
    // He is still 30 short of full health, so the refusal at full health cannot be what stops this
    // second tap.
    host().tapNode(potion);
    step(1);
    EXPECT_EQ(layer->getState().archer->getHealth(), 120);
    EXPECT_EQ(store().getIntegerForKey("defence_count_4"), 0);

    ASSERT_NE(startDay("#footman@3:1", {"defence_count_4=0"}), nullptr);
    // Starting without potions creates no icon at all, whereas using up the last one hides it.
    EXPECT_EQ(layer->getHud().getPotionIcon(), nullptr);
}

} // namespace
