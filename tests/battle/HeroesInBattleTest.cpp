/*
 * Runs whole battles with a hired hero and checks how the hero, the enemy units and the HUD act on
 * each other. A test starts a day from a spawn string and stored hire values, places the hero with
 * taps on the footer icon and a lane point, and then holds units at chosen spots or lets them walk
 * into him. Results are read from the layer's state, from the hero and unit objects, and by
 * counting lines in the log, so the exact log texts matter. The icon has to be tapped before a
 * point, since points take taps in placement mode only.
 */
#include "tests/battle/CombatBattleFixture.h"

#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/HeroLayer.h"
#include "game/battle/HitEffects.h"
#include "game/battle/MoustacheLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/CustomProgressTimer.h"

#include <string>
#include <vector>

namespace {

// Battles with a hired hero: the hero is placed like a player places it (the footer icon, then a
// point), and units are set where the test wants them.
class HeroesInBattleTest : public CombatBattleFixture {
protected:
    // Passes the hire to the new battle as stored values: which hero is selected, how many seconds
    // he is hired for and his level. The default of 100 seconds outlasts the fights here, so a
    // test about anything else does not lose its hero to the timer.
    GamePlayLayer* startWithHero(const std::string& spawns, int heroNumber, int level, int seconds = 100) {
        const std::string n = std::to_string(heroNumber);
        return startDay(spawns, {"selected_hero=" + n, "hero_time_count_" + n + "=" + std::to_string(seconds),
                                 "hero_upgrade_level_" + n + "=" + std::to_string(level)});
    }
    // The bottom lane starts at 2% of the visible height and each lane adds 14%, so lane 2 lies at
    // 30%. Lanes count from 0 here and in place, while the spawn strings count them from 1: "3:1"
    // is a unit of lane 2.
    float rowY(int row) {
        return static_cast<float>(0.02 * visible().height + row * (0.7 * visible().height / 5));
    }
    void tap(engine::Node* node) { host().tapNode(node); }
    // The icon, then the point of the lane, as a player taps them.
    HeroLayer* place(int lane) {
        // Placement mode is waited for, as it need not be on in the same frame as the tap. With a
        // hero already on the field the same two taps move him. The result is null if no hero was
        // placed, so callers that go on to use him should check it.
        tap(layer->getHud().getHeroIcon());
        EXPECT_TRUE(stepUntil([&] { return layer->getHeroes().isHeroPlacementMode(); }, 1));
        tap(layer->getHeroes().getHeroPointButton(lane));
        step(1);
        return layer->getHeroes().getHero();
    }
    // The unit stands still with its box over the hero's centre.
    EnemyLayer* holdOnHero(EnemyLayer* unit) {
        // The hero's box is measured in the layer and the unit's x in the battlefield, so the
        // battlefield's own position is taken off. Half the unit's width then puts its middle on
        // the hero's.
        const engine::Rect hero = layer->getHeroes().getHero()->boundingBox();
        const float x =
            hero.getMidX() - layer->getState().battlefield->getPositionX() - 0.5f * unit->getContentSize().width;
        return hold(unit, x, rowY(unit->getRowNum()));
    }
    // The unit walks on from just right of the hero, into it.
    EnemyLayer* walkIntoHero(EnemyLayer* unit) {
        const engine::Rect hero = layer->getHeroes().getHero()->boundingBox();
        // A gap of 5 keeps the unit clear of the hero at first, so that contact comes from its own
        // walking.
        hold(unit, hero.getMaxX() - layer->getState().battlefield->getPositionX() + 5, rowY(unit->getRowNum()));
        EnemyAttacks& attacks = layer->getAttacks();
        // The callback outlives this method. Its captured reference stays good because it refers
        // to the layer's own object and not to a local one, so it is valid as long as the layer
        // is.
        unit->resume(layer, [&attacks](EnemyLayer* arrived) { attacks.enemyReachedDestination(arrived); });
        return unit;
    }
    // The text has two spaces before "to" and must match the logged line exactly, or the count
    // stays 0.
    size_t heroBlows() { return log.count("Damage Attack  to Enemy"); }
    // Looks for the loop by the tag MoustacheLayer gives it, so it tells something about Hercules
    // only. With no hero on the field it returns false.
    bool heroLoopsRunning() {
        return layer->getHeroes().getHero() &&
               layer->getHeroes().getHero()->getActionByTag(MoustacheLayer::BLOW_LOOP_TAG) != nullptr;
    }
};

TEST_F(HeroesInBattleTest, HerculesAtLevelThreeFellsAGiantWithTenBlowsAndTakesFourOfItsOwn) {
    ASSERT_NE(startWithHero("#giant@3:1", 1, 3), nullptr);
    HeroLayer* hercules = place(2);
    ASSERT_NE(hercules, nullptr);
    EnemyLayer* giant = walkIntoHero(unitAt(0));
    ASSERT_TRUE(stepUntil([&] { return layer->getHeroes().getHeroEngagedEnemies()->count() == 1; }, 2));
    EXPECT_TRUE(giant->isPaused());
    EXPECT_EQ(log.count("Collide2"), 1u);
    ASSERT_TRUE(stepUntil([&] { return layer->getState().killedCount == 1; }, 15));
    // At level 3 a blow takes 50 and one lands each second, the first at 0.5 s, so the tenth lands
    // at 9.5 s. That is before the giant's fifth blow, due at 10.5 s, and leaves the hero 110
    // health.
    EXPECT_EQ(heroBlows(), 10u);
    // The giant hits 40 every 2.5 s: blows at 0.5, 3, 5.5 and 8 s before it falls at 9.5 s.
    EXPECT_EQ(hercules->getHealth(), 270 - 4 * 40);
    EXPECT_EQ(layer->getState().battleGold, 300);
    EXPECT_TRUE(layer->getHeroes().getHeroEngagedEnemies()->empty());
    EXPECT_FALSE(heroLoopsRunning()) << "no blow loop outlives its unit";
}

// Blows needed are the unit's health divided by the hero's damage, rounded up: 170 / 30 is 5.67,
// so the sixth blow fells the footman. The last two cases lie on either side of the mace's 50
// health, where a single level of Elena's makes one shot enough.
TEST_F(HeroesInBattleTest, EachHeroNeedsTheBlowsItsLevelGivesToFellAKind) {
    struct Case {
        int hero;
        int level;
        const char* kind;
        size_t blows;
    };
    const Case cases[] = {
        {1, 1, "footman", 6}, // 170 / 30
        {1, 5, "knight", 3},  // 150 / 70
        {2, 1, "footman", 7}, // 170 / 25
        {2, 4, "mace", 2},    // 50 / 45
        {2, 5, "mace", 1},    // 50 / 55
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " level " << c.level << " vs " << c.kind);
        // The log carries over from one case to the next, so it is emptied before the blows of
        // this one are counted.
        log.clear();
        ASSERT_NE(startWithHero(std::string("#") + c.kind + "@3:1", c.hero, c.level), nullptr);
        ASSERT_NE(place(2), nullptr);
        if (c.hero == 1) {
            walkIntoHero(unitAt(0)); // Hercules hits what fights him
        } else {
            hold(unitAt(0), 0.7f * layer->getState().battlefield->getContentSize().width, rowY(2)); // Elena shoots
        }
        ASSERT_TRUE(stepUntil([&] { return layer->getState().killedCount == 1; }, 20));
        EXPECT_EQ(heroBlows(), c.blows);
    }
}

