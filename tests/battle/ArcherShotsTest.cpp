/*
 * Checks how taps become shots: which directions fire, when the spear leaves, what a shot costs
 * and which arrow kind is selected afterwards. Each test starts a day with a chosen enemy and
 * stored settings, taps the layer, an icon or the lock button, or calls tapBattlefield directly,
 * and then steps time. The order matters: a tap takes its effect on stock and selection at once,
 * but the arrow joins the list only after the archer's ready time, so tests call waitReady before
 * they look at arrows.
 */
#include "tests/battle/CombatBattleFixture.h"

#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/BattleHud.h"
#include "game/shell/CustomMenuItemImage.h"

#include <algorithm>

using engine::Vec2;

namespace {

class ArcherShotsTest : public CombatBattleFixture {
protected:
    // Steps past the archer's ready-to-fire time, so the shots of a tap have left.
    void waitReady() { stepSeconds(layer->getState().archer->readyToFireDuration() + 0.05); }
    // A snapshot of the layer's list with borrowed pointers; take a new one after stepping, since
    // arrows leave the list.
    std::vector<Arrow*> arrowsInFlight() {
        std::vector<Arrow*> out;
        for (engine::Ref* object : *layer->getState().arrows.get()) {
            out.push_back(static_cast<Arrow*>(object));
        }
        return out;
    }
    // The assertion ends only this helper, not the test that called it.
    void tapIcon(int kind) {
        ArrowIconMenuItemImage* icon = layer->getHud().arrowIconOfKind(kind);
        ASSERT_NE(icon, nullptr) << kind;
        host().tapNode(icon);
    }
};

TEST_F(ArcherShotsTest, TheAimingWindowKeepsItsEdgesAndNothingLeftOfTheArcherFires) {
    ASSERT_NE(startDay("#giant@3:150"), nullptr);
    struct Case {
        double degrees;
        bool fires;
    };
    // Both edges belong to the window: 50 and -65 fire, a tenth of a degree beyond does not.
    const Case cases[] = {{50.0, true}, {50.1, false}, {-65.0, true}, {-65.1, false},
                          {0, true},    {90, false},   {135, false},  {-100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        tapLayer(aimPoint(c.degrees, 250));
        EXPECT_EQ(!layer->getState().canFire, c.fires);
        waitReady();
        EXPECT_EQ(arrowsInFlight().size(), c.fires ? 1u : 0u);
        // Lets the arrow go and the archer recover, or the next case would be refused for the
        // wrong reason.
        ASSERT_TRUE(stepUntil([&] { return layer->getState().arrows.get()->empty() && layer->getState().canFire; }, 3));
    }
    EXPECT_FALSE(layer->getShots().tapBattlefield(Vec2(archerAt().x, archerAt().y + 100)))
        << "straight up, at his own x";
}

TEST_F(ArcherShotsTest, ASecondTapWithinTheReadyTimeIsIgnoredNotQueued) {
    ASSERT_NE(startDay("#giant@3:150"), nullptr);
    const float ready = layer->getState().archer->readyToFireDuration();
    // With no ready time there would be no interval in which the second tap could be ignored.
    ASSERT_GT(ready, 0);
    tapLayer(aimPoint(10, 400));
    step(5);
    tapLayer(aimPoint(20, 400));
    waitReady();
    ASSERT_EQ(arrowsInFlight().size(), 1u);
    // An arrow's rotation has the opposite sign to the aim, so -10 is the first tap's 10 degrees;
    // had the second tap replaced it, this would be -20.
    EXPECT_NEAR(arrowsInFlight()[0]->getRotation(), -10, 0.01);
    EXPECT_EQ(log.count("Fire arrow :: Reduce Arrow"), 1u);
    tapLayer(aimPoint(20, 400));
    waitReady();
    // The first arrow is still flying, so the accepted third tap makes two.
    EXPECT_EQ(arrowsInFlight().size(), 2u);
}

TEST_F(ArcherShotsTest, TheArcherTurnsToTheTapThrowsAfterHisReadyTimeAndStandsUpAgain) {
    ASSERT_NE(startDay("#giant@3:150"), nullptr);
    TavrokLayer* archer = layer->getState().archer;
    tapLayer(aimPoint(30, 300));
    step(2);
    EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), "attack_1");
    // The bone turns with the sign of the aim, unlike the arrow's rotation.
    EXPECT_NEAR(archer->getSkeleton()->findBone("top_wrapper")->rotation, 30, 0.01);
    EXPECT_TRUE(layer->getState().arrows.get()->empty()) << "the spear leaves at the ready-to-fire time";
    waitReady();
    ASSERT_EQ(arrowsInFlight().size(), 1u);
    EXPECT_EQ(arrowsInFlight()[0]->getType(), 5) << "no icon selected: a normal arrow";
    EXPECT_EQ(archer->getSkeleton()->getCurrentAnimationName(), "stand_1");
    EXPECT_FLOAT_EQ(archer->getSkeleton()->findBone("top_wrapper")->rotation, 0);
}

