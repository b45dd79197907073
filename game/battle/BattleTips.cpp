/*
 * Holds the loading panel's texts in fixed tables and picks one by number. The general tips take
 * turns: nextGeneralTip reads the profile's counter, has generalTip turn it into a text, and
 * stores the following counter for the next call. The boss tips hang on the level and the tutorial
 * prompts on a step number, so neither touches the profile. The lookups hand out pointers to
 * string literals, which stay valid for the whole run and must not be freed.
 */
#include "game/battle/BattleTips.h"

#include "engine/services/KeyValueStore.h"

namespace {

// Texts exactly as the player reads them, typing slips and blanks included.
const char* const kGeneralTips[BattleTips::kGeneralTipCount] = {
    "Tridens are good to stop armies that are spread. To kill armies in a bunch, bomb spears are much better",
    "Fireheads are very good at killing individual units because they have higher damage than any other spear",
    "When facing cannons, clear the line and attack cannons first or they might bring down the wall too fast",
    "Iceheads are best to halt units in their way. Use them on fast moving units on corners",
    "If a unit crosses the range of Morvek, then Heroes can be placed to attack them",
    "Heroes are very good at halting a horde of enemy units while you attack the other half",
    "Clan Lords - Croctus, Frost giant and Thrackus are immune to iceheads",
    "Upgrade your Heroes to give them more armor and attack power",
    "When loosing a battle just in nick of time, use bottles of health for Morvek ",
    "Upgrade your spears to improve attacking power",
    "Heroes can only be landed on the left half of screen",
    "Kill faster to save time and get more time bonus",
    "Clan Lords - Croctus, Frost giant and Thrackus are immune to iceheads",
    "Heroes can move from check points to check points.",
    "Heroes can soak damage and give high damage to enemies but they are available for only a limited time",
    "New Heroes are going to be launched soon - stay tuned !",
    "You get a reward every day - so do come back and check for goodies every day",
    "If you win by killing all enemy units, then you get 25 gold for each second left in time gold",
    "To use an spear again and again, you can lock it by clicking on lock icon. To unlock an spear click on "
    "lock icon again",
    "Clan Lords - Croctus, Frost giant and Thrackus are immune to iceheads",
    "Keep an eye on Hero timer. Once the contract time is over, the Hero will vanish back to his realm",
    "Stack yourself up with lot of tridents and click on lock icon. Then you will be firing only tridents",
    "Wizards are dangerous. They stand away from Heroes range and give powerful damage to wall. Kill them fast",
    "Knights are fast moving units and can sneak into your wall. Stop them with iceheads",
    "Clan Lords - Croctus, Frost giant and Thrackus are immune to iceheads",
    "Giants are hard to kill with normal spears. Use Fireheads to kill them fast",
    "Hordes of armies can be stopped and killed fast by using bomb spears",
    "When facing wide spread armies, Tridents defense is the best",
    "Cannons coming in may be protected by giants in front. Kill the front armies first to clean up the spear "
    "sight",
    "Count the number of spears you need to kill a unit. That will save you from wasting spears",
    "Kill the corner units first, because they may sneak in too close to wall and out of Morvek's range",
};

// A prompt's position is its number, and BattleTutorial asks the loading panel for prompts by
// number, so reordering these changes what the guide says at each step. Dropping an entry without
// lowering kTutorialPromptCount still compiles, but leaves a null pointer in the last slot, where
// the farewell is looked up.
const char* const kTutorialPrompts[BattleTips::kTutorialPromptCount] = {
    "Welcome ! I am Elena, your guide in this battle. Just do as I say and you will be just fine",
    "Tap on Foot man to fire an spear at him. Then continuously tap to kill the unit.",
    "Oops! That was a little slow. Lets try again.",
    " Very good ! Now lets kill him faster. Tap on Firehead icon.",
    "Firehead is now selected. Tap on foot man to fire at him.",
    "Great ! Now lets use lock feature. Click on Firehead one more time.",
    "Now lock this spear by clicking on lock icon.",
    "Awesome ! Looks like I have to leave you now, to let you do your own things. I will be giving you tips "
    "before each battle. Don't forget to read them.",
};

} // namespace

const char* BattleTips::generalTip(int counter) {
    // Stops a stored counter from indexing outside the table: -1, 31 and 500 all give entry 30.
    // The valid counter 30 takes this branch too and gets the same entry it would by index.
    if (counter < 0 || counter >= kGeneralTipCount - 1) {
        return kGeneralTips[kGeneralTipCount - 1];
    }
    return kGeneralTips[counter];
}

// The days are matched exactly, so level 6 has no boss tip. Test the result for null before making
// a std::string of it.
const char* BattleTips::bossTip(int level) {
    switch (level) {
    case 5:
        return "Get rid of army in front of croctus by using tridents and use Fireheads to give maximum damage to "
               "Croctus before he starts to attack.";
    case 10:
        return "You can give damage to frost giant with any spear but his shield will take damage only from "
               "Fireheads.";
    case 15:
        return "Upgrade your bomb spears to level five so that they stun Thrackus for longer time. Also stack "
               "yourself up with lot of Fireheads and tridents.";
    default:
        return nullptr;
    }
}

// Clamps at both ends, so the result is never null: -3 gives entry 0 and 12 gives entry 7.
// Negative numbers thus go to the first text here, but to the last in generalTip.
const char* BattleTips::tutorialPrompt(int n) {
    if (n <= 0) {
        return kTutorialPrompts[0];
    }
    if (n >= kTutorialPromptCount - 1) {
        return kTutorialPrompts[kTutorialPromptCount - 1];
    }
    return kTutorialPrompts[n];
}

std::string BattleTips::nextGeneralTip(engine::KeyValueStore* profile) {
    const int counter = profile ? profile->getIntegerForKey("tipCounter") : 0;
    // Taken from the old counter, before the new one is stored: a counter of 4 returns entry 4 and
    // leaves 5 behind.
    const std::string tip = generalTip(counter);
    if (profile) {
        // In 64 bits and never negative, so a strange stored counter still finds its way back.
        const long long count = kGeneralTipCount;
        // The remainder keeps the sign of its left side, hence the added count and second
        // remainder. Counter 30 gives 31 % 31 = 0; counter -5 gives -4, then 27; counter
        // 2147483647, whose increment would overflow an int, gives 2.
        const long long next = ((static_cast<long long>(counter) + 1) % count + count) % count;
        profile->setIntegerForKey("tipCounter", static_cast<int>(next));
    }
    return tip;
}
