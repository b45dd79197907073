/*
 * Answers questions about the items on sale from constant tables: names, profile keys, prices,
 * pictures and texts. An item is addressed by its group's type code and a number counted from 1;
 * levels and offers count from 1 too, and one is subtracted only where a table is read. Levels out
 * of range are clamped, while an unknown group, item or offer gives an empty or zero answer. Most
 * lookups log an unknown group or item, but the plain existence questions stay silent. Prices
 * belong to the group and texts to the item, while value numbers are asked from ItemStats at each
 * call. Nothing here changes at run time, so calls may come in any order.
 */
#include "game/screens/ItemCatalogue.h"

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "game/battle/ItemStats.h"
#include "game/battle/SpearKinds.h"

#include <algorithm>
#include <iterator>

namespace {

// One text per level 1..5.
using LevelTexts = const char* const[ItemCatalogue::MAX_LEVEL];
// One price per level 1..5, for each of the three offers.
using OfferPrices = int[ItemCatalogue::OFFER_COUNT][ItemCatalogue::MAX_LEVEL];
// One price per upgrade step 1→2 .. 4→5.
using UpgradePrices = int[ItemCatalogue::MAX_LEVEL - 1];

// Value lines quote the battle's own numbers, so they are read from ItemStats.
int tridentValue(int level) { return ItemStats::arrowDamage(ItemStats::TRIDENT_ARROW, level); }
int fireheadValue(int level) { return ItemStats::arrowDamage(ItemStats::FIRE_ARROW, level); }
// The one spear whose value is a time and not damage, which is why its label in attackItems
// differs from the others.
int iceheadValue(int level) { return ItemStats::iceFreezeSeconds(level); }
int missileValue(int level) { return ItemStats::arrowDamage(ItemStats::BOMB_ARROW, level); }
// Armor has no figure of its own: its value is the archer's whole health at that level.
int armorValue(int level) { return ItemStats::archerHealth(level); }
int wallRepairValue(int level) { return ItemStats::wallHealth(level); }
int mineValue(int level) { return ItemStats::mineDamage(level); }
int healthValue(int level) { return ItemStats::potionHeal(level); }
int herculesValue(int level) { return ItemStats::heroDamage(ItemStats::HERCULES, level); }
int elenaValue(int level) { return ItemStats::heroDamage(ItemStats::ELENA, level); }

// Descriptions per level, shown as they stand (leading and trailing blanks included).
constexpr LevelTexts tridentDescriptions = {
    "When facing large number of enemy units, use this spear. Fires three spears in a row. Covers a large angle and give triple damage. What else could one ask for.",
    "Larger damage on per spear makes Tridents even more effective.",
    "You can kill enemy footmen with Tridents, but to kill Knights you will need this upgrade. Effective so much that even knights fear it.",
    "Reinforced steel and speed, makes Tridents deadly even on a per spear basis. Effective against any enemy unit.",
    "So powerful a weapon that enemy feels that its fighting with three different Morvek. Make a mockery of large army by stacking yourself with a large number of these.",
};
// As in each of these text tables, entry 0 belongs to level 1.
constexpr LevelTexts fireheadDescriptions = {
    "One shot one kill type people prefer using this spear. Normal spear but with fire damage. Gives the enemy unit the maximum damage possible by one spear. Use it wisely and dont waste it on petty soldie",
    "The spear head was worked upon and now it carries more fire than ever. Giving more damage then what enemy would have expected.",
    " Collection of sparks and flames, makes this spear even more effective when dealing damage to giants. ",
    "Modern gun powder added to head makes it deadly on basic enemy units and very effective on enemy generals.",
    "If you plan to kill general Thrackus then a bunch of these. He is no mortal to be killed by simple spear. Spitting dragon fire makes this spear effective when fighting Thrackus.",
};
constexpr LevelTexts iceheadDescriptions = {
    "Non effective on enemy generals, but super effective on units. Fire this spear and the unit stops in its tracks. While its frozen you can attack and kill it easily.",
    " More duration of frozen effect. Makes it more effective when fighting faster units at once.",
    "Ice treated with space dust makes the unit freeze before it realizes what has hit it. Very effective in stopping units for a longer periods of time.",
    "Magical frozen effect. Immobilizes unit and vulnerable for such a long duration that its as good as not there.",
    "Have you ever seen a unit get frozen for so long that it virtually never comes out. Try this spear and freeze the whole army - if you are fast enough !",
};
constexpr LevelTexts missileDescriptions = {
    "The tip of spear is treated with explosives and the spear blast on impact. Gives damage to the main unit and partial area damage to near by units. Stuns the units for sometime. Effective in halting ar",
    "More gunpowder and refined explosive content produced a mixture that makes this spear even more deadly. Be careful - dont go close to fire when you have one of these !",
    "Technology mixed with ancient science gives this spear enough power to halt a whole wave of giants coming your way. ",
    "Multiple bombs strapped on spear head makes this spear work like a cannon ball. Send back the wave of giants or kill a whole footmen bunch in couple of shot.",
    "Any thing else is not as effective at top most level as Explosive spear at its best. Kills, stuns and give area damage. Its like a missile dropped right in center of enemy camp.",
};
constexpr LevelTexts armorDescriptions = {
    "Basic armor that allows fending off attacks from Croctus attack. But it will not stand much chance in front on Frost giant and Thrackus.",
    "Give Morvek protection on wrist and shoulder with armor made of alloy known only to gods.",
    "Upgrade and give Foot armor to Morvek. Allows him to soak more damage than ever.",
    "No warrior is complete without chest armor. Get Morvek the protection he needs to fight Thrackus.",
    "The ultimate protection. Spike of dragons head. Gives Morvek major protection from Thrackus axes.",
};
constexpr LevelTexts wallRepairDescriptions = {
    "Basic wall reinforcement with mortar and bricks. Allows the wall to fend of basic attacks.",
    " Wall reinforced with iron blocks and bones. Making it stronger and last longer, even when facing giant attacks.",
    "Prepared by fire and reinforced by large blocks of volcanic stones. Makes the wall stand tall in front of Croctus spears.",
    "Added extra padding of wood makes the wall take damage from cannons and absorb the shock and stand tall.",
    "Plates of dragon skin pasted all of over with molten lava dried on surface. Makes the wall so strong that giants will get bored before the wall gives away !",
};
constexpr LevelTexts mineDescriptions = {
    "These landmines when placed close to your wall blast off when an enemy unit comes too close to them.",
    " Upgraded with extra gun powder, these landmines now pack a punch !",
    "A little mix of magic and improved gun powder gives these landmines even more destructive power than ever !",
    "They might be heavy to carry but when placed evenly in front of wall, they form a formidable defense",
    " Booming was never so easy ! Mines in purest form and more deadly than a cannon blast !",
};
constexpr LevelTexts healthDescriptions = {
    "Herbs give by ancient priests, that when consumed replenish health points of Morvek. Carry a bunch for close battles.",
    "Juices of berries mixed with some plants. Secret recipe that heals faster. You will need these when fighting generals.",
    "Prepared by druids and contents so secret that they are unheard of. Effective in healing gross damages. Dont leave for war without one of these.",
    "Holy water was mixed in the secret potions and it brought the divine effect in the potion. Heals faster and much more than ever.",
    "The potion that comes only next to elixir. If it was made more effective, then it would make you immortal. Pack your self with these and you will surely not die too soon.",
};
constexpr LevelTexts herculesDescriptions = {
    "Solid like rock, this hero can stop line of enemies for long.",
    "Increase heroe's health, attack and armor. Killing is more easy now !",
    "Even more health and attack. Metal armor reduces damage taken.",
    "They make it stronger and stronger dont they. Even better armor and health points for our hero.",
    "The utlimate dragon skin studded armor and special helmet. Even more hit points and attack power. Hero is as good as army now.",
};
constexpr LevelTexts elenaDescriptions = {
    "Archer hero Elena kills enemies at distance faster than they come",
    "Increase heroe's health, attack and armor. Killing is more easy now !",
    "Even more health and attack. Metal armor reduces damage taken.",
    "They make it stronger and stronger dont they. Even better armor and health points for our hero.",
    "The utlimate dragon skin studded armor and special helmet. Even more hit points and attack power. Hero is as good as army now.",
};

// One row of the catalogue. Some pointers come in pairs that are set or null together: unitOne
// with unitMany, and skeletonBase with standAnimation. The lookups test only the first of each
// pair and then use the second, so a half-filled row would pass a null string to the formatting.
struct Item {
    const char* assetBase;
    const char* displayName;
    const char* analyticsName;
    int unlockDay;             // 0 = available from the start
    const char* lockedMessage; // "" when the item is never locked in play
    const char* valueLabel;
    // A function, not a stored number, so a change in the battle's figures shows up here by
    // itself.
    int (*valueAt)(int level);
    // Points to the whole array of five texts, so it is dereferenced before it is indexed.
    const LevelTexts* descriptions;
    const char* unitOne;       // offer unit word for a quantity of 1; nullptr when not stocked
    const char* unitMany;      // offer unit word for larger quantities
    const char* skeletonBase;  // popup skeleton pair; nullptr when the popup shows a picture
    const char* standAnimation; // the skeleton's looping animation, before "_%d" of the level
};

// The spears' pictures and unlock days are the spear table's.
constexpr const SpearKind& trident = *SpearKinds::find(ItemStats::TRIDENT_ARROW);
// These references are constexpr, so the lookup happens while compiling. A kind for which find
// gave null would stop the build instead of failing in play.
constexpr const SpearKind& firehead = *SpearKinds::find(ItemStats::FIRE_ARROW);
constexpr const SpearKind& icehead = *SpearKinds::find(ItemStats::ICE_ARROW);
constexpr const SpearKind& missile = *SpearKinds::find(ItemStats::BOMB_ARROW);

// A row's place is the item's number: Tridents 1, Firehead 2, Icehead 3, Missiles 4. The number
// goes into the profile keys and is compared with the unlock counter, so reordering rows would
// hand a player's saved levels and stock to other items. Add new items at the end.
constexpr Item attackItems[] = {
    {trident.pictureBase, "Tridents", "TRIDENT_ARROW", trident.unlockDay,
     "Tridents unlocks after winning \n on day 1 of first battle", "Attack Value", tridentValue,
     &tridentDescriptions, "arrow", "arrows", nullptr, nullptr},
    {firehead.pictureBase, "Firehead", "DRAGON_ARROW", firehead.unlockDay,
     "Firehead unlocks after winning \n on day 4 of first battle", "Attack Value", fireheadValue,
     &fireheadDescriptions, "arrow", "arrows", nullptr, nullptr},
    {icehead.pictureBase, "Icehead", "FROST_ARROW", icehead.unlockDay,
     "Icehead unlocks after winning \n on day 5 of first battle", "Freeze Time", iceheadValue,
     &iceheadDescriptions, "arrow", "arrows", nullptr, nullptr},
    {missile.pictureBase, "Missiles", "MISSILE_ARROW", missile.unlockDay,
     "Missiles unlocks after winning \n on day 1 of second battle", "Attack Value", missileValue,
     &missileDescriptions, "arrow", "arrows", nullptr, nullptr},
};

// Armor and Wall Repair have no unit words: they can be upgraded but have no stock offers. Their
// unlock day 0 agrees with this group's first-run counter of 2. Days count on across battles, so
// day 7 is what the Health message calls day 2 of the second battle.
constexpr Item defenceItems[] = {
    {"tavrok_armor", "Armor", "ARMOR_OF_TAVROK", 0, "", "Health Value", armorValue,
     &armorDescriptions, nullptr, nullptr, "main_character", "stand"},
    {"wall_repair", "Wall Repair", "HEALTH_OF_WALL_POTION", 0, "", "Health Value", wallRepairValue,
     &wallRepairDescriptions, nullptr, nullptr, nullptr, nullptr},
    {"landmine", "Mines", "LANDMINE", 2, "Mines unlocks after winning \n on day 2 of first battle",
     "Health Value", mineValue, &mineDescriptions, "Mine", "Mines", nullptr, nullptr},
    {"tavrok_health_potion", "Health", "HEALTH_OF_TAVROK", 7,
     "Health potion unlocks on winnig \n day 2 of second battle", "Health Value", healthValue,
     &healthDescriptions, "Potion", "Potions", nullptr, nullptr},
};

// Heroes are hired by the second. The offers are 10, 20 and 30, so the singular word is not needed
// and both unit words are the same.
constexpr Item heroItems[] = {
    {"moustached", "Hercules", "MOUSTACH", 0, "", "Attack Value", herculesValue,
     &herculesDescriptions, "Sec", "Sec", "skeleton_moustached", "moustached_stand"},
    {"lady_archer", "Elena", "LADY_ARCHER", 3,
     "This hero unlocks after winning on day 3 of \n first battle", "Attack Value", elenaValue,
     &elenaDescriptions, "Sec", "Sec", "skeleton_female_archer", "female_stand"},
};

// Stock costs more as the item is upgraded. Attack items, Mines and Health share the gold prices.
constexpr OfferPrices goldOfferPrices = {
    {1000, 1500, 2000, 2500, 3000},
    {2500, 4000, 5500, 7000, 8500},
    {4000, 6500, 9000, 11500, 14000},
};
// Rows are offers and columns are levels: the second offer at level 3 costs 200 gems. Unlike the
// gold prices, these stay the same from level 1 to level 2.
constexpr OfferPrices gemOfferPrices = {
    {50, 50, 75, 100, 150},
    {150, 150, 200, 250, 300},
    {200, 200, 250, 350, 400},
};
// Entry 0 pays for the step from level 1 to 2. There are four entries for five levels, because the
// top level has no further step. Taking one item all the way costs 75000 gold.
constexpr UpgradePrices goldUpgradePrices = {3000, 9000, 18000, 45000};
// The same four steps for a hero add up to 10000 gems.
constexpr UpgradePrices gemUpgradePrices = {500, 1500, 3000, 5000};

// What the items of one group have in common. The price tables are pointers because two groups
// share the gold ones, and the items come as pointer and count because the groups differ in
// length.
struct Group {
    int type;
    const char* levelKeyPrefix;
    const char* stockKeyPrefix;
    // Names the profile entry holding how many of the group's items are open, counted in number
    // order.
    const char* unlockCounterKey;
    // How many items a new profile starts with open.
    int firstRunCounter;
    const char* currencyKey;
    const char* currencyWord;
    const char* groupWord;       // analytics parameter key
    const char* offerLeadWords;
    // Units in each offer. The prices at the same offer position are for the whole pack, not for
    // one unit.
    int offerQuantities[ItemCatalogue::OFFER_COUNT];
    const OfferPrices* offerPrices;
    const UpgradePrices* upgradePrices;
    const Item* items;
    int itemCount;
    // The base must come before the level in both patterns, since the arguments are passed in that
    // order.
    const char* iconFormat;       // "%s" asset base, "%d" level
    const char* lockedIconFormat;
};

// The first-run counters must agree with the item tables: one hero and two defences have unlock
// day 0. The counts are taken from the arrays, so a new row is picked up without a change here.
// The order of the groups matters to unlockGroupForDay(), which returns the first match.
constexpr Group groups[] = {
    {ItemCatalogue::HEROES, "hero_upgrade_level", "hero_time_count", "NO_OF_HERO_UNLOCKED", 1,
     "total_gems", "gems", "HEROS", "Engage hero for", {10, 20, 30}, &gemOfferPrices,
     &gemUpgradePrices, heroItems, static_cast<int>(std::size(heroItems)), "%s_icon_%d.png",
     "%s_icon_disable_%d.png"},
    {ItemCatalogue::DEFENCES, "defence_upgrade_level", "defence_count", "NO_OF_DEFENCE_UNLOCKED", 2,
     "total_gold", "gold", "DEFENCES", "Buy pack of", {1, 3, 5}, &goldOfferPrices,
     &goldUpgradePrices, defenceItems, static_cast<int>(std::size(defenceItems)),
     "%s_icon_%d.png", "%s_icon_disable_%d.png"},
    {ItemCatalogue::ATTACK, SpearKinds::kLevelKeyPrefix, SpearKinds::kStockKeyPrefix, "NO_OF_ARROW_UNLOCKED", 0,
     "total_gold", "gold", "ARROWS", "Buy pack of", {1, 3, 5}, &goldOfferPrices,
     &goldUpgradePrices, attackItems, static_cast<int>(std::size(attackItems)), "%s_%d.png",
     "%s_disable_%d.png"},
};

// The group of a type code, or nullptr; silent, for the plain "is there such a group" questions.
const Group* findGroup(int group) {
    for (const Group& entry : groups) {
        if (entry.type == group) {
            return &entry;
        }
    }
    return nullptr;
}

// The only place where an item number is checked against its group's size, so 0, negative numbers
// and numbers past the end all give null.
const Item* findItem(int group, int number) {
    const Group* entry = findGroup(group);
    if (entry == nullptr || number < 1 || number > entry->itemCount) {
        return nullptr;
    }
    // Number 4 of the defences, for instance, is entry 3, Health.
    return &entry->items[number - 1];
}

// As findGroup and findItem, but a miss is a caller's mistake or a strange profile: say so.
const Group* groupOrLog(int group) {
    const Group* entry = findGroup(group);
    if (entry == nullptr) {
        engine::log("ItemCatalogue: unknown item group %d", group);
    }
    return entry;
}

// A result that isn't null also proves the group exists. Callers rely on this when they use
// findGroup() afterwards without a check.
const Item* itemOrLog(int group, int number) {
    const Item* item = findItem(group, number);
    if (item == nullptr) {
        engine::log("ItemCatalogue: no item %d in group %d", number, group);
    }
    return item;
}

bool validOffer(int offer) {
    return offer >= 1 && offer <= ItemCatalogue::OFFER_COUNT;
}

} // namespace