TEST_F(ArcherShotsTest, TridentsFanOutThreeSpearsForOneFromTheStock) {
    ASSERT_NE(
        startDay("#giant@3:150", {"NO_OF_ARROW_UNLOCKED=4", "attack_count_1=1", "attack_upgrade_level_1=2"}),
        nullptr);
    tapIcon(1);
    ASSERT_EQ(layer->getState().selectedArrowType, 1);
    EXPECT_TRUE(layer->getShots().getSelectedArrowIcon()->isArrowSelected());
    tapLayer(aimPoint(20, 400));
    // Checked before waitReady: the stock is paid at the tap, not when the spears leave. With one
    // trident stored, this shot also empties the kind and hides its icon.
    EXPECT_EQ(layer->getHud().arrowIconOfKind(1)->getNumberOfRemainingArrows(), 0);
    EXPECT_FALSE(layer->getHud().arrowIconOfKind(1)->isVisible());
    EXPECT_EQ(layer->getState().selectedArrowType, 5) << "back to normal arrows";
    EXPECT_EQ(store().getIntegerForKey("attack_count_1"), 0);
    waitReady();
    const std::vector<Arrow*> fan = arrowsInFlight();
    ASSERT_EQ(fan.size(), 3u);
    // Aimed at 20 degrees, the outer spears sit 8 to either side: 12, 20 and 28, negated as
    // rotations.
    EXPECT_NEAR(fan[0]->getRotation(), -12, 0.01);
    EXPECT_NEAR(fan[1]->getRotation(), -20, 0.01);
    EXPECT_NEAR(fan[2]->getRotation(), -28, 0.01);
    for (Arrow* arrow : fan) {
        EXPECT_EQ(arrow->getType(), 1);
        // Each of the three carries the full 15 of upgrade level 2; the damage is not shared out.
        EXPECT_EQ(arrow->getDamage(), 15);
    }
}

TEST_F(ArcherShotsTest, WithoutTheLockOneShotUsesTheKindWithItTheStockRunsOut) {
    ASSERT_NE(startDay("#giant@3:150", {"NO_OF_ARROW_UNLOCKED=4", "attack_count_2=5", "attack_count_4=2"}),
              nullptr);
    CustomMenuItemImage* lock = layer->getHud().getLockButton();
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->isVisible());
    tapIcon(2);
    EXPECT_TRUE(lock->isVisible());
    tapLayer(aimPoint(0, 400));
    // One of the five is spent, and without the lock the selection falls back to normal arrows
    // although four remain.
    EXPECT_EQ(store().getIntegerForKey("attack_count_2"), 4);
    EXPECT_EQ(layer->getState().selectedArrowType, 5);
    EXPECT_FALSE(lock->isVisible());
    // Without this wait the next shot would fall within the ready time and be ignored.
    waitReady();

    tapIcon(4);
    host().tapNode(lock);
    stepSeconds(0.2); // the button answers a tenth of a second after the tap
    ASSERT_TRUE(layer->getShots().isArrowLocked());
    tapLayer(aimPoint(0, 400));
    EXPECT_EQ(layer->getState().selectedArrowType, 4) << "locked: still bombs";
    waitReady();
    // The second of the two stored bombs: the stock goes 2, 1, 0, and reaching 0 ends both the
    // selection and the lock.
    tapLayer(aimPoint(0, 400));
    EXPECT_EQ(store().getIntegerForKey("attack_count_4"), 0);
    EXPECT_EQ(layer->getState().selectedArrowType, 5) << "the last bomb ends the selection";
    EXPECT_FALSE(layer->getShots().isArrowLocked());
    EXPECT_EQ(layer->getHud().arrowIconOfKind(4)->isVisible(), false);
    waitReady();
    std::vector<int> kinds;
    for (Arrow* arrow : arrowsInFlight()) {
        kinds.push_back(arrow->getType());
    }
    // Counts bombs only, because the earlier shot of kind 2 may still be in the list.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 4), 2);
}

