/*
 * Registers the drawing functions for item icons, portraits and shop pictures under their style
 * names. Each one gets a painter, the picture's width and height and its parameters, and places
 * its shapes mostly as fractions of that size. Where a level counts, levelOf reads it and
 * thresholds on it add parts or change colours. Painting order is depth: later shapes cover
 * earlier ones, so moving a call can hide a part. Clips and transforms act on the painter's shared
 * cairo context, so they stand between save and restore.
 */
#include "tools/assetgen/ItemArt.h"

#include "tools/assetgen/ArtKit.h"
#include "tools/assetgen/FigureArt.h"
#include "tools/assetgen/PictureStyles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The styles that use a level read it through here, so 0 draws as 1 and 9 as 5, and the threshold
// tests below can count on that range.
int levelOf(const Params& params) { return std::clamp(params.integer("level", 1), 1, 5); }

// Small golden pips along the bottom edge: the level at a glance on icons.
void levelPips(Painter& p, double w, double h, int level) {
    // The row is centred whatever the level: at width 80 the radius is 2.8 and the gap 7.28, so
    // three pips sit at 32.72, 40 and 47.28. Below a width of about 57 the radius stays at 2, so
    // the pips don't shrink away.
    double r = std::max(2.0, w * 0.035);
    double gap = r * 2.6;
    double x0 = w / 2 - gap * (level - 1) / 2;
    for (int i = 0; i < level; ++i) {
        p.shape(Painter::circle(x0 + i * gap, h - r * 1.6, r), palette::coin, std::max(1.0, r * 0.5), 0.2);
    }
}

void coinPile(Painter& p, double cx, double base, double r, int rows) {
    for (int row = 0; row < rows; ++row) {
        int count = rows - row;
        for (int i = 0; i < count; ++i) {
            double x = cx + (i - (count - 1) / 2.0) * r * 1.5;
            ArtKit::coin(p, x, base - row * r * 1.1, r);
        }
    }
}

// Uses the first count places of the table, capped at its length of 6. The loop runs backwards so
// that place 0, at the bottom centre, is painted last and covers its neighbours: a count of 4
// paints places 3, 2, 1, 0.
void gemPile(Painter& p, double cx, double base, double r, int count) {
    const double offsets[][2] = {{0, 0}, {-1.3, 0.2}, {1.3, 0.2}, {-0.65, -0.9}, {0.65, -0.9}, {0, -1.8}};
    for (int i = std::min(count, 6) - 1; i >= 0; --i) {
        ArtKit::gem(p, cx + offsets[i][0] * r, base + offsets[i][1] * r - r, r, palette::gem);
    }
}

} // namespace