// A level below the range counts as the lowest and one above it as the highest: 0 becomes 1 and 9
// becomes 5. This keeps an odd stored level from indexing outside the five-entry tables.
int ItemCatalogue::clampLevel(int level) {
    return std::clamp(level, MIN_LEVEL, MAX_LEVEL);
}

bool ItemCatalogue::isGroup(int group) {
    return findGroup(group) != nullptr;
}

// An unknown group has 0 items and logs nothing, so a loop from 1 to the count simply doesn't run.
int ItemCatalogue::itemCount(int group) {
    const Group* entry = findGroup(group);
    return entry ? entry->itemCount : 0;
}

bool ItemCatalogue::isItem(int group, int number) {
    return findItem(group, number) != nullptr;
}

// For an unknown group this returns an empty string, never null, like the other text getters
// below.
const char* ItemCatalogue::levelKeyPrefix(int group) {
    const Group* entry = groupOrLog(group);
    return entry ? entry->levelKeyPrefix : "";
}

const char* ItemCatalogue::stockKeyPrefix(int group) {
    const Group* entry = groupOrLog(group);
    return entry ? entry->stockKeyPrefix : "";
}

const char* ItemCatalogue::unlockCounterKey(int group) {
    const Group* entry = groupOrLog(group);
    return entry ? entry->unlockCounterKey : "";
}

