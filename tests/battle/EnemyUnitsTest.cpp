/*
 * Checks enemy units in two settings: built alone on a bare screen, and walking and fighting in a
 * real battle. The first part compares each kind with a table of expected numbers on several
 * screen sizes, then covers the limits of health and the Frost giant's shield. The screen has to
 * be set before a unit is created, because speed, size and some animation rates are worked out
 * from it. The second part puts one unit in a battle and counts frames until it arrives or the
 * wall loses health. Stuns, freezes and the raised shield are then timed against those frames.
 */
#include "tests/battle/BattleFixture.h"

#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/FrostGiantEnemy.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"
#include "game/shell/CustomProgressTimer.h"

#include <cmath>

using engine::Vec2;

namespace {

// --- each kind's numbers, straight from a unit built on a screen of a given size ---

// A headless host whose visible area is exactly the given size, with no game launched.
class UnitFixture : public ::testing::Test {
protected:
    void useScreen(float width, float height) {
        // The old host is destroyed before the next one is built, so two never exist at once when
        // a test changes screens. Units made on the earlier screen should not be used afterwards.
        host.reset();
        host = std::make_unique<HeadlessHost>(shelltest::hostOptions(assets, width, height));
        host->fileUtils().setSearchPaths({"fonts", "audio", "skeleton"});
        // A design resolution equal to the window's size keeps the scale at 1, so NoBorder crops
        // nothing and the visible area is exactly width by height.
        host->director().getOpenGLView().setDesignResolutionSize(width, height, engine::ResolutionPolicy::NoBorder);
    }
    ~UnitFixture() override { host.reset(); }