TEST_F(ArcherShotsTest, IconsShowOnlyUnlockedKindsInStockAndASecondTapUnselects) {
    // Each hidden kind fails one condition alone: kind 2 is unlocked but has a stock of 0, kind 3
    // has 9 in stock but lies beyond the 2 unlocked.
    ASSERT_NE(startDay("#giant@3:150", {"NO_OF_ARROW_UNLOCKED=2", "attack_count_1=3", "attack_count_2=0",
                                        "attack_count_3=9"}),
              nullptr);
    EXPECT_NE(layer->getHud().arrowIconOfKind(1), nullptr);
    EXPECT_EQ(layer->getHud().arrowIconOfKind(2), nullptr) << "none in stock";
    EXPECT_EQ(layer->getHud().arrowIconOfKind(3), nullptr) << "not unlocked yet";
    EXPECT_EQ(layer->getHud().arrowIconOfKind(1)->getCounterLabel()->getString(), "3");
    tapIcon(1);
    EXPECT_EQ(layer->getState().selectedArrowType, 1);
    tapIcon(1);
    EXPECT_EQ(layer->getState().selectedArrowType, 5);
    EXPECT_FALSE(layer->getHud().getLockButton()->isVisible());
}

TEST_F(ArcherShotsTest, ATapIntoAFrostGiantsZoneFiresAndRaisesHisShieldASecondLater) {
    ASSERT_NE(startDay("#frost_giant@3:1"), nullptr);
    auto* giant = static_cast<FrostGiantEnemy*>(
        hold(unitAt(0), 0.6f * layer->getState().battlefield->getContentSize().width, 0.3f * visible().height));
    // The zone is converted to the layer's space, where taps are given.
    engine::Rect zone = layer->getBoundingBoxToNodeSpace(giant, giant->getShieldZone(), layer);
    // A point 5 units inside the zone's corner: the middle plus half the size, less 5 on both
    // axes.
    const Vec2 inZone(zone.getMidX() + 0.5f * zone.size.width - 5,
                      zone.getMidY() + 0.5f * zone.size.height - 5);
    ASSERT_TRUE(layer->getShots().tapBattlefield(inZone));
    // No time is stepped after the tap, so the giant must already be defending when tapBattlefield
    // returns.
    EXPECT_TRUE(giant->isDefending());
    EXPECT_EQ(log.count("DEFENCE ---------------------------"), 1u);
}

TEST_F(ArcherShotsTest, APausedBattleTakesNoShots) {
    ASSERT_NE(startDay("#giant@3:150", {"NO_OF_ARROW_UNLOCKED=4", "attack_count_2=5"}), nullptr);
    tapIcon(2);
    layer->pauseGamePlay();
    EXPECT_FALSE(layer->getShots().tapBattlefield(aimPoint(0, 400)));
    // A refused tap costs nothing: the stock stays at 5.
    EXPECT_EQ(store().getIntegerForKey("attack_count_2"), 5);
    layer->resumeGamePlay();
    // The same aim is accepted after resuming, which shows that the pause, not the direction,
    // caused the refusal.
    EXPECT_TRUE(layer->getShots().tapBattlefield(aimPoint(0, 400)));
}

} // namespace