int ItemCatalogue::firstRunUnlockCounter(int group) {
    const Group* entry = groupOrLog(group);
    return entry ? entry->firstRunCounter : 0;
}

// The profile entry that pays for both the offers and the upgrades of the group: gems for heroes,
// gold for the other two.
const char* ItemCatalogue::currencyKey(int group) {
    const Group* entry = groupOrLog(group);
    return entry ? entry->currencyKey : "";
}

const char* ItemCatalogue::currencyWord(int group) {
    const Group* entry = groupOrLog(group);
    return entry ? entry->currencyWord : "";
}

const char* ItemCatalogue::groupWord(int group) {
    const Group* entry = groupOrLog(group);
    return entry ? entry->groupWord : "";
}

// Joins the group's prefix and the item number: Elena, hero 2, gives "hero_upgrade_level_2". An
// unknown item gives an empty key, which callers must not use to read or write the profile.
std::string ItemCatalogue::levelKey(int group, int number) {
    if (itemOrLog(group, number) == nullptr) {
        return {};
    }
    return engine::format("%s_%d", findGroup(group)->levelKeyPrefix, number);
}

// Also gives a key for items without stock offers, such as "defence_count_1" for Armor;
// isStocked() is the test for whether stock applies.
std::string ItemCatalogue::stockKey(int group, int number) {
    if (itemOrLog(group, number) == nullptr) {
        return {};
    }
    return engine::format("%s_%d", findGroup(group)->stockKeyPrefix, number);
}