// Four footmen stand at known spots, and the one that lost health shows whom she chose. With none
// behind her it is the nearest of her lane, at 0.6 of the field, although the unit at 0.4 in the
// other lane stands further left. With one behind her that unit is hit, even though it comes last
// in the list.
TEST_F(HeroesInBattleTest, ElenaShootsTheFirstUnitThatPassedHerElseTheNearestOfHerLane) {
    for (bool onePassedHer : {false, true}) {
        SCOPED_TRACE(onePassedHer ? "one passed her" : "none passed her");
        ASSERT_NE(startWithHero("#footman@3:1,3:1,2:1,3:1", 2, 1), nullptr);
        const float fieldWidth = layer->getState().battlefield->getContentSize().width;
        const float fieldX = layer->getState().battlefield->getPositionX();
        // Elena is not placed yet, so her x is worked out from the lane point she will stand on.
        // The point's own position is added to that of the node two levels above it, which gives a
        // position in the layer.
        const float elenaX = layer->getHeroes().getHeroPointButton(2)->getPositionX() +
                             layer->getHeroes().getHeroPointButton(2)->getParent()->getParent()->getPositionX();
        EnemyLayer* far = hold(unitAt(0), 0.9f * fieldWidth, rowY(2));
        EnemyLayer* near = hold(unitAt(1), 0.6f * fieldWidth, rowY(2));
        EnemyLayer* otherLane = hold(unitAt(2), 0.4f * fieldWidth, rowY(1));
        // Behind her (left of her x), and last in the list.
        EnemyLayer* behind =
            hold(unitAt(3), onePassedHer ? elenaX - fieldX - 60 : 0.95f * fieldWidth, rowY(2));
        ASSERT_NE(place(2), nullptr);
        // Long enough for the first shot to land and too short for the second, which is due after
        // 2 s. One hit takes 25, so the chosen unit drops from 170 to 145.
        stepSeconds(1.5);
        EXPECT_EQ(far->getHealth(), 170);
        EXPECT_EQ(otherLane->getHealth(), 170);
        EXPECT_EQ(near->getHealth(), onePassedHer ? 170 : 145);
        EXPECT_EQ(behind->getHealth(), onePassedHer ? 145 : 170);
        EXPECT_EQ(heroBlows(), 1u) << "one shot so far";
        log.clear();
    }
}