    // Members are destroyed in reverse order, so the pool, declared first, outlives the host and
    // the asset folder.
    engine::AutoreleasePool pool;
    shelltest::TempDir assets;
    std::unique_ptr<HeadlessHost> host;
};

// The values expected of one kind. They are written out here and not read from the game's own
// table, so that a changed number there makes a test fail.
struct KindCase {
    const char* name; // the level script's
    int type;
    int health;
    // Share of the visible width walked in a second. The unit cuts the product to a whole number:
    // 0.03 * 1136 = 34.08 gives 34.
    double speedPerWidth;
    int attack;
    float attackRate;
    int gold;
    int gems;
    // Multiplies the height of one row. 1.2f widened to double is not quite 1.2, so the rows that
    // use such a factor spell out the cast to get the unit's own result.
    double heightPerRow; // the factor as the unit multiplies it (single-precision ones widened)
    float designWidth;
    float designHeight;
    // A function, because the footman's and the knight's rates grow with the screen's width while
    // the others stay fixed. For the footman at 1136 it is 0.03 * 1136 * 0.045, about 1.53.
    double (*walkTimeScale)(double width);
    float attackTimeScale;
    float projectileDelay;
    const char* skeleton;
    const char* walk;
    const char* attackAnimation;
    // Empty for the Croctus, the Frost giant and Thrackus, the three kinds that count as generals.
    const char* freeze;
};

// These ignore the width and exist to fit the function pointer in KindCase. Each returns a float
// constant widened to double, so narrowing it again in the test gives back the same value.
double fixed07(double) { return 0.7f; }
double fixed10(double) { return 1.0f; }
double fixed20(double) { return 2.0f; }
double fixed04(double) { return 0.4f; }
double fixed156(double) { return 1.56f; }

// The numbers run from 0 to 9 with no kind at 3. The lambdas capture nothing, which is what lets
// them convert to plain function pointers.
const KindCase kinds[] = {
    {"footman", 0, 170, 0.03, 20, 2.0f, 150, 15, 1.4, 80, 150,
     [](double w) { return static_cast<double>(static_cast<float>(0.03 * w * 0.045)); }, 2.0f, 0, "skeleton_footman",
     "animation", "footman_attack", "footman_freeze"},
    {"knight", 1, 150, 0.08, 25, 0.5f, 150, 15, 1.6, 80, 160,
     [](double w) { return static_cast<double>(static_cast<float>(0.08 * w * 0.05)); }, 1.0f, 0, "skeleton_horseman",
     "horseman_run", "horseman_attack", "horseman_freeze"},
    {"giant", 2, 500, 0.02, 40, 0.4f, 300, 30, 2.0, 120, 230, fixed07, 1.0f, 0, "skeleton_giant", "giant_walk",
     "giant_attack", "giant_freeze"},
    {"cannon", 4, 100, 0.06, 25, 0.5f, 100, 10, static_cast<double>(1.2f), 220, 170, fixed20, 1.0f, 0.3f,
     "skeleton_cannon", "cannon_walk", "cannon_fire", "cannon_freeze"},
    {"croctus", 5, 500, 0.04, 20, 0.3f, 10000, 300, static_cast<double>(2.1f), 180, 250, fixed04, 1.0f, 0,
     "skeleton_croctus", "general_walk", "general_attack", ""},
    {"frost_giant", 6, 1000, 0.06, 20, 0.3f, 20000, 600, static_cast<double>(2.1f), 130, 180, fixed10, 1.0f, 1.7f,
     "skeleton_frost_giant", "frost_giant_walk", "frost_giant_attack", ""},
    {"mace", 7, 50, 0.05, 15, 1.0f, 100, 10, static_cast<double>(1.2f), 80, 150, fixed156, 1.0f, 0, "skeleton_mace",
     "animation", "mace_attack", "mace_freeze"},
    {"thrackus", 8, 2000, 0.08, 50, 1.0f, 40000, 900, static_cast<double>(2.1f), 250, 280, fixed10, 1.0f, 0.5f,
     "skeleton_thrakus", "thrakus_walk", "thrakus_attack", ""},
    {"wizard", 9, 100, 0.02, 50, 0.5f, 500, 10, static_cast<double>(1.2f), 220, 170, fixed20, 1.0f, 0.3f,
     "skeleton_wizard", "wizard_walk", "wizard_attack", "wizard_frost"},
};

// GoogleTest finds this by argument-dependent lookup and prints the kind's name for a failing case
// instead of the raw bytes, so it has to stay in the namespace of KindCase.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

struct Screen {
    float width;
    float height;
};

// Combine hands over every pair of kind and screen, so nine kinds on three screens make 27 runs.
class EnemyKindTest : public UnitFixture, public ::testing::WithParamInterface<std::tuple<KindCase, Screen>> {};

TEST_P(EnemyKindTest, EveryNumberOfTheKindOnThisScreen) {
    const KindCase& k = std::get<0>(GetParam());
    const Screen screen = std::get<1>(GetParam());
    useScreen(screen.width, screen.height);
    const engine::Size v = host->director().getVisibleSize();
    // Asserted, because almost every size and speed below is computed from the visible area.
    ASSERT_FLOAT_EQ(v.width, screen.width);

    EnemyLayer* unit = EnemyLayer::createOfKind(k.type, Vec2(300, 40), 3);
    ASSERT_NE(unit, nullptr) << k.name;
    EXPECT_EQ(unit->getEnemyType(), k.type);
    // The level script's name finds the row the unit was built from, and the row's behaviour
    // decides the unit's class.
    ASSERT_NE(EnemyKinds::findByScriptName(k.name), nullptr) << k.name;
    EXPECT_EQ(EnemyKinds::findByScriptName(k.name)->number, k.type);
    EXPECT_EQ(unit->getKind(), EnemyKinds::find(k.type));
    // The Frost giant alone has a class of his own here, since he carries a shield; createOfKind
    // must choose it from the number.
    EXPECT_EQ(dynamic_cast<FrostGiantEnemy*>(unit) != nullptr, k.type == EnemyKinds::FROST_GIANT) << k.name;
    EXPECT_EQ(unit->getRowNum(), 3);
    EXPECT_EQ(unit->getHealth(), k.health);
    EXPECT_EQ(unit->getMaxHealth(), k.health);
    // Cut to an integer before it becomes a float, so an exact comparison is right. The knight at
    // a width of 1024 gets 81 from 81.92.
    EXPECT_EQ(unit->getSpeed(), static_cast<float>(static_cast<int>(k.speedPerWidth * v.width))) << k.name;
    EXPECT_EQ(unit->getAttack(), k.attack);
    EXPECT_FLOAT_EQ(unit->getAttackRate(), k.attackRate);
    EXPECT_EQ(unit->getGoldReward(), k.gold);
    EXPECT_EQ(unit->getGemReward(), k.gems);
    // A row is a fifth of 70 percent of the height: 89.6 at 640. The giant's factor of 2.0 then
    // makes him 179.2 high.
    const float unitHeight = static_cast<float>(k.heightPerRow * (0.7 * v.height / 5));
    EXPECT_FLOAT_EQ(unit->getUnitHeight(), unitHeight) << k.name;
    EXPECT_FLOAT_EQ(unit->getDesignWidth(), k.designWidth);
    EXPECT_FLOAT_EQ(unit->getDesignHeight(), k.designHeight);
    EXPECT_FLOAT_EQ(unit->getWalkTimeScale(), static_cast<float>(k.walkTimeScale(v.width))) << k.name;
    EXPECT_FLOAT_EQ(unit->getAttackTimeScale(), k.attackTimeScale);
    EXPECT_FLOAT_EQ(unit->getProjectileDelay(), k.projectileDelay);
    EXPECT_EQ(unit->getSkeletonJson(), std::string(k.skeleton) + ".json");
    EXPECT_EQ(unit->getSkeletonAtlas(), std::string(k.skeleton) + ".atlas");
    EXPECT_EQ(unit->getWalkAnimation(), k.walk);
    EXPECT_EQ(unit->getAttackAnimation(), k.attackAnimation);
    EXPECT_EQ(unit->getFreezeAnimation(), k.freeze);
    EXPECT_EQ(EnemyKinds::isGeneral(k.type), k.type == 5 || k.type == 6 || k.type == 8);

    // Laid out from its height: the skeleton centred and scaled to it, the bar just above it.
    EXPECT_EQ(unit->getPosition(), Vec2(300, 40));
    EXPECT_FLOAT_EQ(unit->getContentSize().height, unitHeight);
    // The width follows from the height and keeps the proportions of the design size. A footman at
    // a height of 640 is 125.44 high, so 125.44 * 80 / 150 gives about 66.9.
    EXPECT_FLOAT_EQ(unit->getContentSize().width, unitHeight * k.designWidth / k.designHeight);
    engine::SkeletonNode* skeleton = unit->getSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_FALSE(skeleton->isEmpty()) << k.skeleton;
    EXPECT_EQ(skeleton->getParent(), unit);
    EXPECT_FLOAT_EQ(skeleton->getPositionX(), 0.5f * unit->getContentSize().width);
    EXPECT_FLOAT_EQ(skeleton->getPositionY(), 0.5f * unitHeight);
    EXPECT_FLOAT_EQ(skeleton->getScaleX(), unitHeight / k.designHeight);
    EXPECT_EQ(skeleton->getContentSize(), engine::Size(k.designWidth, k.designHeight));
    EXPECT_EQ(skeleton->getCurrentAnimationName(), k.walk);
    EXPECT_FLOAT_EQ(skeleton->getTimeScale(), unit->getWalkTimeScale());
    // Checks that each name is a real animation in the loaded skeleton, not just a matching
    // string. Kinds without a freeze animation have an empty name, which is passed over.
    for (const char* animation : {k.walk, k.attackAnimation, k.freeze}) {
        if (*animation) {
            EXPECT_GT(skeleton->getAnimationDuration(animation), 0) << animation;
        }
    }
    CustomProgressTimer* bar = unit->getHealthBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 0);
    // The gap above the unit is one percent of the screen's height and not of the unit's, so it is
    // 6.4 at 640 for every kind.
    EXPECT_FLOAT_EQ(bar->getPositionY(), unitHeight + 0.01f * v.height);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

INSTANTIATE_TEST_SUITE_P(KindsAndScreens, EnemyKindTest,
                         ::testing::Combine(::testing::ValuesIn(kinds),
                                            ::testing::Values(Screen{854, 480}, Screen{1024, 768},
                                                              Screen{1136, 640})));

TEST_F(UnitFixture, SpeedsAreWholeNumbersTruncated) {
    useScreen(854, 480);
    const Vec2 at(100, 10);
    // 0.03 * 854 is 25.62, which rounding would have turned into 26.
    EXPECT_EQ(EnemyLayer::createOfKind(EnemyKinds::FOOTMAN, at, 0)->getSpeed(), 25);
    EXPECT_EQ(EnemyLayer::createOfKind(EnemyKinds::KNIGHT, at, 0)->getSpeed(), 68);
    EXPECT_EQ(EnemyLayer::createOfKind(EnemyKinds::GIANT, at, 0)->getSpeed(), 17);
    useScreen(1136, 640);
    EXPECT_EQ(EnemyLayer::createOfKind(EnemyKinds::FOOTMAN, at, 0)->getSpeed(), 34);
    // 0.08 * 1136 is 90.88, again cut and not rounded.
    EXPECT_EQ(EnemyLayer::createOfKind(EnemyKinds::THRACKUS, at, 0)->getSpeed(), 90);
}

// What a unit of each kind threatens once it attacks, as the autopilot weighs it: blows or
// projectiles (three a Croctus volley) by attacks per second, and the Frost giant's freeze.
TEST(EnemyKindsTest, DamagePerSecondIsBlowsOrProjectilesByAttackRate) {
    // Attack times attack rate for most kinds: 20 * 2 for the footman. The Croctus counts three
    // bolts, 20 * 0.3 * 3 = 18. The Frost giant's ice ball alone would give 6, so the other 24
    // stand for his freeze.
    const std::pair<int, float> expected[] = {
        {EnemyKinds::FOOTMAN, 40},   {EnemyKinds::KNIGHT, 12.5f}, {EnemyKinds::GIANT, 16},
        {EnemyKinds::CANNON, 12.5f}, {EnemyKinds::CROCTUS, 18},   {EnemyKinds::FROST_GIANT, 30},
        {EnemyKinds::MACE, 15},      {EnemyKinds::THRACKUS, 50},  {EnemyKinds::WIZARD, 25}};
    for (const auto& [number, rate] : expected) {
        ASSERT_NE(EnemyKinds::find(number), nullptr) << number;
        EXPECT_EQ(EnemyKinds::damagePerSecond(*EnemyKinds::find(number)), rate) << EnemyKinds::scriptName(number);
    }
    // Ties the list above to the size of the game's table, so a new kind fails here until its rate
    // is added.
    EXPECT_EQ(EnemyKinds::end() - EnemyKinds::begin(), 9);
}

TEST_F(UnitFixture, NamesAndNumbersNoKindHasBuildNothing) {
    useScreen(1136, 640);
    // The lookup is exact: a capital letter, a trailing space, or a space in place of the
    // underscore in "frost_giant" finds nothing.
    for (const char* name : {"", "Footman", "footman ", "dragon", "frost giant"}) {
        EXPECT_EQ(EnemyKinds::findByScriptName(name), nullptr) << '"' << name << '"';
    }
    // The gap at 3, the numbers just outside both ends, and one far beyond them.
    for (int number : {3, -1, 10, 200}) {
        EXPECT_EQ(EnemyKinds::find(number), nullptr) << number;
        // An unknown number still gives a printable name and not null, so it can go straight into
        // a message.
        EXPECT_STREQ(EnemyKinds::scriptName(number), "?");
        EXPECT_FALSE(EnemyKinds::isGeneral(number));
        EXPECT_EQ(EnemyLayer::createOfKind(number, Vec2(), 0), nullptr) << number;
    }
}

TEST_F(UnitFixture, AUnitOfNoKindHasTheDefaults) {
    useScreen(1136, 640);
    // Built directly, without the table of kinds: type, position, row, speed and health come from
    // the caller, and the rest keeps its defaults.
    EnemyLayer* unit = EnemyLayer::create(3, Vec2(5, 6), 2, 40, 77);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getEnemyType(), 3);
    EXPECT_EQ(unit->getHealth(), 77);
    EXPECT_EQ(unit->getSpeed(), 40);
    EXPECT_EQ(unit->getAttack(), 10);
    EXPECT_FLOAT_EQ(unit->getAttackRate(), 1);
    EXPECT_EQ(unit->getGoldReward(), 10);
    EXPECT_EQ(unit->getGemReward(), 5);
    // The default height is one row, 89.6 at this screen.
    EXPECT_FLOAT_EQ(unit->getUnitHeight(), static_cast<float>(0.7 * 640 / 5));
    EXPECT_FLOAT_EQ(unit->getDesignWidth(), 100);
    EXPECT_FLOAT_EQ(unit->getWalkTimeScale(), 1);
    // A unit without a kind has no skeleton, so code that handles such units has to expect null
    // here.
    EXPECT_EQ(unit->getSkeleton(), nullptr);
}