// Goes by the counter and not by the day, so items of a group open strictly in number order. With
// a defence counter of 2, Armor and Wall Repair are open and Mines, number 3, are not; at 3 they
// are.
bool ItemCatalogue::isUnlocked(int group, int number, int unlockCounter) {
    return itemOrLog(group, number) != nullptr && unlockCounter >= number;
}

int ItemCatalogue::unlockDay(int group, int number) {
    const Item* item = itemOrLog(group, number);
    return item ? item->unlockDay : 0;
}

const char* ItemCatalogue::lockedMessage(int group, int number) {
    const Item* item = itemOrLog(group, number);
    return item ? item->lockedMessage : "";
}

// Tells which group gains an item on the given day: 3 gives the heroes because of Elena, 7 the
// defences because of Health. If two groups had an item for the same day, only the one earlier in
// the table would be reported.
int ItemCatalogue::unlockGroupForDay(int day) {
    for (const Group& entry : groups) {
        for (int i = 0; i < entry.itemCount; ++i) {
            // Day 0 marks items open from the start, so it is ruled out; otherwise asking about
            // day 0 would report an unlock.
            if (entry.items[i].unlockDay != 0 && entry.items[i].unlockDay == day) {
                return entry.type;
            }
        }
    }
    // Zero means that nothing unlocks that day, which is an ordinary answer and is not logged.
    return 0;
}

