#pragma once

#include "engine/base/Size.h"

#include <string>

// What the battle's parts lay themselves out with: the font of its texts and the visible size,
// of which every position and size is a share.
class BattleLayout {
public:
    static constexpr const char* kFont = "GROBOLD.ttf";
    // Drawing order on the battle layer: the enemies' projectiles over the battlefield's units; the
    // heads-up display over everything the battle draws (units, the hero, spears, blood), so that
    // nothing of the fight covers a counter or a button; the footer icons over the footer strip.
    // The ground (background, wall, archer, mines, placement points) at 0; the battlefield's units,
    // their coins and graves on the battlefield layer just above it.
    static constexpr int kBattlefieldZOrder = 1;
    static constexpr int kProjectileZOrder = 2;
    static constexpr int kHudZOrder = 110;
    static constexpr int kFooterIconsZOrder = 111;
    // Share of the visible height where the HUD's top band begins (its lowest widget, the battle
    // clock, ends just above it). Units' health bars and the wall's damage numbers keep below it,
    // so the band never hides a bar and a number never lands on a counter.
    static constexpr float kHudBandBottom = 0.865f;

    BattleLayout() = delete;

    // The director's visible size; zero without a director.
    static engine::Size visibleSize();
    // The layer's y where the HUD's top band begins.
    static float hudBandBottom() { return kHudBandBottom * visibleSize().height; }
    // The battle's "%s_icon_%d.png" picture of a hero or defence item. Pictures exist for levels
    // 1 to 5; a strange stored level shows the level the item fights as.
    static std::string itemIcon(int group, int number, int level);
};
