#pragma once

#include "engine/base/Size.h"

#include <string>

// What the battle's parts lay themselves out with: the font of its texts and the visible size,
// of which every position and size is a share.
class BattleLayout {
public:
    static constexpr const char* kFont = "GROBOLD.ttf";
    // Drawing order on the battle layer: the enemies' projectiles over the battlefield's units, the
    // footer icons over the footer strip.
    static constexpr int kProjectileZOrder = 2;
    static constexpr int kFooterIconsZOrder = 10;

    BattleLayout() = delete;

    // The director's visible size; zero without a director.
    static engine::Size visibleSize();
    // The battle's "%s_icon_%d.png" picture of a hero or defence item. Pictures exist for levels
    // 1 to 5; a strange stored level shows the level the item fights as.
    static std::string itemIcon(int group, int number, int level);
};