TEST_F(HeroesInBattleTest, ElenaFindingNoUnitInHerLaneShootsNothing) {
    ASSERT_NE(startWithHero("#footman@2:1", 2, 1), nullptr);
    ASSERT_NE(place(4), nullptr);
    // She looks for a target at 0, 2 and 4 s, which gives three log lines and no arrow.
    stepSeconds(4.2);
    EXPECT_EQ(log.count("NULLL"), 3u);
    EXPECT_TRUE(layer->getHeroes().getHeroArrows()->empty());
}

// Two footmen are engaged and have started their blows when the hero is moved to another lane. The
// move has to drop both engagements, stop his blow loops and set the units walking, and it must
// cancel blows already under way on both sides.
TEST_F(HeroesInBattleTest, MovingTheHeroReleasesEveryHeldUnitBeforeItsBlowLands) {
    ASSERT_NE(startWithHero("#footman@3:1,3:1", 1, 1), nullptr);
    HeroLayer* hercules = place(2);
    holdOnHero(unitAt(0));
    holdOnHero(unitAt(1));
    step(1);
    ASSERT_EQ(layer->getHeroes().getHeroEngagedEnemies()->count(), 2u);
    EXPECT_EQ(log.count("Collide0"), 2u);
    EXPECT_TRUE(heroLoopsRunning());
    // Both footmen have swung (their blows land half a second after the swing); the hero moves
    // away in less than that.
    tap(layer->getHud().getHeroIcon());
    stepUntil([&] { return layer->getHeroes().isHeroPlacementMode(); }, 1);
    tap(layer->getHeroes().getHeroPointButton(4));
    step(1);
    // Moving keeps the same hero object, so his health and the pointers held to him carry on.
    EXPECT_EQ(layer->getHeroes().getHero(), hercules);
    EXPECT_EQ(hercules->getRowNum(), 4);
    EXPECT_TRUE(layer->getHeroes().getHeroEngagedEnemies()->empty());
    EXPECT_FALSE(heroLoopsRunning());
    for (EnemyLayer* unit : enemies(layer)) {
        EXPECT_NE(unit->getActionByTag(EnemyLayer::ENEMY_MOVE_ACTION_TAG), nullptr) << "walking on";
    }
    // A full second is longer than the half second between swing and hit, so a blow left pending
    // would have landed by now.
    stepSeconds(1);
    EXPECT_EQ(hercules->getHealth(), hercules->getMaxHealth()) << "no blow landed on the moved hero";
    for (EnemyLayer* unit : enemies(layer)) {
        EXPECT_EQ(unit->getHealth(), 170) << "nor did a blow of his on a unit he let go";
    }
}

