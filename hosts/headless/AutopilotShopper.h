#pragma once

#include "hosts/headless/PlayerModel.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class KeyValueStore;
class Node;
} // namespace engine

class HeadlessHost;
class PrepareForWarPopUp;

// The autopilot between battles, on the war preparation screen: it buys and upgrades with what
// the profile holds, the way a player does it, with taps on the screen's item buttons, the popup's
// Upgrade and offer buttons, the confirmation's Okay and the popup's close cross. It reads the
// profile to decide and never writes it.
//
// Its priorities, for the day about to be played: on a general's day first the fire arrows the
// general needs; then the armour (the normal spear's damage and Morvek's health), then the wall;
// then the stocks of the day (potions, bombs, tridents, ice, a mine, hero time for gems); then
// spear upgrades while their stock is used up and the gold left is twice the price; and a hero
// upgrade when its gems are spare and no hire is pending. Each buy takes the largest offer the
// balance allows.
//
// A person shops more simply (PlayerModel::Shopping): a casual player goes down the screen's
// panels in order (heroes, defences, attack items) and takes each item it can afford once a
// visit, the smallest offer of a stock that has run out, hero time while none is hired, an
// upgrade of the armour or the wall, and on a general's day first the largest packs of fire arrows
// it can afford, as the generals' tips tell, up to five arrows for each general; a novice takes only the first of those, and only with
// twice its price in hand.
class AutopilotShopper {
public:
    // One thing to do on the screen.
    struct Step {
        enum Kind { Upgrade, Buy } kind = Buy;
        int group = 0;  // ItemCatalogue type code
        int number = 0; // item number
        int offer = 0;  // 1..3 for a buy
    };

    explicit AutopilotShopper(HeadlessHost& host,
                              PlayerModel::Shopping shopping = PlayerModel::Shopping::ForTheDay);

    // Shops on the running preparation screen for the day and comes back to a fresh preparation
    // screen; each line of the result tells one thing bought or upgraded ("upgrade Armor to 2",
    // "buy 5 Firehead"). A step the popup does not do is told in refusals() and the visit goes
    // on; it stops early when the same step would be tried again or the screen does not answer.
    std::vector<std::string> shop(int day);
    // The steps of the last visit that did not happen, and why ("upgrade Missiles: the popup did
    // not do it").
    const std::vector<std::string>& refusals() const { return refusedSteps; }

    // The next step for the day by the profile's values, or false when nothing more is worth it.
    static bool nextStep(engine::KeyValueStore& profile, int day, Step& step);
    // The next step of a person's way of shopping, skipping the items (group, number) already
    // dealt with on this visit; false when nothing more is taken.
    static bool nextPlainStep(engine::KeyValueStore& profile, int day, PlayerModel::Shopping shopping,
                              const std::set<std::pair<int, int>>& done, Step& step);

private:
    // Opens the popup on the item with a tap on its button (scrolled into view); null on failure.
    PrepareForWarPopUp* openItem(int group, int number);
    // Plays the step on the open popup; true when the profile shows it done.
    bool play(PrepareForWarPopUp* popup, const Step& step);
    // Taps the popup's close cross and waits for the rebuilt preparation screen.
    bool closePopup(PrepareForWarPopUp* popup);
    // Taps the button and lets its callback (0.1 s later) and what follows settle.
    bool tapAndSettle(const engine::Node* button, double seconds = 0.25);
    PrepareForWarPopUp* openPopup() const;

    HeadlessHost& host;                     // the game being played
    PlayerModel::Shopping shopping;         // how it decides
    std::vector<std::string> refusedSteps;  // the last visit's steps that did not happen
};
