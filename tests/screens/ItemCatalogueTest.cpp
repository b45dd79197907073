/*
 * Pins down the catalogue of items on offer: keys, texts, prices, unlock days, values and asset
 * names, looked up by a group code and an item number counted from 1. Most tests run a table of
 * expected rows through static lookups, so a change to an item usually needs a change to its rows
 * here. Unlock counters are passed in by the caller, and the state the tests share is the engine's
 * log sink, which the fixture redirects. Unknown groups, items and offers give empty, zero or
 * false answers, while stray levels are mostly read as the nearest one from 1 to 5.
 */
#include "game/screens/ItemCatalogue.h"

#include "engine/base/Log.h"
#include "game/battle/ItemStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int H = ItemCatalogue::HEROES;
constexpr int D = ItemCatalogue::DEFENCES;
constexpr int A = ItemCatalogue::ATTACK;
// The sweeps over whole groups run on this list, so a new group is left out of them until it is
// added here.
constexpr int groupCodes[] = {H, D, A};

// Catches the log so that the misses the catalogue reports can be checked and stay off stderr.
class ItemCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Setting a sink hands back the one it replaces, which is kept for TearDown(). The test
        // framework builds a new fixture for each test, so lines starts empty.
        previousSink = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink installed in SetUp() holds a pointer to this fixture. Left in place, it would write
    // into a destroyed object at the next log line.
    void TearDown() override { engine::setLogSink(previousSink); }

    std::vector<std::string> lines; // log lines written during the test
    engine::LogSink previousSink;   // restored after the test
};