TEST_F(UnitFixture, DamageKeepsHealthBetweenZeroAndFullAndTheBarFollows) {
    useScreen(1136, 640);
    EnemyLayer* footman = EnemyLayer::createOfKind(EnemyKinds::FOOTMAN, Vec2(0, 0), 0);
    EXPECT_EQ(footman->decreaseEnemyHealth(100), 70);
    // 70 of 170 is 41.18 percent, and the bar takes the whole number.
    EXPECT_FLOAT_EQ(footman->getHealthBar()->getPercentage(), 41);
    // Negative damage heals, but only up to full health: 70 + 500 stops at 170.
    EXPECT_EQ(footman->decreaseEnemyHealth(-500), 170);
    EXPECT_EQ(footman->decreaseEnemyHealth(1000), 0);
    EXPECT_FLOAT_EQ(footman->getHealthBar()->getPercentage(), 0);
    // A unit already at zero stays there, however often it is hit.
    EXPECT_EQ(footman->decreaseEnemyHealth(5), 0);
}

// --- the Frost giant's shield ---

struct ShieldCase {
    const char* what;
    std::vector<int> hits;
    // What each hit returns, one entry per hit: the shield left while it holds, and from the
    // breaking hit on, the health left.
    std::vector<int> results;
    int shieldLeft;
    int healthLeft;
    // The bar shows the shield while there is one, and health afterwards: 150 of 250 is 60, and
    // 940 of 1000 is 94.
    float bar;
    bool shielded;
};