TEST_F(HeroesInBattleTest, TheHeroLeavesItsHiredSecondsAfterPlacementAndTheHireIsSpentAtOnce) {
    ASSERT_NE(startWithHero("#footman@3:1", 1, 1, 5), nullptr);
    place(1);
    // Both stored values go to 0 at placement and not at the end of the stay, so the hire is used
    // up even if the battle ends early.
    EXPECT_EQ(store().getIntegerForKey("selected_hero"), 0);
    EXPECT_EQ(store().getIntegerForKey("hero_time_count_1"), 0);
    EXPECT_EQ(layer->getHeroes().getHeroTimerLabel()->getString(), "5 s");
    stepSeconds(2);
    // Moved meanwhile: the time still counts from the first placement.
    tap(layer->getHud().getHeroIcon());
    stepUntil([&] { return layer->getHeroes().isHeroPlacementMode(); }, 1);
    tap(layer->getHeroes().getHeroPointButton(3));
    // About 4.5 of the 5 seconds have now passed, and the half second left is shown as "1 s". The
    // next 0.55 s goes just over the end.
    stepSeconds(2.5);
    ASSERT_TRUE(layer->getHeroes().isHeroActive());
    EXPECT_EQ(layer->getHeroes().getHeroTimerLabel()->getString(), "1 s");
    stepSeconds(0.55);
    EXPECT_FALSE(layer->getHeroes().isHeroActive());
    EXPECT_EQ(layer->getHeroes().getHero(), nullptr);
    EXPECT_EQ(layer->getHud().getHeroIcon(), nullptr) << "the icon leaves for the rest of the battle";
    EXPECT_EQ(layer->getHeroes().getHeroPointButton(0), nullptr);
    EXPECT_EQ(layer->getHeroes().getHeroTimerLabel(), nullptr);
    EXPECT_EQ(log.count("Remove Hero"), 1u);
}

TEST_F(HeroesInBattleTest, TwoPointsTappedTogetherPlaceOneHero) {
    ASSERT_NE(startWithHero("#footman@3:1", 2, 1), nullptr);
    tap(layer->getHud().getHeroIcon());
    ASSERT_TRUE(stepUntil([&] { return layer->getHeroes().isHeroPlacementMode(); }, 1));
    // Both taps come before any further frame runs, so the second arrives while the first is still
    // being dealt with. The first one wins, and the hero stands in lane 1.
    tap(layer->getHeroes().getHeroPointButton(1));
    tap(layer->getHeroes().getHeroPointButton(3));
    step(2);
    EXPECT_EQ(host().findByClass("LadyArcherLayer").size(), 1u);
    EXPECT_EQ(layer->getHeroes().getHero()->getRowNum(), 1);
    // The points take no taps outside placement mode.
    tap(layer->getHeroes().getHeroPointButton(0));
    step(2);
    EXPECT_EQ(layer->getHeroes().getHero()->getRowNum(), 1);
    // One line for the whole test means the 100 second timer was started once, and not again by
    // the ignored taps.
    EXPECT_EQ(log.count("TIme Duration::100"), 1u);
}