const char* ItemCatalogue::assetBase(int group, int number) {
    const Item* item = itemOrLog(group, number);
    return item ? item->assetBase : "";
}

const char* ItemCatalogue::displayName(int group, int number) {
    const Item* item = itemOrLog(group, number);
    return item ? item->displayName : "";
}

const char* ItemCatalogue::analyticsName(int group, int number) {
    const Item* item = itemOrLog(group, number);
    return item ? item->analyticsName : "";
}

// The unit word doubles as the mark of a stocked item, so Armor and Wall Repair answer false.
bool ItemCatalogue::isStocked(int group, int number) {
    const Item* item = itemOrLog(group, number);
    return item != nullptr && item->unitOne != nullptr;
}

const char* ItemCatalogue::valueLabel(int group, int number) {
    const Item* item = itemOrLog(group, number);
    return item ? item->valueLabel : "";
}

int ItemCatalogue::value(int group, int number, int level) {
    const Item* item = itemOrLog(group, number);
    return item ? item->valueAt(clampLevel(level)) : 0;
}

// Builds label and number as one line, such as "Attack Value : " followed by the damage at that
// level.
std::string ItemCatalogue::valueLine(int group, int number, int level) {
    const Item* item = itemOrLog(group, number);
    if (item == nullptr) {
        return {};
    }
    return engine::format("%s : %d", item->valueLabel, item->valueAt(clampLevel(level)));
}

