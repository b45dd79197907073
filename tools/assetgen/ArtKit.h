#pragma once

#include "tools/assetgen/Painter.h"

#include <cstdint>
#include <string>

namespace assetgen {

// Motifs that recur across pictures and skeleton parts, drawn in the house style: wooden boards,
// parchment, coins, gems, hearts, padlocks, spears. Sizes are in the caller's units.
class ArtKit {
public:
    // A line width that reads as "thick" at this picture size.
    static double outlineFor(double size) { return size < 40 ? 1.5 : size < 120 ? 2.5 : size < 300 ? 3.5 : 5; }

    // A board of planks with a golden rim; `radius` rounds its corners. `face` and `seams` colour
    // the planks and the lines between them (the buttons take a darker wood, so light words on
    // them read).
    static void woodBoard(Painter& p, double x, double y, double w, double h, double radius, bool goldRim = true,
                          const Rgb& face = palette::wood, const Rgb& seams = palette::woodDark);
    // A sheet of parchment with darker, slightly mottled edges.
    static void parchment(Painter& p, double x, double y, double w, double h, double radius, uint32_t seed);
    // Small round nails or studs.
    static void stud(Painter& p, double cx, double cy, double r);

    static void coin(Painter& p, double cx, double cy, double r);
    static void gem(Painter& p, double cx, double cy, double r, const Rgb& color);
    static void heart(Painter& p, double cx, double cy, double size);
    static void padlock(Painter& p, double cx, double cy, double size, bool open);
    static void star(Painter& p, double cx, double cy, double r, const Rgb& color);
    static void tick(Painter& p, double cx, double cy, double size);

    // A spear lying along x from `x0` to `x1` at height `y` (head on the right), of the given kind
    // ("normal", "trident", "fire", "ice", "bomb", "arrow") and level 1..5 (more trim higher up).
    static void spear(Painter& p, double x0, double x1, double y, double thickness, const std::string& kind,
                      int level);

    // Deterministic pseudo-random numbers in 0..1 for scattering details.
    class Scatter {
    public:
        explicit Scatter(uint32_t seed) : state(seed ? seed : 7) {}
        double next();

    private:
        uint32_t state;
    };
};

} // namespace assetgen