TEST_F(HeroesInBattleTest, AHeroBeatenToZeroLeavesAndTheUnitsItHeldWalkOn) {
    ASSERT_NE(startWithHero("#footman@3:1,3:1", 2, 1), nullptr); // Elena, 100 health
    // Kept to look at after the battle lets it go.
    engine::RefPtr<HeroLayer> elena(place(2));
    holdOnHero(unitAt(0));
    holdOnHero(unitAt(1));
    // Two footmen, 20 a blow at two blows a second each: three seconds at most.
    ASSERT_TRUE(stepUntil([&] { return !layer->getHeroes().isHeroActive(); }, 4));
    EXPECT_EQ(elena->getHealth(), 0);
    EXPECT_EQ(elena->getParent(), nullptr);
    EXPECT_TRUE(layer->getHeroes().getHeroEngagedEnemies()->empty());
    for (EnemyLayer* unit : enemies(layer)) {
        EXPECT_NE(unit->getActionByTag(EnemyLayer::ENEMY_MOVE_ACTION_TAG), nullptr);
    }
    // Time for a late second removal to show: the line must still be there just once, although two
    // units were hitting her.
    stepSeconds(1);
    EXPECT_EQ(log.count("Remove Hero"), 1u);
}

// Zero stands for no hire and 7 matches no hero. Both must leave out the icon and the lane points
// alike.
TEST_F(HeroesInBattleTest, NoHeroIconWithoutAHireOrWithAHireOfNoHero) {
    for (const char* hired : {"selected_hero=0", "selected_hero=7"}) {
        SCOPED_TRACE(hired);
        ASSERT_NE(startDay("#footman@3:1", {hired}), nullptr);
        EXPECT_EQ(layer->getHud().getHeroIcon(), nullptr);
        EXPECT_EQ(layer->getHeroes().getHeroPointButton(0), nullptr);
    }
}

TEST_F(HeroesInBattleTest, AFrozenUnitIsNotHeldAndTheContactPassTakesItAgainWhenItThaws) {
    ASSERT_NE(startWithHero("#footman@3:1", 1, 1), nullptr);
    place(2);
    EnemyLayer* footman = holdOnHero(unitAt(0));
    step(1);
    ASSERT_EQ(layer->getHeroes().getHeroEngagedEnemies()->count(), 1u);
    // Freezing breaks off the engagement, so the hero's loop on the unit has to stop too. The
    // footman stays where it was held, over the hero, and is engaged afresh once it thaws, which
    // logs a second "Collide0".
    layer->getEffects().freeze(footman, 1); // 3 s
    step(1);
    EXPECT_TRUE(layer->getHeroes().getHeroEngagedEnemies()->empty());
    EXPECT_FALSE(heroLoopsRunning());
    stepSeconds(3.1);
    EXPECT_FALSE(footman->isFrozen());
    EXPECT_EQ(layer->getHeroes().getHeroEngagedEnemies()->count(), 1u);
    EXPECT_EQ(log.count("Collide0"), 2u);
}

} // namespace