TEST_F(ItemCatalogueTest, GroupsKeysCurrenciesAndCounters) {
    struct Case {
        int group;
        const char* levelPrefix;
        const char* stockPrefix;
        const char* counterKey;
        // How many items of the group are open on a new profile, counted from item 1.
        int firstRunCounter;
        const char* currencyKey;
        const char* currencyWord;
        const char* groupWord;
        int items;
    };
    // Heroes are paid for in gems, while defences and arrows share the gold key. The strings are
    // compared letter by letter, so their spelling is part of what is fixed here.
    const Case cases[] = {
        {H, "hero_upgrade_level", "hero_time_count", "NO_OF_HERO_UNLOCKED", 1, "total_gems", "gems",
         "HEROS", 2},
        {D, "defence_upgrade_level", "defence_count", "NO_OF_DEFENCE_UNLOCKED", 2, "total_gold",
         "gold", "DEFENCES", 4},
        {A, "attack_upgrade_level", "attack_count", "NO_OF_ARROW_UNLOCKED", 0, "total_gold", "gold",
         "ARROWS", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_TRUE(ItemCatalogue::isGroup(c.group));
        // These lookups return C strings, so the text has to be compared with STREQ. EXPECT_EQ
        // would compare addresses.
        EXPECT_STREQ(ItemCatalogue::levelKeyPrefix(c.group), c.levelPrefix);
        EXPECT_STREQ(ItemCatalogue::stockKeyPrefix(c.group), c.stockPrefix);
        EXPECT_STREQ(ItemCatalogue::unlockCounterKey(c.group), c.counterKey);
        EXPECT_EQ(ItemCatalogue::firstRunUnlockCounter(c.group), c.firstRunCounter);
        EXPECT_STREQ(ItemCatalogue::currencyKey(c.group), c.currencyKey);
        EXPECT_STREQ(ItemCatalogue::currencyWord(c.group), c.currencyWord);
        EXPECT_STREQ(ItemCatalogue::groupWord(c.group), c.groupWord);
        EXPECT_EQ(ItemCatalogue::itemCount(c.group), c.items);
    }
    // A key is the group's prefix, an underscore and the item number. The results are written out
    // in full so that a changed separator shows up, which a key rebuilt from the prefix in the
    // test would hide.
    EXPECT_EQ(ItemCatalogue::levelKey(A, 3), "attack_upgrade_level_3");
    EXPECT_EQ(ItemCatalogue::stockKey(A, 3), "attack_count_3");
    EXPECT_EQ(ItemCatalogue::levelKey(H, 2), "hero_upgrade_level_2");
    EXPECT_EQ(ItemCatalogue::stockKey(H, 1), "hero_time_count_1");
    EXPECT_EQ(ItemCatalogue::levelKey(D, 1), "defence_upgrade_level_1");
    EXPECT_EQ(ItemCatalogue::stockKey(D, 4), "defence_count_4");
    EXPECT_STREQ(ItemCatalogue::PURCHASE_EVENT, "WAR_PREPARATION_PURCHASE");
    EXPECT_STREQ(ItemCatalogue::UPGRADE_EVENT, "WAR_PREPARATION_UPGRADE");
}

TEST_F(ItemCatalogueTest, EveryItemsNamesUnlockDayAndStock) {
    struct Case {
        int group, number;
        const char* assetBase;
        const char* displayName;
        const char* analyticsName;
        // 0 means the item is open from the start.
        int unlockDay;
        // False for armor and wall repair, the same two items that have no offers.
        bool stocked;
    };
    // Days 1 to 7 each appear once across the three groups, and the counter test further down
    // depends on that. Hercules shows that an item open from the start can still be stocked, so
    // neither column follows from the other.
    const Case cases[] = {
        {A, 1, "Trident_arrow", "Tridents", "TRIDENT_ARROW", 1, true},
        {A, 2, "Fire_arrow", "Firehead", "DRAGON_ARROW", 4, true},
        {A, 3, "Ice_arrow", "Icehead", "FROST_ARROW", 5, true},
        {A, 4, "Bomb_arrow", "Missiles", "MISSILE_ARROW", 6, true},
        {D, 1, "tavrok_armor", "Armor", "ARMOR_OF_TAVROK", 0, false},
        {D, 2, "wall_repair", "Wall Repair", "HEALTH_OF_WALL_POTION", 0, false},
        {D, 3, "landmine", "Mines", "LANDMINE", 2, true},
        {D, 4, "tavrok_health_potion", "Health", "HEALTH_OF_TAVROK", 7, true},
        {H, 1, "moustached", "Hercules", "MOUSTACH", 0, true},
        {H, 2, "lady_archer", "Elena", "LADY_ARCHER", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayName);
        EXPECT_TRUE(ItemCatalogue::isItem(c.group, c.number));
        EXPECT_STREQ(ItemCatalogue::assetBase(c.group, c.number), c.assetBase);
        EXPECT_STREQ(ItemCatalogue::displayName(c.group, c.number), c.displayName);
        EXPECT_STREQ(ItemCatalogue::analyticsName(c.group, c.number), c.analyticsName);
        EXPECT_EQ(ItemCatalogue::unlockDay(c.group, c.number), c.unlockDay);
        EXPECT_EQ(ItemCatalogue::isStocked(c.group, c.number), c.stocked);
    }
    // Known items must not leave a log line, since the log is how a miss is reported.
    EXPECT_TRUE(lines.empty());
}

TEST_F(ItemCatalogueTest, LockedMessagesKeepTheirLineBreaksAndTypos) {
    EXPECT_STREQ(ItemCatalogue::lockedMessage(A, 1),
                 "Tridents unlocks after winning \n on day 1 of first battle");
    EXPECT_STREQ(ItemCatalogue::lockedMessage(A, 3),
                 "Icehead unlocks after winning \n on day 5 of first battle");
    // The messages count days within a battle, and the first battle has five of them. Unlock day 5
    // is still day 5 of the first battle, day 6 reads as day 1 of the second, and day 7 as day 2
    // of the second.
    EXPECT_STREQ(ItemCatalogue::lockedMessage(A, 4),
                 "Missiles unlocks after winning \n on day 1 of second battle");
    EXPECT_STREQ(ItemCatalogue::lockedMessage(D, 4),
                 "Health potion unlocks on winnig \n day 2 of second battle");
    EXPECT_STREQ(ItemCatalogue::lockedMessage(H, 2),
                 "This hero unlocks after winning on day 3 of \n first battle");
    // The line break is one newline character, never a backslash and an n.
    const std::string mines = ItemCatalogue::lockedMessage(D, 3);
    EXPECT_EQ(mines, "Mines unlocks after winning \n on day 2 of first battle");
    EXPECT_EQ(mines.find('\\'), std::string::npos);
    // Counting the breaks as well makes sure that none was lost or doubled.
    EXPECT_EQ(std::count(mines.begin(), mines.end(), '\n'), 1);
    // Items available from the start have no message of their own.
    EXPECT_STREQ(ItemCatalogue::lockedMessage(D, 1), "");
    EXPECT_STREQ(ItemCatalogue::lockedMessage(D, 2), "");
    EXPECT_STREQ(ItemCatalogue::lockedMessage(H, 1), "");
}

TEST_F(ItemCatalogueTest, NewProfileUnlocksHerculesArmorAndWallRepairOnly) {
    for (int group : groupCodes) {
        int counter = ItemCatalogue::firstRunUnlockCounter(group);
        for (int number = 1; number <= ItemCatalogue::itemCount(group); ++number) {
            // An item is open when its number is not above the counter. Heroes start at 1, which
            // opens Hercules; defences at 2, which opens armor and wall repair; arrows at 0, which
            // opens none.
            bool expected = (group == H && number == 1) || (group == D && number <= 2);
            EXPECT_EQ(ItemCatalogue::isUnlocked(group, number, counter), expected)
                << "group " << group << " item " << number;
        }
    }
    EXPECT_TRUE(ItemCatalogue::isUnlocked(A, 4, 4));
    // One short of the item's number is still locked, so the counter includes the item it names.
    EXPECT_FALSE(ItemCatalogue::isUnlocked(A, 4, 3));
    // The item has to exist before the counter matters, so even 99 doesn't open a fifth arrow.
    EXPECT_FALSE(ItemCatalogue::isUnlocked(A, 5, 99)); // the normal arrow is not on offer
}

TEST_F(ItemCatalogueTest, EachFirstWinRaisesTheCounterOfTheItemThatDayUnlocks) {
    // The order must match the index worked out from the group code below: heroes, defences,
    // arrows.
    int counter[3] = {ItemCatalogue::firstRunUnlockCounter(H), ItemCatalogue::firstRunUnlockCounter(D),
                      ItemCatalogue::firstRunUnlockCounter(A)};
    for (int day = 1; day <= 7; ++day) {
        int group = ItemCatalogue::unlockGroupForDay(day);
        // Stops the test here, because a group of 0 would give the index -1 and reach outside the
        // array.
        ASSERT_NE(group, 0) << "day " << day;
        // Group codes lie in separate hundreds, so a code of 300 gives 300 / 100 - 1 = 2, the
        // third counter.
        int index = group / 100 - 1;
        // The raised counter is also the number of the newly opened item. On day 1 the arrow
        // counter goes from 0 to 1, which is Tridents; on day 3 the hero counter goes from 1 to 2,
        // which is Elena.
        int number = ++counter[index];
        // The newly reachable item is the one whose unlock day this is, and it is now unlocked.
        EXPECT_EQ(ItemCatalogue::unlockDay(group, number), day);
        EXPECT_TRUE(ItemCatalogue::isUnlocked(group, number, counter[index]));
    }
    // The counters end at the item counts of their groups: 1 + 2 + 0 at the start plus seven wins
    // makes the ten items there are.
    EXPECT_EQ(counter[0], 2);
    EXPECT_EQ(counter[1], 4);
    EXPECT_EQ(counter[2], 4);
    // Days 8 and 15 would be day 1 again if the days wrapped round every seven. They don't, so
    // later wins open nothing.
    for (int day : {0, 8, 15, -1, 100}) {
        EXPECT_EQ(ItemCatalogue::unlockGroupForDay(day), 0) << "day " << day;
    }
}

TEST_F(ItemCatalogueTest, ValueLinesAsTheyRead) {
    struct Case {
        int group, number, level;
        const char* line;
    };
    // The label goes with the group, except for the ice arrow: it shows a freeze time, from 3 at
    // level 1 to 7 at level 5, where the other arrows show an attack value.
    const Case cases[] = {
        {A, 1, 2, "Attack Value : 15"},   {A, 1, 5, "Attack Value : 30"},
        {A, 2, 4, "Attack Value : 50"},   {A, 3, 1, "Freeze Time : 3"},
        {A, 3, 5, "Freeze Time : 7"},     {A, 4, 3, "Attack Value : 15"},
        {D, 1, 1, "Health Value : 150"},  {D, 2, 1, "Health Value : 1000"},
        {D, 2, 5, "Health Value : 1800"}, {D, 3, 5, "Health Value : 70"},
        {D, 4, 4, "Health Value : 80"},   {H, 1, 1, "Attack Value : 30"},
        {H, 2, 5, "Attack Value : 55"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemCatalogue::valueLine(c.group, c.number, c.level), c.line)
            << ItemCatalogue::displayName(c.group, c.number) << " level " << c.level;
    }
    EXPECT_STREQ(ItemCatalogue::valueLabel(A, 3), "Freeze Time");
    EXPECT_STREQ(ItemCatalogue::valueLabel(D, 3), "Health Value");
}

TEST_F(ItemCatalogueTest, ValuesAreTheBattlesOwnNumbers) {
    struct Case {
        int group, number;
        // A plain function pointer, so the entries in the table can't capture anything.
        int (*battle)(int level);
    };
    // Where the battle's function also needs the kind of arrow or hero, a lambda without captures
    // fills it in and turns into the pointer type. The others already take just a level and are
    // named directly.
    const Case cases[] = {
        {A, 1, [](int l) { return ItemStats::arrowDamage(ItemStats::TRIDENT_ARROW, l); }},
        {A, 2, [](int l) { return ItemStats::arrowDamage(ItemStats::FIRE_ARROW, l); }},
        {A, 3, ItemStats::iceFreezeSeconds},
        {A, 4, [](int l) { return ItemStats::arrowDamage(ItemStats::BOMB_ARROW, l); }},
        {D, 1, ItemStats::archerHealth},
        {D, 2, ItemStats::wallHealth},
        {D, 3, ItemStats::mineDamage},
        {D, 4, ItemStats::potionHeal},
        {H, 1, [](int l) { return ItemStats::heroDamage(ItemStats::HERCULES, l); }},
        {H, 2, [](int l) { return ItemStats::heroDamage(ItemStats::ELENA, l); }},
    };
    for (const Case& c : cases) {
        for (int level = 1; level <= 5; ++level) {
            int battle = c.battle(level);
            // Compared with the battle's own function and not with fixed numbers, so rebalancing a
            // battle value passes as long as the catalogue follows. The fixed rows in the test
            // above still have to be updated then.
            EXPECT_EQ(ItemCatalogue::value(c.group, c.number, level), battle)
                << ItemCatalogue::displayName(c.group, c.number) << " level " << level;
            // Rebuilds the line from its parts, so label, separator and number must agree: "Freeze
            // Time", " : " and 3 give "Freeze Time : 3".
            EXPECT_EQ(ItemCatalogue::valueLine(c.group, c.number, level),
                      std::string(ItemCatalogue::valueLabel(c.group, c.number)) + " : " +
                          std::to_string(battle));
        }
    }
}

TEST_F(ItemCatalogueTest, DescriptionsKeepBlanksAndCutTexts) {
    struct Case {
        int group, number, level;
        const char* text;
    };
    // Leading and trailing blanks and the text that ends in the middle of a word are expected
    // exactly so, and tidying them up makes the test fail. Neighbouring string literals are joined
    // with nothing between them, which is why the space at each line break is inside the quotes.
    const Case cases[] = {
        {A, 1, 1,
         "When facing large number of enemy units, use this spear. Fires three spears in a row. "
         "Covers a large angle and give triple damage. What else could one ask for."},
        {A, 2, 1,
         "One shot one kill type people prefer using this spear. Normal spear but with fire damage. "
         "Gives the enemy unit the maximum damage possible by one spear. Use it wisely and dont "
         "waste it on petty soldie"},
        {A, 2, 3,
         " Collection of sparks and flames, makes this spear even more effective when dealing "
         "damage to giants. "},
        {A, 3, 2,
         " More duration of frozen effect. Makes it more effective when fighting faster units at "
         "once."},
        {A, 4, 3,
         "Technology mixed with ancient science gives this spear enough power to halt a whole wave "
         "of giants coming your way. "},
        {A, 4, 5,
         "Any thing else is not as effective at top most level as Explosive spear at its best. "
         "Kills, stuns and give area damage. Its like a missile dropped right in center of enemy "
         "camp."},
        {D, 1, 1,
         "Basic armor that allows fending off attacks from Croctus attack. But it will not stand "
         "much chance in front on Frost giant and Thrackus."},
        {D, 2, 2,
         " Wall reinforced with iron blocks and bones. Making it stronger and last longer, even "
         "when facing giant attacks."},
        {D, 3, 5, " Booming was never so easy ! Mines in purest form and more deadly than a cannon blast !"},
        {D, 4, 5,
         "The potion that comes only next to elixir. If it was made more effective, then it would "
         "make you immortal. Pack your self with these and you will surely not die too soon."},
        {H, 1, 1, "Solid like rock, this hero can stop line of enemies for long."},
        {H, 2, 1, "Archer hero Elena kills enemies at distance faster than they come"},
        {H, 2, 5,
         "The utlimate dragon skin studded armor and special helmet. Even more hit points and "
         "attack power. Hero is as good as army now."},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ItemCatalogue::description(c.group, c.number, c.level), c.text)
            << ItemCatalogue::displayName(c.group, c.number) << " level " << c.level;
    }
    // From level 2 on both heroes share their texts.
    for (int level = 2; level <= 5; ++level) {
        // Level 1 is left out because each hero has a text of its own there, as the rows above
        // show.
        EXPECT_STREQ(ItemCatalogue::description(H, 1, level), ItemCatalogue::description(H, 2, level));
    }
}

