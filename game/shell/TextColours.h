#pragma once

#include "engine/base/Color.h"

// Colours of texts that have to read on what they are drawn on (4.5:1 at least, 3:1 for large
// titles): where the first colours of a text were brown on the brown buttons, pale green on
// parchment or white on the picture frames, the screens draw it in one of these.
class TextColours {
public:
    TextColours() = delete;

    // The second button of a pair ("Cancel", "NOT NOW", the upgrade view's "Back"): a light tan
    // of the old brown, on the dark wood buttons.
    static constexpr engine::Color3B secondaryCaption{240, 170, 100};
    // Titles on parchment (an item's name in the buy popup, "Upgrade description", the reward
    // card's title): a deep green.
    static constexpr engine::Color3B titleOnParchment{28, 72, 18};
    // Item names on the preparation screen's light slots: a deep brick red.
    static constexpr engine::Color3B itemName{120, 32, 8};
    // Dark words on the pale picture frames and parchment (value lines).
    static constexpr engine::Color3B darkOnLight{31, 31, 31};
    // The value after an upgrade, on the pale picture frame: a deep blue.
    static constexpr engine::Color3B upgradedValue{20, 70, 130};
    // The value before an upgrade, on the pale picture frame: a dark grey.
    static constexpr engine::Color3B currentValue{70, 70, 70};
    // "Claim" on the green task button: a near-black green.
    static constexpr engine::Color3B claimOnGreen{0, 44, 16};
    // The task board's title on its dark plate: a light green.
    static constexpr engine::Color3B titleOnDark{100, 190, 90};
    // Gems counted on the results screen: a light sky blue.
    static constexpr engine::Color3B gemsCount{96, 192, 240};
    // The order-ID box's hint, on its white field: a mid grey.
    static constexpr engine::Color3B placeholder{96, 96, 96};
};