namespace {

// The points are on the field only while a placement is asked for, and a tap on one places the
// hero without throwing a spear.
TEST_F(HeroesInBattleTest, ThePointsShowOnlyWhilePlacingAndTheirTapThrowsNoSpear) {
    ASSERT_NE(startWithHero("#footman@3:1", 1, 1), nullptr);
    auto pointsShown = [&] {
        engine::MenuItem* point = layer->getHeroes().getHeroPointButton(2);
        // A node's visible flag speaks for itself alone, so a point counts as shown only if its
        // parents are visible too. With no point the loop is skipped and the last line returns
        // false.
        for (engine::Node* n = point; n; n = n->getParent()) {
            if (!n->isVisible()) return false;
        }
        return point != nullptr;
    };
    EXPECT_FALSE(pointsShown()) << "before the hero's icon is tapped";
    tap(layer->getHud().getHeroIcon());
    ASSERT_TRUE(stepUntil([&] { return layer->getHeroes().isHeroPlacementMode(); }, 1));
    EXPECT_TRUE(pointsShown());
    // Throws are compared with this count, so that only those after the point's tap matter.
    const size_t throwsBefore = log.count("ANGLE TO ROTATE FOR TAVROK");
    tap(layer->getHeroes().getHeroPointButton(2));
    step(30);
    ASSERT_NE(layer->getHeroes().getHero(), nullptr);
    EXPECT_EQ(log.count("ANGLE TO ROTATE FOR TAVROK"), throwsBefore) << "the point's tap threw a spear";
    EXPECT_FALSE(pointsShown()) << "after the placement";
    // The shots' own question, asked of the point's place while placing again: the point takes it.
    tap(layer->getHud().getHeroIcon());
    ASSERT_TRUE(stepUntil([&] { return layer->getHeroes().isHeroPlacementMode(); }, 1));
    engine::MenuItem* point = layer->getHeroes().getHeroPointButton(4);
    // The point's middle goes through world space into the layer's, the space both questions below
    // are asked in.
    const engine::Vec2 centre = layer->convertToNodeSpace(point->convertToWorldSpace(
        engine::Vec2(0.5f * point->getContentSize().width, 0.5f * point->getContentSize().height)));
    EXPECT_TRUE(layer->getHeroes().placementPointTakes(centre));
    EXPECT_FALSE(layer->getShots().tapBattlefield(centre));
    EXPECT_EQ(log.count("ANGLE TO ROTATE FOR TAVROK"), throwsBefore);
}

// Placed in any lane, and moved from the top lane to the bottom one, the hero keeps his health bar
// below the HUD's band (at its height over him where there is room), and his timer badge up in the
// band touches neither him nor his bar.
TEST_F(HeroesInBattleTest, TheHerosBarKeepsBelowTheHudsBandAndHisTimerClearOfHimInEveryLane) {
    ASSERT_NE(startWithHero("#footman@3:90", 1, 1), nullptr);
    const float band = BattleLayout::hudBandBottom();
    float naturalY = -1;
    // The first pass places the hero at the top and the others move him, down lane by lane, then
    // to the top and straight back to the bottom. Lane 0 comes twice so that the bar's height
    // there can be compared after a stay under the band.
    for (int lane : {4, 3, 2, 1, 0, 4, 0}) {
        SCOPED_TRACE("lane " + std::to_string(lane));
        HeroLayer* hero = place(lane);
        ASSERT_NE(hero, nullptr);
        step(30);
        CustomProgressTimer* bar = hero->getHealthBar();
        ASSERT_NE(bar, nullptr);
        const engine::Size barSize = bar->getContentSize();
        // The bar belongs to the scaled hero, so its own size is not its size on the field.
        // Converting two opposite corners into the layer's space gives a box that can be compared
        // with the band and the badge.
        const engine::Vec2 lowLeft = layer->convertToNodeSpace(bar->convertToWorldSpace(engine::Vec2(0, 0)));
        const engine::Vec2 upRight =
            layer->convertToNodeSpace(bar->convertToWorldSpace(engine::Vec2(barSize.width, barSize.height)));
        const engine::Rect barBox(lowLeft, engine::Size(upRight.x - lowLeft.x, upRight.y - lowLeft.y));
        EXPECT_LE(barBox.getMaxY(), band + 0.5f);
        EXPECT_GT(barBox.getMinY(), hero->boundingBox().getMinY()) << "the bar is over the hero";
        if (lane == 0) {
            // A value of -1 means not yet measured. The first visit to lane 0 sets it and the
            // second checks against it.
            if (naturalY < 0) naturalY = bar->getPositionY();
            EXPECT_FLOAT_EQ(bar->getPositionY(), naturalY) << "back at its height in the bottom lane";
        }
        engine::Sprite* badge = layer->getHeroes().getHeroTimerIcon();
        ASSERT_NE(badge, nullptr);
        EXPECT_FALSE(badge->boundingBox().intersectsRect(hero->boundingBox()));
        EXPECT_FALSE(badge->boundingBox().intersectsRect(barBox));
    }
}

} // namespace