TEST_F(ItemCatalogueTest, OfferQuantitiesAndLines) {
    struct Case {
        int group, number, offer, quantity;
        const char* line;
    };
    // Packs hold 1, 3 or 5 pieces for offers 1 to 3, while heroes are engaged for 10, 20 or 30
    // seconds. The noun depends on the item and loses its plural s for a pack of one: "1 Mine" but
    // "3 Mines".
    const Case cases[] = {
        {A, 1, 1, 1, "Buy pack of 1 arrow"},     {A, 4, 3, 5, "Buy pack of 5 arrows"},
        {D, 3, 1, 1, "Buy pack of 1 Mine"},      {D, 3, 2, 3, "Buy pack of 3 Mines"},
        {D, 4, 1, 1, "Buy pack of 1 Potion"},    {D, 4, 3, 5, "Buy pack of 5 Potions"},
        {H, 1, 1, 10, "Engage hero for 10 Sec"}, {H, 2, 2, 20, "Engage hero for 20 Sec"},
        {H, 2, 3, 30, "Engage hero for 30 Sec"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemCatalogue::offerQuantity(c.group, c.number, c.offer), c.quantity) << c.line;
        EXPECT_EQ(ItemCatalogue::offerLine(c.group, c.number, c.offer), c.line);
    }
}