void PrintTo(const ShieldCase& c, std::ostream* os) { *os << c.what; }

class FrostGiantShieldTest : public UnitFixture, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(FrostGiantShieldTest, TheShieldTakesHitsFirstAndTheBreakingHitLandsInFull) {
    const ShieldCase& c = GetParam();
    useScreen(1136, 640);
    FrostGiantEnemy* giant = FrostGiantEnemy::create(Vec2(0, 0), 2);
    ASSERT_NE(giant->getShieldZone(), nullptr);
    for (size_t i = 0; i < c.hits.size(); ++i) {
        EXPECT_EQ(giant->decreaseEnemyHealth(c.hits[i]), c.results[i]) << c.what << ", hit " << i;
    }
    EXPECT_EQ(giant->getShieldHealth(), c.shieldLeft) << c.what;
    EXPECT_EQ(giant->getHealth(), c.healthLeft) << c.what;
    EXPECT_FLOAT_EQ(giant->getHealthBar()->getPercentage(), c.bar) << c.what;
    EXPECT_EQ(giant->hasShield(), c.shielded) << c.what;
    // Breaking the shield changes the names of the walk and attack animations and also the one now
    // playing, so a giant never walks on with a shield he has lost.
    const std::string walk = c.shielded ? "frost_giant_walk" : "frost_giant_walk_withoutshield";
    EXPECT_EQ(giant->getWalkAnimation(), walk);
    EXPECT_EQ(giant->getAttackAnimation(), c.shielded ? "frost_giant_attack" : "frost_giant_attack_withoutshield");
    EXPECT_EQ(giant->getSkeleton()->getCurrentAnimationName(), walk);
}

