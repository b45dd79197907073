#pragma once

#include "tools/assetgen/Painter.h"

namespace assetgen {

// The game's characters drawn the same way wherever they appear: heads for portraits and skeleton
// parts. `size` is the head's height; `facing` is +1 for right, -1 for left (features shift that
// way). Levels 1..5 give allies fuller, brighter gear.
class FigureArt {
public:
    static void archerHead(Painter& p, double cx, double cy, double size, int armour, double facing);
    static void herculesHead(Painter& p, double cx, double cy, double size, int level, double facing);
    static void elenaHead(Painter& p, double cx, double cy, double size, int level, double facing);
    static void croctusHead(Painter& p, double cx, double cy, double size, double facing);
    static void frostGiantHead(Painter& p, double cx, double cy, double size, double facing);
    static void thrackusHead(Painter& p, double cx, double cy, double size, double facing);
    // Plain soldiers' heads: a helmeted man (footman, mace), the knight's helm, the giant's brute.
    static void soldierHead(Painter& p, double cx, double cy, double size, const Rgb& helmet, double facing);
    static void knightHead(Painter& p, double cx, double cy, double size, double facing);
    static void giantHead(Painter& p, double cx, double cy, double size, double facing);
    static void wizardHead(Painter& p, double cx, double cy, double size, double facing);

    // Eyes looking the way the figure faces.
    static void eyes(Painter& p, double cx, double cy, double size, double facing, double spread = 0.22);
};

} // namespace assetgen