const char* ItemCatalogue::description(int group, int number, int level) {
    const Item* item = itemOrLog(group, number);
    return item ? (*item->descriptions)[clampLevel(level) - 1] : "";
}

// The gate for everything about offers: 0 means that the item is unknown, has no stock, or the
// offer is not 1 to 3. offerLine() and offerPrice() both call it first and treat 0 as no offer, so
// a real offer must never have quantity 0.
int ItemCatalogue::offerQuantity(int group, int number, int offer) {
    const Item* item = itemOrLog(group, number);
    if (item == nullptr || item->unitOne == nullptr || !validOffer(offer)) {
        return 0;
    }
    return findGroup(group)->offerQuantities[offer - 1];
}

std::string ItemCatalogue::offerLine(int group, int number, int offer) {
    int quantity = offerQuantity(group, number, offer);
    if (quantity == 0) {
        return {};
    }
    // A quantity above 0 has already proved that the item, its group and its unit words exist, so
    // none is checked again.
    const Item* item = findItem(group, number);
    // Gives "Buy pack of 1 arrow", "Buy pack of 3 arrows" or "Engage hero for 10 Sec".
    return engine::format("%s %d %s", findGroup(group)->offerLeadWords, quantity,
                          quantity == 1 ? item->unitOne : item->unitMany);
}