// The shield holds 250 and does not soften the hit that breaks it. With 40 left, a hit of 60 takes
// all 60 from health, 1000 to 940. A hit of exactly 250 also breaks it and leaves 750.
INSTANTIATE_TEST_SUITE_P(
    Hits, FrostGiantShieldTest,
    ::testing::Values(ShieldCase{"a fire arrow of 100 on a fresh giant", {100}, {150}, 150, 1000, 60, true},
                      ShieldCase{"60 on 40 shield left", {210, 60}, {40, 940}, 0, 940, 94, false},
                      ShieldCase{"exactly the shield", {250}, {750}, 0, 750, 75, false},
                      ShieldCase{"later hits go to health", {300, 50, 2000}, {700, 650, 0}, 0, 0, 0, false},
                      ShieldCase{"a hit of nothing", {0}, {250}, 250, 1000, 100, true}));

TEST_F(UnitFixture, AShieldBrokenWhileAttackingSwitchesToTheShieldlessAttack) {
    useScreen(1136, 640);
    FrostGiantEnemy* giant = FrostGiantEnemy::create(Vec2(0, 0), 2);
    // Marks him as attacking without a battle, which makes the broken shield switch to the attack
    // animation instead of the walk.
    giant->setAttacking(true);
    giant->decreaseEnemyHealth(400);
    EXPECT_EQ(giant->getSkeleton()->getCurrentAnimationName(), "frost_giant_attack_withoutshield");
    // The zone outlives the shield. It is fully transparent, an area for aiming tests and not
    // something the player sees.
    EXPECT_EQ(giant->getShieldZone()->getContentSize(), engine::Size(520, 180));
    EXPECT_EQ(giant->getShieldZone()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(giant->getShieldZone()->getOpacity(), 0);
}

// --- units in a battle: walking, attacking, stuns and freezes ---

class EnemyBattleTest : public BattleFixture {
protected:
    // One unit of the kind in lane 3 at second 1; the battle at its first tick.
    EnemyLayer* spawnOne(const std::string& kind, float width = 1136, float height = 640) {
        // The tutorial comes first in the levels, so the wanted unit goes into the entry after it,
        // which is day 1.
        writeLevels({"Tutorial#game_time@60#footman@3:1", "Day 1#game_time@200#" + kind + "@3:1"});
        layer = startBattleAtFirstTick(1, width, height);
        // The ASSERT macros return without a value, so a helper that returns a pointer has to use
        // EXPECT.
        EXPECT_NE(layer, nullptr);
        EXPECT_EQ(layer->getState().enemies.get()->count(), 1u);
        // Null unless exactly one unit is there, since the frame counts below would mean nothing
        // with others hitting the wall.
        return layer->getState().enemies.get()->count() == 1 ? enemies(layer)[0] : nullptr;
    }
    // Frames until the unit stands at its stop point.
    int framesToArrive(EnemyLayer* unit) {
        int frames = 0;
        // Gives up after 7200 frames, two minutes of battle, so a unit that never arrives fails a
        // check and does not hang the test.
        while (!unit->isAttacking() && frames < 60 * 120) {
            step();
            ++frames;
        }
        return frames;
    }
    // Frames until the wall's health changes (at most `limit`).
    int framesToNextBlow(int limit = 600) {
        // Any change counts as a blow, whatever its size. The count starts at 1 for the frame that
        // brings it, and -1 means that the limit passed without one.
        const int before = layer->getState().wall->getHealth();
        for (int frames = 1; frames <= limit; ++frames) {
            step();
            if (layer->getState().wall->getHealth() != before) {
                return frames;
            }
        }
        return -1;
    }

    GamePlayLayer* layer = nullptr;
};

struct WalkCase {
    const char* kind;
    float width;
    float height;
    int damage;
    // Sixty frames divided by the attack rate: 30 for the footman at 2 blows a second, 120 for the
    // knight at 0.5.
    int framesBetweenBlows;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.kind << " at " << c.width << " wide"; }

class WalkAndAttackTest : public EnemyBattleTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkAndAttackTest, WalksAtItsSpeedToItsStopPointThenHitsTheWallAtItsRate) {
    const WalkCase& c = GetParam();
    EnemyLayer* unit = spawnOne(c.kind, c.width, c.height);
    ASSERT_NE(unit, nullptr);
    const float startX = unit->getPositionX();
    // Distance over speed gives seconds, and 60 frames make a second. A way of 680 at a speed of
    // 34 would take 20 s, or 1200 frames.
    const double expected = (startX - unit->getDestinationX()) / unit->getSpeed() * 60;
    EXPECT_NEAR(framesToArrive(unit), expected, 2.0) << c.kind;
    EXPECT_NEAR(unit->getPositionX(), unit->getDestinationX(), 0.01);
    // The script's lane 3 is row 2 here, so walking must not have moved the unit out of its lane.
    EXPECT_FLOAT_EQ(unit->getPositionY(), static_cast<float>(0.02 * visible().height + 2 * (0.7 * visible().height / 5)));