TEST_F(ItemCatalogueTest, OfferPricesByLevel) {
    struct Case {
        int group, number, offer, level, price;
    };
    // The price depends on the level as well as the offer. A hero's first offer costs 50 at level
    // 1 and 75 at level 3, and the third goes from 200 at level 1 to 350 at level 4.
    const Case cases[] = {
        {A, 1, 1, 1, 1000}, {A, 4, 3, 5, 14000}, {A, 2, 2, 4, 7000}, {D, 3, 3, 3, 9000},
        {D, 4, 2, 2, 4000}, {D, 4, 1, 5, 3000},  {H, 1, 1, 1, 50},   {H, 1, 2, 5, 300},
        {H, 2, 3, 4, 350},  {H, 2, 3, 1, 200},   {H, 1, 1, 3, 75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemCatalogue::offerPrice(c.group, c.number, c.offer, c.level), c.price)
            << ItemCatalogue::displayName(c.group, c.number) << " offer " << c.offer << " level "
            << c.level;
    }
}

TEST_F(ItemCatalogueTest, ArmorAndWallRepairHaveNoOffersAtAnyLevel) {
    for (int number : {1, 2}) {
        for (int offer = 1; offer <= ItemCatalogue::OFFER_COUNT; ++offer) {
            // Both items exist, so this is not the unknown item case. A quantity of 0 with an
            // empty line means there is nothing to sell, and the price of 0 below doesn't mean a
            // free pack.
            EXPECT_EQ(ItemCatalogue::offerQuantity(D, number, offer), 0);
            EXPECT_EQ(ItemCatalogue::offerLine(D, number, offer), "");
            for (int level = 1; level <= 5; ++level) {
                EXPECT_EQ(ItemCatalogue::offerPrice(D, number, offer, level), 0);
            }
        }
    }
}

