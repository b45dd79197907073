#pragma once

#include "engine/base/Vec2.h"

namespace engine {
class Node;
} // namespace engine

// The red "-%d" that rises where the wall (or the archer) takes a hit.
class WallDamageLabel {
public:
    WallDamageLabel() = delete;

    // The label of the damage at the point (lowered, if need be, so that it stays below the HUD's
    // band of the battle layer's coordinates), added to the parent at z-order 200: it rises by 0.05
    // of the visible height in 0.5 s, waits 0.2 s, fades out in 0.25 s and removes itself. No
    // parent: nothing.
    static void show(const engine::Vec2& at, engine::Node* parent, int damage);
};
