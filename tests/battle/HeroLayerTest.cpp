/*
 * Checks the two hero layers by themselves, on a plain screen with no battle around them. Each
 * test writes a level to the profile, builds a hero through makeHero, and reads back its numbers,
 * animation names, box or health bar. The level has to be stored before the hero is created, since
 * the new hero is expected to carry it at once. The last two tests also run the clock, to time the
 * attack loop and the return from an attack to standing.
 */
#include "tests/shell/ShellFixture.h"

#include "engine/base/String.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/HeroLayer.h"
#include "game/battle/LadyArcherLayer.h"
#include "game/battle/MoustacheLayer.h"
#include "game/shell/CustomProgressTimer.h"

#include <string>

namespace {

// What the attack loop calls, as the battle layer would be.
class Caller : public engine::Ref {
public:
    void onAttack() { ++calls; }
    int calls = 0; // callbacks received
};

class HeroLayerTest : public ShellFixture {
protected:
    // Seven tenths of the visible height is shared by five lanes, so one lane is 14% of that
    // height.
    float rowHeight() const { return 0.7f * host->director().getVisibleSize().height / 5; }

    // Stores the level first and creates the hero after it, because the level is read back from
    // the new hero straight away. Number 1 gives a MoustacheLayer and any other number a
    // LadyArcherLayer, both in row 2 at (300, 200).
    HeroLayer* makeHero(int hero, int level) {
        host->profile().setIntegerForKey(engine::format("hero_upgrade_level_%d", hero), level);
        // The cast gives the conditional one type: pointers to two sibling classes do not convert
        // to each other.
        HeroLayer* made = hero == 1
                              ? static_cast<HeroLayer*>(MoustacheLayer::create(engine::Vec2(300, 200), 2))
                              : LadyArcherLayer::create(engine::Vec2(300, 200), 2);
        screen->addChild(made);
        return made;
    }
};

TEST_F(HeroLayerTest, NumbersAndAnimationsFollowTheStoredLevel) {
    struct Case {
        int hero;
        int level;
        int health;
        int damage;
        float rate;
        const char* stand;
        const char* attack;
    };
    const Case cases[] = {
        {1, 1, 250, 30, 1.0f, "moustached_stand_1", "moustached_attack_1"},
        {1, 3, 270, 50, 1.0f, "moustached_stand_3", "moustached_attack_3"},
        {1, 5, 290, 70, 1.0f, "moustached_stand_5", "moustached_attack_5"},
        // A strange stored level reads the top column, for the pictures as for the numbers.
        {1, 0, 290, 70, 1.0f, "moustached_stand_5", "moustached_attack_5"},
        {2, 1, 100, 25, 0.5f, "female_stand_1", "female_fire_1"},
        {2, 4, 130, 45, 0.5f, "female_stand_4", "female_fire_4"},
        {2, 9, 140, 55, 0.5f, "female_stand_5", "female_fire_5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " level " << c.level);
        HeroLayer* hero = makeHero(c.hero, c.level);
        EXPECT_EQ(hero->getHeroType(), c.hero);
        // The hero reports the stored level unchanged, even 0 or 9, while its numbers and pictures
        // come from the level 5 column.
        EXPECT_EQ(hero->getLevel(), c.level);
        EXPECT_EQ(hero->getMaxHealth(), c.health);
        EXPECT_EQ(hero->getHealth(), c.health);
        EXPECT_EQ(hero->getAttackDamage(), c.damage);
        EXPECT_FLOAT_EQ(hero->getAttackRate(), c.rate);
        EXPECT_EQ(hero->getStandAnimation(), c.stand);
        EXPECT_EQ(hero->getAttackAnimation(), c.attack);
        ASSERT_NE(hero->getSkeleton(), nullptr);
        EXPECT_FALSE(hero->getSkeleton()->isEmpty());
        EXPECT_EQ(hero->getSkeleton()->getCurrentAnimationName(), c.stand);
        EXPECT_FLOAT_EQ(hero->getSkeleton()->getTimeScale(), 2.0f);
    }
}

TEST_F(HeroLayerTest, HerculesAndElenaAreSizedToTheirLaneAndPlacedByTheirCentre) {
    const float H = host->director().getVisibleSize().height;
    HeroLayer* hercules = makeHero(1, 1);
    EXPECT_NEAR(hercules->getContentSize().height, rowHeight(), 1e-3);
    // The width follows from a shape of 120 by 324: a lane 81 high gives a width of 30.
    EXPECT_NEAR(hercules->getContentSize().width, rowHeight() * 120 / 324, 1e-3);
    EXPECT_NEAR(hercules->getScaleX(), H * 324 * 0.0000035f, 1e-5);
    EXPECT_EQ(hercules->getRowNum(), 2);
    engine::Rect box = hercules->boundingBox();
    EXPECT_NEAR(box.getMidX(), 300, 1e-3);
    EXPECT_NEAR(box.getMidY(), 200, 1e-3);

    HeroLayer* elena = makeHero(2, 1);
    EXPECT_NEAR(elena->getContentSize().height, 1.2f * rowHeight(), 1e-3);
    // Elena is a fifth taller than her lane: a lane 75 high makes her 90 high and, by her shape of
    // 100 by 180, 50 wide.
    EXPECT_NEAR(elena->getContentSize().width, 1.2f * rowHeight() * 100 / 180, 1e-3);
    EXPECT_FLOAT_EQ(elena->getScaleX(), 1.0f);

    // The skeleton stands at the centre; the health bar above the hero.
    for (HeroLayer* hero : {hercules, elena}) {
        const engine::Size size = hero->getContentSize();
        EXPECT_NEAR(hero->getSkeleton()->getPositionX(), 0.5f * size.width, 1e-3);
        EXPECT_NEAR(hero->getSkeleton()->getPositionY(), 0.5f * size.height, 1e-3);
        EXPECT_NEAR(hero->getHealthBar()->getPositionY(), 1.4f * size.height, 1e-3);
        EXPECT_FLOAT_EQ(hero->getHealthBar()->getPercentage(), 100);
    }
}

TEST_F(HeroLayerTest, HealthFallsToZeroAndNoFurtherAndTheBarFollows) {
    HeroLayer* hercules = makeHero(1, 3); // 270
    EXPECT_EQ(hercules->decreaseHealth(40), 230);
    // 270 - 40 leaves 230, which the bar shows as about 85.2 percent.
    EXPECT_NEAR(hercules->getHealthBar()->getPercentage(), 230.0f * 100 / 270, 1e-3);
    // A blow bigger than the health left stops at 0, and a later one still returns 0, so health
    // does not go negative.
    EXPECT_EQ(hercules->decreaseHealth(500), 0);
    EXPECT_EQ(hercules->decreaseHealth(20), 0);
    EXPECT_FLOAT_EQ(hercules->getHealthBar()->getPercentage(), 0);
}

TEST_F(HeroLayerTest, HeroTimeComesFromTheHerosOwnKey) {
    host->profile().setIntegerForKey("hero_time_count_1", 20);
    host->profile().setIntegerForKey("hero_time_count_2", 30);
    EXPECT_EQ(makeHero(1, 1)->getHeroTime(), 20);
    EXPECT_EQ(makeHero(2, 1)->getHeroTime(), 30);
}

TEST_F(HeroLayerTest, TheAttackLoopCallsAtOnceThenAtTheHerosRateUntilTheHeroGoes) {
    Caller caller;
    HeroLayer* elena = makeHero(2, 1); // one shot every 2 s
    elena->startAttacking(&caller, &Caller::onAttack);
    // The first step brings the immediate call. The next is due 120 frames later at 60 frames a
    // second, so 120 steps in all still show one call and step 121 the second. The 240 steps after
    // that add two more.
    step(1);
    EXPECT_EQ(caller.calls, 1);
    step(119);
    EXPECT_EQ(caller.calls, 1);
    step(1);
    EXPECT_EQ(caller.calls, 2);
    step(240);
    EXPECT_EQ(caller.calls, 4);

    elena->removeFromParentAndCleanup(true);
    step(240);
    EXPECT_EQ(caller.calls, 4);
    // The caller starts with one reference of its own, so a higher count here would mean that
    // something still retains it.
    EXPECT_EQ(caller.getReferenceCount(), 1u) << "the loop kept its target after the hero left";
}

TEST_F(HeroLayerTest, AnAttackPlaysOnceAndTheHeroStandsAgain) {
    HeroLayer* hercules = makeHero(1, 2);
    engine::SkeletonNode* skeleton = hercules->getSkeleton();
    hercules->playAttackAnimation();
    EXPECT_EQ(skeleton->getCurrentAnimationName(), "moustached_attack_2");
    // The attack lasts its stored duration at the hero's time scale of 2.
    const float seconds = skeleton->getAnimationDuration("moustached_attack_2") / 2;
    // The extra tenth of a second carries the clock past the end of the attack.
    host->advanceSeconds(seconds + 0.1);
    EXPECT_EQ(skeleton->getCurrentAnimationName(), "moustached_stand_2");
}

} // namespace