void ItemArt::addStyles(PictureStyles& s) {
    s.add("spear", [](Painter& p, double w, double h, const Params& params) {
        ArtKit::spear(p, 4, w - 4, h / 2, h * 0.8, params.text("kind", "normal"), levelOf(params));
    });

    s.add("wall_repair", [](Painter& p, double w, double h, const Params& params) {
        int level = levelOf(params);
        double line = ArtKit::outlineFor(w);
        // A wall section whose stone gets sturdier with the level.
        Rgb stone = level >= 3 ? Rgb::hex(0x6e6460) : palette::stone;
        if (level >= 5) {
            stone = Rgb::hex(0x7a3a2a);
        }
        double top = h * 0.22, bottom = h * 0.86;
        p.dropShadow(w / 2, bottom, w * 0.44, h * 0.05);
        p.shape(Painter::rect(w * 0.1, top, w * 0.8, bottom - top), stone, line, 0.08);
        int courses = 4;
        for (int r = 0; r < courses; ++r) {
            double y = top + (bottom - top) * r / courses;
            double bh = (bottom - top) / courses;
            // Stones are 0.3w wide on a step of 0.32w, and odd courses shift by half a step.
            // Starting at -1 supplies the cut stone at the left of the odd courses: at w = 100
            // they run 10 to 24, 26 to 56 and 58 to 88. In even courses that stone would end at 8,
            // left of the wall, so the width test drops it.
            for (int c = -1; c < 3; ++c) {
                double x = w * 0.1 + w * 0.8 * (c / 2.5) + (r % 2 ? w * 0.16 : 0);
                double bx0 = std::max(x, w * 0.1), bx1 = std::min(x + w * 0.3, w * 0.9);
                if (bx1 - bx0 > 2) {
                    p.shape(Painter::roundRect(bx0 + 2, y + 2, bx1 - bx0 - 4, bh - 4, 3), stone.lighter(0.08), 0, 0.2);
                }
            }
        }
        // At h = 100 the joints lie at 38, 54 and 70. The band spans 50.8 to 56.8 and hides the
        // middle one, which leaves the other two for the lava of level 5.
        if (level >= 2) {
            // Iron bands.
            p.shape(Painter::rect(w * 0.1, top + (bottom - top) * 0.45, w * 0.8, h * 0.06), Rgb::hex(0x4a4f57),
                    line * 0.7);
        }
        if (level >= 4) {
            // Wooden padding on top.
            p.shape(Painter::rect(w * 0.06, top - h * 0.1, w * 0.88, h * 0.1), palette::wood, line * 0.7);
        }
        if (level >= 5) {
            // Lava glowing in the joints.
            p.stroke(Painter::rect(w * 0.1, top + (bottom - top) * 0.25, w * 0.8, 0), palette::fire, line);
            p.stroke(Painter::rect(w * 0.1, top + (bottom - top) * 0.75, w * 0.8, 0), palette::fire, line);
        }
        p.stroke(Painter::rect(w * 0.1, top, w * 0.8, bottom - top), palette::outline, line);
        // The repair: a hammer across the stones and a green cross.
        cairo_t* cr = p.context();
        // The hammer is laid out upright around its own origin and the transform turns it 0.6
        // radians anticlockwise. Without the restore the cross below would be moved and tilted
        // too.
        cairo_save(cr);
        cairo_translate(cr, w * 0.62, h * 0.42);
        cairo_rotate(cr, -0.6);
        p.shape(Painter::roundRect(-w * 0.04, -h * 0.02, w * 0.08, h * 0.42, w * 0.03), palette::wood, line * 0.8);
        p.shape(Painter::roundRect(-w * 0.15, -h * 0.1, w * 0.3, h * 0.12, w * 0.03), palette::steel, line * 0.8);
        cairo_restore(cr);
        double px = w * 0.27, py = h * 0.28, a = w * 0.13;
        p.shape(Painter::polygon({{px - a * 0.35, py - a}, {px + a * 0.35, py - a}, {px + a * 0.35, py - a * 0.35},
                                  {px + a, py - a * 0.35}, {px + a, py + a * 0.35}, {px + a * 0.35, py + a * 0.35},
                                  {px + a * 0.35, py + a}, {px - a * 0.35, py + a}, {px - a * 0.35, py + a * 0.35},
                                  {px - a, py + a * 0.35}, {px - a, py - a * 0.35}, {px - a * 0.35, py - a * 0.35}}),
                Rgb::hex(0x4cc04a), line * 0.8);
        // Only small pictures carry pips; from a width of 100 up, the wall's own parts have to
        // tell the level.
        if (w < 100) {
            levelPips(p, w, h, level);
        }
    });

    s.add("armour_icon", [](Painter& p, double w, double h, const Params& params) {
        int level = levelOf(params);
        double line = ArtKit::outlineFor(w);
        Rgb metal = level == 1 ? Rgb::hex(0x8a5a30) : level == 2 ? Rgb::hex(0x8d949c)
                  : level >= 5 ? palette::gold : palette::steel;
        double cx = w / 2;
        // Kept as a path with its sizes copied in, so that the same outline serves the plate here
        // and the trim from level 4 up, which then follows the edge exactly.
        Path plate = [=](cairo_t* c) {
            cairo_move_to(c, cx - w * 0.22, h * 0.16);
            cairo_curve_to(c, cx - w * 0.08, h * 0.24, cx + w * 0.08, h * 0.24, cx + w * 0.22, h * 0.16);
            cairo_line_to(c, cx + w * 0.36, h * 0.26);
            cairo_line_to(c, cx + w * 0.3, h * 0.5);
            cairo_line_to(c, cx + w * 0.24, h * 0.82);
            cairo_curve_to(c, cx + w * 0.08, h * 0.88, cx - w * 0.08, h * 0.88, cx - w * 0.24, h * 0.82);
            cairo_line_to(c, cx - w * 0.3, h * 0.5);
            cairo_line_to(c, cx - w * 0.36, h * 0.26);
            cairo_close_path(c);
        };
        p.shape(plate, metal, line, 0.12);
        p.stroke(Painter::rect(cx, h * 0.28, 0, h * 0.52), metal.darker(0.35), line * 0.6);
        if (level >= 2) {
            // Shoulder guards.
            for (int side = -1; side <= 1; side += 2) {
                p.shape(Painter::ellipse(cx + side * w * 0.34, h * 0.24, w * 0.13, h * 0.09),
                        level >= 5 ? palette::gold : palette::steel, line * 0.8);
            }
        }
        if (level >= 4) {
            // At level 5 the plate itself is gold and a gold trim would hardly show, so red takes
            // its place.
            p.stroke(plate, level >= 5 ? Rgb::hex(0xc8342c) : palette::gold, line * 0.8);
        }
        if (level >= 5) {
            for (int i = -1; i <= 1; ++i) {
                double sx = cx + i * w * 0.12;
                p.shape(Painter::polygon({{sx - w * 0.04, h * 0.5}, {sx, h * 0.38}, {sx + w * 0.04, h * 0.5}}),
                        palette::white, line * 0.5);
            }
        }
        levelPips(p, w, h, level);
    });

    s.add("landmine", [](Painter& p, double w, double h, const Params& params) {
        int level = levelOf(params);
        double line = ArtKit::outlineFor(w);
        double cx = w / 2, cy = h * 0.6;
        p.dropShadow(cx, cy + h * 0.14, w * 0.44, h * 0.1);
        Rgb body = level >= 5 ? Rgb::hex(0x6a5a30) : Rgb::hex(0x59604a);
        p.shape(Painter::ellipse(cx, cy, w * 0.42, h * 0.2), body, line, 0.15);
        p.shape(Painter::ellipse(cx, cy - h * 0.06, w * 0.3, h * 0.12), body.lighter(0.1), line * 0.8, 0.15);
        // Spikes around the rim, more at higher levels.
        int spikes = 3 + level;
        for (int i = 0; i < spikes; ++i) {
            // Angles between pi and two pi have a negative sine, which is upwards here, so spikes
            // stand only on the far half of the rim. The half step keeps them off the two ends:
            // level 1 has 4 spikes, at 202.5, 247.5, 292.5 and 337.5 degrees.
            double a = kPi + kPi * (i + 0.5) / spikes;
            double sx = cx + std::cos(a) * w * 0.3, sy = cy - h * 0.06 + std::sin(a) * h * 0.12;
            p.shape(Painter::polygon({{sx - w * 0.03, sy}, {sx, sy - h * 0.12}, {sx + w * 0.03, sy}}), palette::steel,
                    line * 0.5);
        }
        if (level >= 3) {
            p.stroke(Painter::ellipse(cx, cy + h * 0.02, w * 0.4, h * 0.17), palette::gold, line * 0.8);
        }
        p.glow(cx, cy - h * 0.1, w * 0.12, Rgb::hex(0xff3a2a, 0.9));
        p.shape(Painter::circle(cx, cy - h * 0.1, w * 0.05), Rgb::hex(0xff4a3a), line * 0.5);
    });

    s.add("potion", [](Painter& p, double w, double h, const Params& params) {
        int level = levelOf(params);
        double line = ArtKit::outlineFor(w);
        // The flask itself grows with the level, from a radius of 0.28w at level 1 to 0.36w at
        // level 5.
        double cx = w / 2, cy = h * 0.6, r = w * (0.26 + 0.02 * level);
        if (level >= 4) {
            p.glow(cx, cy, r * 1.6, Rgb::hex(0xff6a8a, 0.5));
        }
        p.shape(Painter::roundRect(cx - w * 0.09, h * 0.16, w * 0.18, h * 0.22, w * 0.04), Rgb::hex(0xbfe6f0), line);
        Path bottle = Painter::circle(cx, cy, r);
        p.shape(bottle, Rgb::hex(0xbfe6f0), line, 0.1);
        cairo_t* cr = p.context();
        cairo_save(cr);
        // cairo_clip takes whatever path is current, so leftovers are cleared first. The liquid is
        // a plain rectangle starting 0.2r above the centre; the clip, one line width inside the
        // bottle, rounds it off and leaves a glass rim.
        cairo_new_path(cr);
        Painter::circle(cx, cy, r - line)(cr);
        cairo_clip(cr);
        p.shape(Painter::rect(cx - r, cy - r * 0.2, r * 2, r * 1.4), Rgb::hex(0xd8343c), 0, 0.2);
        cairo_restore(cr);
        p.stroke(bottle, palette::outline, line);
        p.shape(Painter::roundRect(cx - w * 0.11, h * 0.08, w * 0.22, h * 0.1, w * 0.03), palette::wood, line * 0.8);
        if (level >= 2) {
            p.shape(Painter::rect(cx - w * 0.1, h * 0.33, w * 0.2, h * 0.05), level >= 5 ? palette::gold : palette::steel,
                    line * 0.6);
        }
        p.fill(Painter::ellipse(cx - r * 0.4, cy - r * 0.45, r * 0.18, r * 0.1), palette::white.alpha(0.9));
        ArtKit::heart(p, cx, cy + r * 0.3, r * 0.6);
        if (w < 100) {
            levelPips(p, w, h, level);
        }
    });

    s.add("hero_portrait", [](Painter& p, double w, double h, const Params& params) {
        int level = levelOf(params);
        // This one value picks the first hero; with anything else the second is drawn.
        bool hercules = params.text("who") == "moustached";
        double line = ArtKit::outlineFor(w);
        double cx = w / 2, cy = h / 2, r = w / 2 - 2;
        Rgb back = hercules ? Rgb::hex(0x8a2a24) : Rgb::hex(0x1f6a66);
        p.shape(Painter::circle(cx, cy, r), back, line, 0.08);
        cairo_t* cr = p.context();
        // The shoulders reach below the picture, and the clip cuts them to the disc. The ring is
        // stroked after the restore, on the same radius as the clip, so it covers the cut edge.
        cairo_save(cr);
        cairo_new_path(cr);
        Painter::circle(cx, cy, r - line * 0.5)(cr);
        cairo_clip(cr);
        // Shoulders and cloak.
        Rgb cloak = hercules ? Rgb::hex(0xc8342c) : Rgb::hex(0x2fa39a);
        p.shape(Painter::ellipse(cx, h * 1.0, w * 0.5, h * 0.28), cloak, line);
        if (hercules) {
            Rgb metal = level >= 5 ? palette::gold : level >= 3 ? palette::steel : Rgb::hex(0x8a5a30);
            p.shape(Painter::ellipse(cx, h * 0.98, w * 0.3, h * 0.2), metal, line * 0.8);
            FigureArt::herculesHead(p, cx, cy - h * 0.04, h * 0.62, level, 1);
        } else {
            p.stroke(Painter::capsule(cx - w * 0.34, h * 0.9, cx + w * 0.1, h * 0.1, 0), Rgb::hex(0x6e4420), line * 1.4);
            FigureArt::elenaHead(p, cx, cy - h * 0.02, h * 0.6, level, 1);
        }
        cairo_restore(cr);
        p.stroke(Painter::circle(cx, cy, r - line * 0.5), level >= 4 ? palette::gold : palette::steel, line);
    });

    s.add("portrait", [](Painter& p, double w, double h, const Params& params) {
        std::string who = params.text("who");
        double line = ArtKit::outlineFor(w);
        double cx = w / 2, cy = h / 2, r = w * 0.46;
        bool ally = who == "archer";
        Rgb rim = ally ? palette::gold : Rgb::hex(0x8a2a24);
        Rgb back = ally ? Rgb::hex(0x3f7a3a)
                 : who == "frost_giant" ? Rgb::hex(0x2c5a7a)
                 : who == "thrackus" ? Rgb::hex(0x5a2a1a) : Rgb::hex(0x6a2a24);
        p.dropShadow(cx, cy + r * 0.1, r, r, 0.4);
        p.shape(Painter::circle(cx, cy, r), rim, rim.darker(0.35), line, 0.08);
        p.shape(Painter::circle(cx, cy, r * 0.86), back, back.darker(0.3), line * 0.8, 0.08);
        cairo_t* cr = p.context();
        cairo_save(cr);
        cairo_new_path(cr);
        Painter::circle(cx, cy, r * 0.86)(cr);
        cairo_clip(cr);
        double headSize = h * 0.5;
        // The archer faces right and the others left. A name not tested here ends in the last
        // branch and gets that head, but on the general background, because the colour choice
        // above tests each name itself.
        if (who == "archer") {
            p.shape(Painter::ellipse(cx, h * 0.95, w * 0.42, h * 0.24), Rgb::hex(0x6e4420), line);
            p.stroke(Painter::capsule(cx - w * 0.3, h * 0.9, cx + w * 0.2, h * 0.55, 0), palette::wood, line * 2);
            FigureArt::archerHead(p, cx, cy, headSize, 1, 1);
        } else if (who == "croctus") {
            p.shape(Painter::ellipse(cx, h * 0.97, w * 0.44, h * 0.24), Rgb::hex(0xb8322a), line);
            p.stroke(Painter::ellipse(cx, h * 0.97, w * 0.3, h * 0.16), palette::gold, line);
            FigureArt::croctusHead(p, cx + w * 0.04, cy, headSize, -1);
        } else if (who == "frost_giant") {
            p.shape(Painter::ellipse(cx, h * 0.97, w * 0.46, h * 0.24), palette::frost.darker(0.15), line);
            FigureArt::frostGiantHead(p, cx, cy + h * 0.02, headSize, -1);
        } else {
            p.shape(Painter::ellipse(cx, h * 0.97, w * 0.46, h * 0.24), palette::thrackus, line);
            FigureArt::thrackusHead(p, cx, cy + h * 0.06, headSize * 0.92, -1);
        }
        cairo_restore(cr);
        for (int i = 0; i < 8; ++i) {
            // Studs sit at 0.93r, the middle of the rim between 0.86r and r. The added pi / 8
            // starts them at 22.5 degrees, so none lands right at the top or the sides.
            double a = i * kPi / 4 + kPi / 8;
            ArtKit::stud(p, cx + std::cos(a) * r * 0.93, cy + std::sin(a) * r * 0.93, w * 0.02);
        }
    });

    s.add("gold_pile", [](Painter& p, double w, double h, const Params&) {
        p.dropShadow(w / 2, h * 0.86, w * 0.42, h * 0.08);
        coinPile(p, w / 2, h * 0.72, w * 0.15, 3);
    });

    s.add("gem_pile", [](Painter& p, double w, double h, const Params&) {
        p.dropShadow(w / 2, h * 0.86, w * 0.42, h * 0.08);
        gemPile(p, w / 2, h * 0.84, w * 0.2, 4);
    });

    s.add("shop_pack", [](Painter& p, double w, double h, const Params& params) {
        int gold = params.integer("gold");
        int gems = params.integer("gems");
        double line = ArtKit::outlineFor(w);
        p.fill(Painter::roundRect(5, 9, w - 10, h - 12, w * 0.1), palette::black.alpha(0.3));
        ArtKit::woodBoard(p, 4, 4, w - 8, h - 12, w * 0.1, true);
        ArtKit::parchment(p, w * 0.1, h * 0.08, w * 0.8, h * 0.58, w * 0.06, static_cast<uint32_t>(gold + gems));
        // Bigger packs show bigger piles.
        int worth = gold + gems * 10;
        int rows = worth >= 300000 ? 4 : worth >= 120000 ? 3 : 2;
        if (gold && gems) {
            coinPile(p, w * 0.36, h * 0.56, w * 0.075, rows);
            gemPile(p, w * 0.66, h * 0.6, w * 0.09, rows + 1);
        } else if (gold) {
            coinPile(p, w / 2, h * 0.56, w * 0.085, rows);
        } else {
            // Also reached when both amounts are 0, which shows 4 gems. At 4 rows the count is 6,
            // as many as gemPile can place.
            gemPile(p, w / 2, h * 0.62, w * 0.11, rows + 2);
        }
        // A dark strip where the game writes, in its font, what the pack credits.
        p.fill(Painter::roundRect(w * 0.08, h * 0.7, w * 0.84, h * 0.2, h * 0.05), Rgb::hex(0x2a1f15, 0.95));
        (void)line;
    });
}

} // namespace assetgen