TEST_F(ItemCatalogueTest, UpgradePricesStopAtTheTopLevel) {
    // The level passed in is the one the item has now, so 500 is what a hero pays to leave level
    // 1. The result is an optional, and an empty one never equals a number, so these lines also
    // prove that a price is present.
    EXPECT_EQ(ItemCatalogue::upgradePrice(H, 1), 500);
    EXPECT_EQ(ItemCatalogue::upgradePrice(H, 2), 1500);
    EXPECT_EQ(ItemCatalogue::upgradePrice(H, 4), 5000);
    EXPECT_EQ(ItemCatalogue::upgradePrice(A, 1), 3000);
    EXPECT_EQ(ItemCatalogue::upgradePrice(A, 3), 18000);
    EXPECT_EQ(ItemCatalogue::upgradePrice(D, 2), 9000);
    EXPECT_EQ(ItemCatalogue::upgradePrice(D, 4), 45000);
    for (int group : groupCodes) {
        // Level 5 is the top, so there is no next step to pay for. The answer is an empty optional
        // and not 0, which keeps "no upgrade" apart from a price. Callers have to test it before
        // reading the value.
        EXPECT_FALSE(ItemCatalogue::upgradePrice(group, 5).has_value()) << group;
        EXPECT_FALSE(ItemCatalogue::upgradePrice(group, 6).has_value()) << group;
        EXPECT_FALSE(ItemCatalogue::upgradePrice(group, 99).has_value()) << group;
    }
    // A level below 1 upgrades like level 1.
    EXPECT_EQ(ItemCatalogue::upgradePrice(A, 0), 3000);
    EXPECT_EQ(ItemCatalogue::upgradePrice(H, -3), 500);
}

