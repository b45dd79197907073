#pragma once

#include "game/battle/HeroLayer.h"

// Hercules, the first hero: a tall fighter who stops the enemies of his lane and hits every one
// that is fighting him, once a second each. Health and damage per blow come from his upgrade
// level. The whole node is scaled with the screen height so his tall skeleton fits the lane.
class MoustacheLayer : public HeroLayer {
public:
    // Tag of each of his blow loops (one per enemy in contact), which the battle runs on him.
    static constexpr int BLOW_LOOP_TAG = 57845;

    static MoustacheLayer* create(const engine::Vec2& position, int row);
    using HeroLayer::init;
    bool init(const engine::Vec2& position, int row);

protected:
    MoustacheLayer() = default;
};