    // The first blow on arrival, then one per 1 / attack rate seconds.
    const int wallBefore = layer->getState().wall->getHealth();
    EXPECT_LE(framesToNextBlow(), 2);
    EXPECT_EQ(layer->getState().wall->getHealth(), wallBefore - c.damage);
    EXPECT_EQ(unit->getSkeleton()->getCurrentAnimationName(), unit->getAttackAnimation());
    // One blow has already landed, so the messages count from 2 and the total after the loop is
    // four blows.
    for (int blow = 0; blow < 3; ++blow) {
        EXPECT_NEAR(framesToNextBlow(), c.framesBetweenBlows, 1) << c.kind << ", blow " << blow + 2;
    }
    EXPECT_EQ(layer->getState().wall->getHealth(), wallBefore - 4 * c.damage);
    size_t labels = 0;
    for (engine::Node* node : host().allNodes()) {
        auto* label = dynamic_cast<engine::Label*>(node);
        labels += label && label->getString() == "-" + std::to_string(c.damage) ? 1 : 0;
    }
    // Looks for labels still in the scene, so it asks for at least one and not for all four.
    EXPECT_GE(labels, 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WalkAndAttackTest,
                         ::testing::Values(WalkCase{"footman", 1136, 640, 20, 30}, WalkCase{"knight", 1136, 640, 25, 120},
                                           WalkCase{"knight", 1024, 768, 25, 120},
                                           WalkCase{"mace", 960, 640, 15, 60}),
                         [](const ::testing::TestParamInfo<WalkCase>& param) {
                             // Names of test cases have to be unique, and the knight runs on two
                             // screens, so the width is part of the name.
                             return std::string(param.param.kind) + "_" +
                                    std::to_string(static_cast<int>(param.param.width));
                         });

TEST_F(EnemyBattleTest, RangedKindsLeaveTheWallToTheirProjectiles) {
    EnemyLayer* cannon = spawnOne("cannon");
    ASSERT_NE(cannon, nullptr);
    framesToArrive(cannon);
    // Leaves only the lines logged after arrival. Comparing with the wall's full health works
    // because the cannon does not fire while it is still walking.
    log.clear();
    stepSeconds(5);
    // Every point the wall lost came from a cannon ball that reached it, none from a blow.
    const size_t balls = log.count("Wall Damage");
    // Without at least one ball the next check would hold even if the cannon never fired.
    EXPECT_GE(balls, 1u);
    EXPECT_EQ(layer->getState().wall->getHealth(),
              layer->getState().wall->getMaxHealth() - 25 * static_cast<int>(balls));
}

TEST_F(EnemyBattleTest, AStunnedUnitStandsAndWalksOnWhenResumed) {
    EnemyLayer* unit = spawnOne("footman");
    stepSeconds(1);
    unit->pause();
    EXPECT_TRUE(unit->isPaused());
    // A stun removes the walk itself and does not merely suspend it, so resuming has to start a
    // new walk from where the unit stands.
    EXPECT_EQ(unit->numberOfRunningActions(), 0u);
    const float x = unit->getPositionX();
    stepSeconds(1);
    EXPECT_FLOAT_EQ(unit->getPositionX(), x);

    layer->getAttacks().resumeEnemy(unit);
    EXPECT_EQ(log.count("Resume Enemy"), 1u);
    EXPECT_EQ(log.count("Resume"), 1u);
    step(10);
    EXPECT_LT(unit->getPositionX(), x);
    // Because the mark stays, isPaused cannot tell whether a unit is stunned at this moment.
    EXPECT_TRUE(unit->isPaused()) << "a unit is marked as paused once and for all";
    EXPECT_EQ(unit->getSkeleton()->getCurrentAnimationName(), "animation");
    framesToArrive(unit);
    EXPECT_NEAR(unit->getPositionX(), unit->getDestinationX(), 0.01);
}

TEST_F(EnemyBattleTest, AFrozenUnitIgnoresResumeUntilItsUnfreeze) {
    EnemyLayer* unit = spawnOne("footman");
    stepSeconds(1);
    unit->freeze();
    EXPECT_TRUE(unit->isFrozen());
    EXPECT_EQ(unit->getSkeleton()->getCurrentAnimationName(), "footman_freeze");
    const float x = unit->getPositionX();
    // A stun that ends during a freeze must not set the unit walking; unFreezeEnemy alone does
    // that.
    layer->getAttacks().resumeEnemy(unit);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(unit->getPositionX(), x);
    EXPECT_TRUE(unit->isFrozen());

    layer->getAttacks().unFreezeEnemy(unit);
    EXPECT_FALSE(unit->isFrozen());
    EXPECT_EQ(unit->getSkeleton()->getCurrentAnimationName(), "animation");
    // The walk's own animation rate has to come back along with the animation.
    EXPECT_FLOAT_EQ(unit->getSkeleton()->getTimeScale(), unit->getWalkTimeScale());
    step(10);
    EXPECT_LT(unit->getPositionX(), x);
}

TEST_F(EnemyBattleTest, AUnitStunnedAtTheWallStrikesAgainAtOnceWhenResumed) {
    EnemyLayer* unit = spawnOne("knight");
    framesToArrive(unit);
    ASSERT_LE(framesToNextBlow(), 2);
    // A quarter of the knight's two seconds between blows, so the next blow is still 1.5 s away
    // when the stun comes.
    stepSeconds(0.5);
    unit->pause();
    // 300 frames are five seconds, in which an unstunned knight would have struck at least twice.
    EXPECT_EQ(framesToNextBlow(300), -1) << "no blow while stunned";
    layer->getAttacks().resumeEnemy(unit);
    // He is already at his stop point, so the new walk ends at once and the attack starts over,
    // without the 1.5 s that were left.
    EXPECT_LE(framesToNextBlow(), 3) << "zero walking time, then the first blow";
    EXPECT_TRUE(unit->isAttacking());
}

TEST_F(EnemyBattleTest, AFrostGiantHoldsHisIceBallWhileTheArcherIsFrozen) {
    EnemyLayer* giant = spawnOne("frost_giant");
    ASSERT_NE(giant, nullptr);
    // Frozen directly and not by an ice ball, so the freeze lasts until the test lifts it, however
    // long the giant walks.
    layer->getState().archer->freezeTavrok();
    framesToArrive(giant);
    step(3);
    EXPECT_EQ(log.count("Throw Ice Ball"), 0u);
    // Skipping the attack also leaves the attack animation unplayed.
    EXPECT_EQ(giant->getSkeleton()->getCurrentAnimationName(), "frost_giant_walk");

    layer->getState().archer->unFreezeTavrok();
    // At 0.3 attacks a second the next one comes 3.33 s after the skipped one. The three frames
    // and 3.2 s make 3.25, and the 0.2 s below pass the mark.
    stepSeconds(3.2);
    EXPECT_EQ(log.count("Throw Ice Ball"), 0u) << "the skipped attack is not made up";
    stepSeconds(0.2);
    EXPECT_EQ(log.count("Throw Ice Ball"), 1u);
    EXPECT_EQ(giant->getSkeleton()->getCurrentAnimationName(), "frost_giant_attack");
}

TEST_F(EnemyBattleTest, AimingIntoAFrostGiantsZoneRaisesHisShieldOnceForAMoment) {
    auto* giant = static_cast<FrostGiantEnemy*>(spawnOne("frost_giant"));
    ASSERT_NE(giant, nullptr);
    auto zoneCentre = [&] {
        // The point returned is the corner with the largest x and y of the zone's box in layer
        // coordinates. It is worked out anew on each call, because the giant keeps walking.
        const engine::Rect zone = layer->getBoundingBoxToNodeSpace(giant, giant->getShieldZone(), layer);
        return Vec2(zone.getMaxX(), zone.getMaxY());
    };
    layer->getShots().raiseFrostGiantShields(Vec2(1, 1));
    EXPECT_FALSE(giant->isDefending());

    layer->getShots().raiseFrostGiantShields(zoneCentre());
    EXPECT_TRUE(giant->isDefending());
    stepSeconds(0.5);
    // Aiming again while the shield is up is ignored: the log still has one entry, and the defence
    // is not prolonged.
    layer->getShots().raiseFrostGiantShields(zoneCentre());
    EXPECT_EQ(log.count("DEFENCE ---------------------------"), 1u);
    // About 1.05 s after the shield went up he is still defending, and by 1.55 s he is back to
    // walking.
    stepSeconds(0.55);
    EXPECT_EQ(giant->getSkeleton()->getCurrentAnimationName(), "frost_giant_defence");
    stepSeconds(0.5);
    EXPECT_FALSE(giant->isDefending());
    EXPECT_EQ(giant->getSkeleton()->getCurrentAnimationName(), "frost_giant_walk");
    EXPECT_NE(giant->getActionByTag(EnemyLayer::ENEMY_MOVE_ACTION_TAG), nullptr) << "the defence never stops him";

    // A stun cancels a defence under way, so the next aim raises the shield again.
    layer->getShots().raiseFrostGiantShields(zoneCentre());
    // Without the stun clearing the defence, the next aim would be ignored as the repeated one
    // was. The log therefore grows from 1 to 2 before the stun and to 3 after it.
    giant->pause();
    EXPECT_FALSE(giant->isDefending());
    layer->getAttacks().resumeEnemy(giant);
    layer->getShots().raiseFrostGiantShields(zoneCentre());
    EXPECT_EQ(log.count("DEFENCE ---------------------------"), 3u);

    // Lets the last defence run out, so that the final check cannot be confused by a shield still
    // raised.
    stepSeconds(2);
    // A hit equal to the shield's health is enough to break it.
    giant->decreaseEnemyHealth(FrostGiantEnemy::SHIELD_HEALTH);
    layer->getShots().raiseFrostGiantShields(zoneCentre());
    EXPECT_FALSE(giant->isDefending()) << "no shield, nothing to raise";
}

} // namespace