TEST_F(ItemCatalogueTest, AssetNames) {
    // Arrow icons are the asset base and the level, with "disable" between them when locked.
    // Defences and heroes put "icon" after the base as well, so landmine at level 2 becomes
    // "landmine_icon_2.png". Popup pictures leave "icon" out in every group that has them.
    EXPECT_EQ(ItemCatalogue::iconPicture(A, 2, 3), "Fire_arrow_3.png");
    EXPECT_EQ(ItemCatalogue::lockedIconPicture(A, 2, 3), "Fire_arrow_disable_3.png");
    EXPECT_EQ(ItemCatalogue::popupPicture(A, 4, 5), "Bomb_arrow_5.png");
    EXPECT_EQ(ItemCatalogue::iconPicture(D, 3, 2), "landmine_icon_2.png");
    EXPECT_EQ(ItemCatalogue::lockedIconPicture(D, 4, 1), "tavrok_health_potion_icon_disable_1.png");
    EXPECT_EQ(ItemCatalogue::popupPicture(D, 2, 4), "wall_repair_4.png");
    EXPECT_EQ(ItemCatalogue::popupPicture(D, 4, 1), "tavrok_health_potion_1.png");
    EXPECT_EQ(ItemCatalogue::iconPicture(H, 1, 5), "moustached_icon_5.png");
    EXPECT_EQ(ItemCatalogue::lockedIconPicture(H, 2, 2), "lady_archer_icon_disable_2.png");

    struct Skeleton {
        int group, number;
        const char* json;
        const char* atlas;
        // The animation name ends in the level, so it is asked for at level 3, where a level that
        // was ignored would show.
        const char* animationAt3;
    };
    // The last two rows are items shown as pictures. All three skeleton answers are empty for
    // them, which is how a caller can tell the two kinds apart.
    const Skeleton skeletons[] = {
        {D, 1, "main_character.json", "main_character.atlas", "stand_3"},
        {H, 1, "skeleton_moustached.json", "skeleton_moustached.atlas", "moustached_stand_3"},
        {H, 2, "skeleton_female_archer.json", "skeleton_female_archer.atlas", "female_stand_3"},
        {A, 1, "", "", ""},
        {D, 3, "", "", ""},
    };
    for (const Skeleton& s : skeletons) {
        SCOPED_TRACE(ItemCatalogue::displayName(s.group, s.number));
        EXPECT_EQ(ItemCatalogue::popupSkeletonJson(s.group, s.number), s.json);
        EXPECT_EQ(ItemCatalogue::popupSkeletonAtlas(s.group, s.number), s.atlas);
        EXPECT_EQ(ItemCatalogue::popupAnimation(s.group, s.number, 3), s.animationAt3);
    }
    // Armor and the heroes are shown as skeletons, not pictures.
    EXPECT_EQ(ItemCatalogue::popupPicture(D, 1, 1), "");
    EXPECT_EQ(ItemCatalogue::popupPicture(H, 2, 1), "");
}

