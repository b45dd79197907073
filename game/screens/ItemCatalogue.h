#pragma once

#include <optional>
#include <string>

// The fixed data of the economy between battles: the three item groups (heroes, defences, attack
// items), their items' names, pictures, unlock days, value lines, descriptions, buy offers and
// prices, and the profile keys under which the player's level and stock of each item live. The
// catalogue holds no player state; callers read and write the profile keys themselves.
//
// A group is given by its type code (HEROES, DEFENCES, ATTACK) and an item by (group, number).
// Every lookup is safe for any input:
// - an unknown group or item number logs a line and answers "", 0, false or no value;
// - a level outside 1..5 (a strange profile) is read as the nearest valid level: 0 or less as 1,
//   6 or more as 5. So a level-0 item shows and sells as level 1 and a level-9 item as level 5,
//   with no upgrade. Asset names are built with the clamped level too, so they always name a
//   picture that exists.
class ItemCatalogue {
public:
    // Group type codes, as stored in the popup's selected type.
    static constexpr int HEROES = 100;
    static constexpr int DEFENCES = 200;
    static constexpr int ATTACK = 300;

    static constexpr int MIN_LEVEL = 1;
    static constexpr int MAX_LEVEL = 5;
    // Offers are numbered 1..OFFER_COUNT (the tag of the offer's button).
    static constexpr int OFFER_COUNT = 3;

    // Analytics event names of a purchase and of an upgrade.
    static constexpr const char* PURCHASE_EVENT = "WAR_PREPARATION_PURCHASE";
    static constexpr const char* UPGRADE_EVENT = "WAR_PREPARATION_UPGRADE";

    // The level a lookup uses for a stored level (1..5, by the rule above).
    static int clampLevel(int level);

    // Groups.
    static bool isGroup(int group);
    // Number of items on offer in the group: 2 heroes, 4 defences, 4 attack items; 0 if unknown.
    static int itemCount(int group);
    static bool isItem(int group, int number);
    static const char* levelKeyPrefix(int group);
    static const char* stockKeyPrefix(int group);
    static const char* unlockCounterKey(int group);
    // The unlock counter a new profile starts with: heroes 1, defences 2, attack 0.
    static int firstRunUnlockCounter(int group);
    // "total_gems" for heroes, "total_gold" for the others.
    static const char* currencyKey(int group);
    // "gems" or "gold", as the popup's texts name the currency.
    static const char* currencyWord(int group);
    // The analytics parameter key: "HEROS", "DEFENCES" or "ARROWS".
    static const char* groupWord(int group);

    // Profile keys of an item ("%s_%d" of the group's prefix and the item number); "" if unknown.
    static std::string levelKey(int group, int number);
    static std::string stockKey(int group, int number);

    // Unlocking. An item is unlocked while its group's counter is at least its number.
    static bool isUnlocked(int group, int number, int unlockCounter);
    // The battle day whose first win unlocks the item; 0 for items available from the start.
    static int unlockDay(int group, int number);
    // What a tap on the locked item says ("\n" is a line break); "" for items available from the
    // start, which have no message of their own.
    static const char* lockedMessage(int group, int number);
    // The group whose counter the first win of a battle day raises; 0 for days that raise none.
    static int unlockGroupForDay(int day);

    // Names.
    static const char* assetBase(int group, int number);
    static const char* displayName(int group, int number);
    static const char* analyticsName(int group, int number);

    // Whether the item has a stock and buy offers (false for Armor and Wall Repair).
    static bool isStocked(int group, int number);

    // Value line: "%s : %d" of the label and the item's value at a level (e.g. "Attack Value : 15").
    static const char* valueLabel(int group, int number);
    static int value(int group, int number, int level);
    static std::string valueLine(int group, int number, int level);

    // The popup's description of the item at a level, exactly as shown (blanks included).
    static const char* description(int group, int number, int level);

    // Buy offers 1..3 of a stocked item: what it adds to the stock (arrows, units or seconds), its
    // line ("%s %d %s", e.g. "Buy pack of 3 Mines") and its price at the item's level in the
    // group's currency. 0 or "" for unstocked items and offers outside 1..3.
    static int offerQuantity(int group, int number, int offer);
    static std::string offerLine(int group, int number, int offer);
    static int offerPrice(int group, int number, int offer, int level);

    // Price of going from the level to the next one, in the group's currency; no value at level 5.
    static std::optional<int> upgradePrice(int group, int level);

    // Asset names, built from the item's asset base and a level.
    // The item's icon on the preparation screen ("%s_%d.png" for attack items, "%s_icon_%d.png"
    // for defences and heroes; the battle uses the same pictures for its icons, arrows and mines).
    static std::string iconPicture(int group, int number, int level);
    // The greyed icon of a locked item.
    static std::string lockedIconPicture(int group, int number, int level);
    // The popup's picture; "" for Armor and the heroes, which the popup shows as skeletons.
    static std::string popupPicture(int group, int number, int level);
    // The popup's skeleton pair and looping animation for Armor and the heroes; "" for the others.
    static std::string popupSkeletonJson(int group, int number);
    static std::string popupSkeletonAtlas(int group, int number);
    static std::string popupAnimation(int group, int number, int level);
};