// The price of the whole pack at the item's present level. The second offer of Mines at level 3
// reads row 1, column 2 of the gold table: 5500 for three mines. A result of 0 means there is no
// such offer, not that it is free.
int ItemCatalogue::offerPrice(int group, int number, int offer, int level) {
    if (offerQuantity(group, number, offer) == 0) {
        return 0;
    }
    return (*findGroup(group)->offerPrices)[offer - 1][clampLevel(level) - 1];
}

// The price of going from this level to the next, the same for every item of the group. Level 1 of
// an attack item gives 3000 and level 4 gives 45000. No value means there is nothing to buy, so
// callers must check before using the result.
std::optional<int> ItemCatalogue::upgradePrice(int group, int level) {
    const Group* entry = groupOrLog(group);
    int from = clampLevel(level);
    // The level is clamped first, so anything above the top also counts as fully upgraded. This
    // test also keeps the index within the four prices.
    if (entry == nullptr || from == MAX_LEVEL) {
        return std::nullopt;
    }
    return (*entry->upgradePrices)[from - 1];
}

// The pattern depends on the group: Hercules at level 2 gives "moustached_icon_2.png", while a
// spear's name has no "icon" in it.
std::string ItemCatalogue::iconPicture(int group, int number, int level) {
    const Item* item = itemOrLog(group, number);
    if (item == nullptr) {
        return {};
    }
    return engine::format(findGroup(group)->iconFormat, item->assetBase, clampLevel(level));
}

std::string ItemCatalogue::lockedIconPicture(int group, int number, int level) {
    const Item* item = itemOrLog(group, number);
    if (item == nullptr) {
        return {};
    }
    return engine::format(findGroup(group)->lockedIconFormat, item->assetBase, clampLevel(level));
}

// For an item known here, either this or the skeleton getters give a name, never both: an empty
// result for Armor or a hero means the popup shows a skeleton. Wall Repair at level 3 gives
// "wall_repair_3.png". For spears this is the same file as their icon.
std::string ItemCatalogue::popupPicture(int group, int number, int level) {
    const Item* item = itemOrLog(group, number);
    if (item == nullptr || item->skeletonBase != nullptr) {
        return {};
    }
    return engine::format("%s_%d.png", item->assetBase, clampLevel(level));
}

// The skeleton files carry no level, since one pair serves all five; the level only picks the
// animation in popupAnimation().
std::string ItemCatalogue::popupSkeletonJson(int group, int number) {
    const Item* item = itemOrLog(group, number);
    if (item == nullptr || item->skeletonBase == nullptr) {
        return {};
    }
    return std::string(item->skeletonBase) + ".json";
}

// Must be loaded together with the .json of the same base name, so both getters are empty for the
// same items.
std::string ItemCatalogue::popupSkeletonAtlas(int group, int number) {
    const Item* item = itemOrLog(group, number);
    if (item == nullptr || item->skeletonBase == nullptr) {
        return {};
    }
    return std::string(item->skeletonBase) + ".atlas";
}

// The level chooses the look through the animation's name: Armor at level 3 plays "stand_3",
// Hercules "moustached_stand_3". The skeleton therefore needs one such animation for each level.
std::string ItemCatalogue::popupAnimation(int group, int number, int level) {
    const Item* item = itemOrLog(group, number);
    if (item == nullptr || item->skeletonBase == nullptr) {
        return {};
    }
    return engine::format("%s_%d", item->standAnimation, clampLevel(level));
}