TEST_F(ItemCatalogueTest, StrangeLevelsReadAsTheNearestLevel) {
    struct Case {
        int level, readAs;
    };
    // Levels below the range read as 1 and levels above it as 5, both one step outside and far
    // away.
    const Case cases[] = {{0, 1}, {-3, 1}, {6, 5}, {99, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(ItemCatalogue::clampLevel(c.level), c.readAs);
        for (int group : groupCodes) {
            for (int number = 1; number <= ItemCatalogue::itemCount(group); ++number) {
                // The answer at the stray level is compared with the answer at the level it should
                // read as. No text is repeated here, so rewording a description doesn't touch this
                // test.
                EXPECT_STREQ(ItemCatalogue::description(group, number, c.level),
                             ItemCatalogue::description(group, number, c.readAs));
                EXPECT_EQ(ItemCatalogue::valueLine(group, number, c.level),
                          ItemCatalogue::valueLine(group, number, c.readAs));
                EXPECT_EQ(ItemCatalogue::iconPicture(group, number, c.level),
                          ItemCatalogue::iconPicture(group, number, c.readAs));
            }
            // The last item of each group is used because the first two defences have no offers.
            // Their price is 0 at every level, so they would match even if the level were not
            // limited.
            int last = ItemCatalogue::itemCount(group);
            EXPECT_EQ(ItemCatalogue::offerPrice(group, last, 3, c.level),
                      ItemCatalogue::offerPrice(group, last, 3, c.readAs));
        }
    }
    EXPECT_EQ(ItemCatalogue::popupAnimation(H, 1, 0), "moustached_stand_1");
    // Level 9 reads as 5, so the name still points to one of the five pictures.
    EXPECT_EQ(ItemCatalogue::lockedIconPicture(A, 3, 9), "Ice_arrow_disable_5.png");
}

TEST_F(ItemCatalogueTest, UnknownGroupsAndItemsGiveEmptyAnswersAndSaySo) {
    EXPECT_FALSE(ItemCatalogue::isGroup(0));
    EXPECT_FALSE(ItemCatalogue::isGroup(400));
    // A count of 0 means that a loop from item 1 to the count simply doesn't run for an unknown
    // group.
    EXPECT_EQ(ItemCatalogue::itemCount(400), 0);
    EXPECT_TRUE(lines.empty()); // plain questions do not log

    // 0 is also what unlockGroupForDay() returns for a day that unlocks nothing, so it can easily
    // reach these lookups.
    for (int group : {0, 400}) {
        SCOPED_TRACE(group);
        // The answer is an empty string and not null. STREQ tells the two apart, so returning null
        // would fail here.
        EXPECT_STREQ(ItemCatalogue::levelKeyPrefix(group), "");
        EXPECT_STREQ(ItemCatalogue::stockKeyPrefix(group), "");
        EXPECT_STREQ(ItemCatalogue::unlockCounterKey(group), "");
        EXPECT_EQ(ItemCatalogue::firstRunUnlockCounter(group), 0);
        EXPECT_STREQ(ItemCatalogue::currencyKey(group), "");
        EXPECT_STREQ(ItemCatalogue::currencyWord(group), "");
        EXPECT_STREQ(ItemCatalogue::groupWord(group), "");
        EXPECT_FALSE(ItemCatalogue::upgradePrice(group, 1).has_value());
    }

    struct Item {
        int group, number;
    };
    // Covers the number just past the end of each group, zero and a negative number, and a valid
    // number in an unknown group.
    const Item unknown[] = {{A, 0}, {A, 5}, {A, -1}, {D, 5}, {H, 3}, {0, 1}, {400, 1}};
    for (const Item& u : unknown) {
        SCOPED_TRACE(testing::Message() << "group " << u.group << " item " << u.number);
        EXPECT_FALSE(ItemCatalogue::isItem(u.group, u.number));
        EXPECT_EQ(ItemCatalogue::levelKey(u.group, u.number), "");
        EXPECT_EQ(ItemCatalogue::stockKey(u.group, u.number), "");
        // The counter is set high so that only the unknown item can be the reason for the locked
        // answer.
        EXPECT_FALSE(ItemCatalogue::isUnlocked(u.group, u.number, 99));
        EXPECT_EQ(ItemCatalogue::unlockDay(u.group, u.number), 0);
        EXPECT_STREQ(ItemCatalogue::lockedMessage(u.group, u.number), "");
        EXPECT_STREQ(ItemCatalogue::assetBase(u.group, u.number), "");
        EXPECT_STREQ(ItemCatalogue::displayName(u.group, u.number), "");
        EXPECT_STREQ(ItemCatalogue::analyticsName(u.group, u.number), "");
        EXPECT_FALSE(ItemCatalogue::isStocked(u.group, u.number));
        EXPECT_STREQ(ItemCatalogue::valueLabel(u.group, u.number), "");
        EXPECT_EQ(ItemCatalogue::value(u.group, u.number, 1), 0);
        EXPECT_EQ(ItemCatalogue::valueLine(u.group, u.number, 1), "");
        EXPECT_STREQ(ItemCatalogue::description(u.group, u.number, 1), "");
        EXPECT_EQ(ItemCatalogue::offerQuantity(u.group, u.number, 1), 0);
        EXPECT_EQ(ItemCatalogue::offerLine(u.group, u.number, 1), "");
        EXPECT_EQ(ItemCatalogue::offerPrice(u.group, u.number, 1, 1), 0);
        EXPECT_EQ(ItemCatalogue::iconPicture(u.group, u.number, 1), "");
        EXPECT_EQ(ItemCatalogue::lockedIconPicture(u.group, u.number, 1), "");
        EXPECT_EQ(ItemCatalogue::popupPicture(u.group, u.number, 1), "");
        EXPECT_EQ(ItemCatalogue::popupSkeletonJson(u.group, u.number), "");
        EXPECT_EQ(ItemCatalogue::popupSkeletonAtlas(u.group, u.number), "");
        EXPECT_EQ(ItemCatalogue::popupAnimation(u.group, u.number, 1), "");
    }
    // Has to stop the test when nothing was logged, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(lines.empty());
    // Only the first line is looked at, and only for the catalogue's name, so the wording and
    // number of the messages can change freely.
    EXPECT_NE(lines.front().find("ItemCatalogue"), std::string::npos) << lines.front();
}

TEST_F(ItemCatalogueTest, OffersOutsideOneToThreeAreEmpty) {
    // Item and level are valid in each call, which leaves the offer as the only reason for an
    // empty answer. The defence used is the landmine, since armor would give 0 for any offer.
    for (int offer : {0, 4, -1}) {
        EXPECT_EQ(ItemCatalogue::offerQuantity(A, 1, offer), 0) << offer;
        EXPECT_EQ(ItemCatalogue::offerLine(H, 1, offer), "") << offer;
        EXPECT_EQ(ItemCatalogue::offerPrice(D, 3, offer, 1), 0) << offer;
    }
}

} // namespace
