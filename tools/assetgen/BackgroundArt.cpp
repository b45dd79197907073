/*
 * Draws full-screen scenes, popup sheets, panels, a ribbon and a footer with cairo, and hands each
 * drawing to PictureStyles under a name. A drawing function gets a Painter, the picture's width
 * and height and the entry's Params, and places its shapes mostly as shares of that size, with
 * some margins and details in fixed pixels. Later shapes cover earlier ones, so the order of the
 * calls is part of each picture: sky before hills, hills before ground, shading at the edges last.
 * Scattered details come from ArtKit::Scatter objects built with fixed numbers, and adding or
 * removing a draw shifts the ones taken after it from the same object. The helpers for trees,
 * grass tufts and framed sheets are shared by several of the pictures.
 */
#include "tools/assetgen/BackgroundArt.h"

#include "tools/assetgen/ArtKit.h"
#include "tools/assetgen/PictureStyles.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

void tree(Painter& p, double x, double ground, double size, const Rgb& leaves) {
    double line = ArtKit::outlineFor(size);
    p.shape(Painter::rect(x - size * 0.06, ground - size * 0.5, size * 0.12, size * 0.5), palette::woodDark, line * 0.7);
    p.shape(Painter::circle(x, ground - size * 0.7, size * 0.34), leaves, line * 0.8, 0.15);
    p.shape(Painter::circle(x - size * 0.22, ground - size * 0.5, size * 0.22), leaves, line * 0.8, 0.15);
    p.shape(Painter::circle(x + size * 0.24, ground - size * 0.52, size * 0.24), leaves, line * 0.8, 0.15);
}

// Three blades with their feet at `y` and tips at 1.0, 1.2 and 0.9 times `size` above it; the dips
// between them stop at 0.2 so the blades stay joined at the bottom.
void tuft(Painter& p, double x, double y, double size, const Rgb& color) {
    // The path captures its numbers by value, so it does not depend on this function's variables
    // when it is run.
    Path blades = [=](cairo_t* c) {
        cairo_move_to(c, x - size * 0.5, y);
        cairo_line_to(c, x - size * 0.3, y - size);
        cairo_line_to(c, x - size * 0.1, y - size * 0.2);
        cairo_line_to(c, x + size * 0.05, y - size * 1.2);
        cairo_line_to(c, x + size * 0.2, y - size * 0.2);
        cairo_line_to(c, x + size * 0.45, y - size * 0.9);
        cairo_line_to(c, x + size * 0.5, y);
        cairo_close_path(c);
    };
    p.fill(blades, color);
}

// A parchment sheet in a wooden frame `frameShare` of its smaller side thick.
void sheetWithFrame(Painter& p, double w, double h, uint32_t seed, double frameShare = 0.06) {
    double frame = std::min(w, h) * frameShare;
    // The shadow lies 6 pixels lower than the board. It ends at h - 2 while the board ends at h -
    // 6, so a strip of 4 pixels shows below.
    p.fill(Painter::roundRect(4, 10, w - 8, h - 12, frame * 1.4), palette::black.alpha(0.35));
    ArtKit::woodBoard(p, 4, 4, w - 8, h - 10, frame * 1.4, true);
    // The parchment is inset by the frame's thickness on all four sides of the board. On a 1000 by
    // 600 sheet with a share of 0.06 the frame is 36, and the parchment starts at 40, 40 and
    // measures 920 by 518.
    ArtKit::parchment(p, 4 + frame, 4 + frame, w - 8 - 2 * frame, h - 10 - 2 * frame, frame * 0.6, seed);
    // The corner studs sit on the middle line of the frame. The bottom offset is 6 and not 4
    // because the board ends 6 pixels above the picture's lower edge.
    for (double x : {4 + frame * 0.5, w - 4 - frame * 0.5}) {
        for (double y : {4 + frame * 0.5, h - 6 - frame * 0.5}) {
            ArtKit::stud(p, x, y, frame * 0.28);
        }
    }
}

} // namespace

void BackgroundArt::addStyles(PictureStyles& s) {
    s.add("battle_field", [](Painter& p, double w, double h, const Params&) {
        cairo_t* cr = p.context();
        // The game puts the five lanes between 0.15h and 0.85h of the screen and the wall at 0.15w.
        double laneTop = h * 0.15, laneBottom = h * 0.85, lane = (laneBottom - laneTop) / 5;
        // Sky and far hills above the lanes.
        p.gradient(Painter::rect(0, 0, w, laneTop), Rgb::hex(0x8cc8e8), Rgb::hex(0xcfe8c0));
        // The hills are whole ellipses centred just below laneTop; the lanes painted later cover
        // their lower parts and leave the tops as a skyline.
        p.fill(Painter::ellipse(w * 0.3, laneTop + h * 0.02, w * 0.35, h * 0.08), Rgb::hex(0x7aa65a));
        p.fill(Painter::ellipse(w * 0.78, laneTop + h * 0.03, w * 0.4, h * 0.1), Rgb::hex(0x6a9a4e));
        ArtKit::Scatter far(77);
        // The trees stand 0.01h below laneTop, so the first lane hides their feet and they seem to
        // grow behind it. A size draw of 0.5 gives a tree of 0.065h.
        for (int i = 0; i < 14; ++i) {
            double x = w * (0.2 + 0.8 * far.next());
            tree(p, x, laneTop + h * 0.01, h * (0.05 + 0.03 * far.next()), Rgb::hex(0x4e7f35));
        }
        // Lanes: alternating bands of the two greens with a faint lighter divider.
        for (int i = 0; i < 5; ++i) {
            // A lane is 0.14h high: at h = 1000 the lanes start at 150, 290, 430, 570 and 710.
            double y = laneTop + i * lane;
            // The extra pixel of height overlaps the next band, so no seam shows where a lane edge
            // falls on a fraction of a pixel. The last band's extra pixel is covered by the bottom
            // strip.
            p.fill(Painter::rect(0, y, w, lane + 1), i % 2 ? palette::grassDark.mix(palette::grass, 0.35) : palette::grass);
        }
        // Six lines for five lanes, since both outer edges get one too. Each is centred on its
        // edge, 2 pixels to either side.
        for (int i = 0; i <= 5; ++i) {
            p.fill(Painter::rect(0, laneTop + i * lane - 2, w, 4), Rgb::hex(0xa8d880, 0.5));
        }
        // This scatter also places the stones on the packed earth further down, so a change in the
        // number of draws here moves those stones as well.
        ArtKit::Scatter field(4242);
        for (int i = 0; i < 260; ++i) {
            double x = w * field.next(), y = laneTop + (laneBottom - laneTop) * field.next();
            // The draw for the kind is taken on every pass, whatever gets drawn, so a new
            // threshold changes kinds without moving any positions.
            double k = field.next();
            if (k < 0.75) {
                tuft(p, x, y, h * 0.012, palette::grassDark.darker(0.1).alpha(0.8));
            } else if (k < 0.9) {
                // Values from 0.75 up to 0.9 give a pebble; above that come flowers, yellow for
                // 0.92 and white for 0.97, for example.
                p.shape(Painter::ellipse(x, y, h * 0.008, h * 0.005), Rgb::hex(0xa0a098), 1);
            } else {
                p.fill(Painter::circle(x, y, h * 0.004), k < 0.95 ? Rgb::hex(0xffe25a) : Rgb::hex(0xffffff));
            }
        }
        // The archer's side of the wall: packed earth with stones.
        p.fill(Painter::rect(0, laneTop, w * 0.15, laneBottom - laneTop), Rgb::hex(0x9a7a4e));
        for (int i = 0; i < 40; ++i) {
            double x = w * 0.15 * field.next(), y = laneTop + (laneBottom - laneTop) * field.next();
            p.shape(Painter::ellipse(x, y, h * 0.012, h * 0.008), Rgb::hex(0x8a8478), 1.2);
        }
        // The darker strip at the bottom, behind the footer.
        p.gradient(Painter::rect(0, laneBottom, w, h - laneBottom), Rgb::hex(0x3e6a2a), Rgb::hex(0x2a3e1e));
        // A soft dark line, 4 pixels high, along the top of the strip marks the edge between the
        // field and the footer's ground.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_rectangle(cr, 0, laneBottom, w, 4);
        cairo_fill(cr);
    });

    s.add("home_castle", [](Painter& p, double w, double h, const Params&) {
        // Dusk: violet sky to orange at the horizon.
        p.gradient(Painter::rect(0, 0, w, h * 0.75), Rgb::hex(0x3a2a6a), Rgb::hex(0xf2945a));
        p.glow(w * 0.79, h * 0.62, h * 0.35, Rgb::hex(0xffd27a, 0.8));
        ArtKit::Scatter stars(99);
        for (int i = 0; i < 50; ++i) {
            p.fill(Painter::circle(w * stars.next(), h * 0.35 * stars.next(), 1.5 + stars.next() * 1.5),
                   palette::white.alpha(0.8));
        }
        // Far hills, then the castle on its hill. The castle keeps to the right (0.64 to 0.94 of the
        // width): the game's title and signposts stand left of it, at every screen shape (a 4:3
        // screen shows 0.05 to 0.95 of the width).
        p.fill(Painter::ellipse(w * 0.2, h * 0.82, w * 0.5, h * 0.22), Rgb::hex(0x4a3a5a));
        p.fill(Painter::ellipse(w * 0.9, h * 0.84, w * 0.45, h * 0.24), Rgb::hex(0x4a3a5a));
        // The castle hill peaks at 0.60h, a little above the castle's base line at 0.64h. At that
        // line it reaches about 0.17w to each side of its centre, just enough to carry the side
        // towers, whose walls end at 0.15w.
        p.shape(Painter::ellipse(w * 0.79, h * 0.86, w * 0.32, h * 0.26), Rgb::hex(0x3a5a3a), 4, 0.1);
        double base = h * 0.64, cx = w * 0.79;
        Rgb wall = Rgb::hex(0x6a6478);
        // `x` is the tower's centre line and its foot is at `base`. Capturing by reference is fine
        // here because the lambda is called only inside this drawing; the road path below copies
        // its values instead.
        auto tower = [&](double x, double width, double height) {
            p.shape(Painter::rect(x - width / 2, base - height, width, height), wall, 4, 0.12);
            for (int m = 0; m < 3; ++m) {
                // Merlons and gaps are each a fifth of the tower's width. For a width of 100 the
                // merlons cover 0 to 20, 40 to 60 and 80 to 100, so both outer ones end flush with
                // the walls.
                double mx = x - width / 2 + m * width / 2.5;
                p.shape(Painter::rect(mx, base - height - h * 0.025, width / 5, h * 0.025), wall, 3, 0.1);
            }
            // The roof overhangs the tower by a tenth of its width on each side and starts
            // slightly below the merlons' tops, so it seems to rise from behind their edge line.
            p.shape(Painter::polygon({{x - width * 0.6, base - height - h * 0.02}, {x, base - height - h * 0.14},
                                      {x + width * 0.6, base - height - h * 0.02}}),
                    Rgb::hex(0x8a2a3a), 4, 0.15);
            p.fill(Painter::roundRect(x - width * 0.12, base - height * 0.7, width * 0.24, height * 0.16, width * 0.1),
                   Rgb::hex(0xffd27a));
        };
        // The wall between the towers runs from the centre of one side tower to the centre of the
        // other; the towers are drawn after it and hide its ends.
        p.shape(Painter::rect(cx - w * 0.12, base - h * 0.16, w * 0.24, h * 0.16), wall, 4, 0.1);
        p.fill(Painter::roundRect(cx - w * 0.03, base - h * 0.1, w * 0.06, h * 0.1, w * 0.03), Rgb::hex(0x2a1a12));
        tower(cx - w * 0.12, w * 0.06, h * 0.28);
        tower(cx + w * 0.12, w * 0.06, h * 0.26);
        tower(cx, w * 0.08, h * 0.38);
        // A winding road down the hill and the near meadow.
        p.fill(Painter::rect(0, h * 0.8, w, h * 0.2), Rgb::hex(0x2f4a2a));
        // Down the left edge, across the bottom and back up the right edge. The road is 0.04w wide
        // at the castle and 0.16w at the bottom of the picture, which makes it seem to come
        // nearer.
        Path road = [=](cairo_t* c) {
            cairo_move_to(c, cx - w * 0.02, base);
            cairo_curve_to(c, cx - w * 0.2, h * 0.75, cx + w * 0.1, h * 0.85, cx - w * 0.1, h);
            cairo_line_to(c, cx + w * 0.06, h);
            cairo_curve_to(c, cx + w * 0.2, h * 0.85, cx - w * 0.1, h * 0.75, cx + w * 0.02, base);
            cairo_close_path(c);
        };
        p.fill(road, Rgb::hex(0x9a7a5a));
        ArtKit::Scatter grass(31);
        for (int i = 0; i < 90; ++i) {
            tuft(p, w * grass.next(), h * (0.82 + 0.18 * grass.next()), h * 0.02, Rgb::hex(0x3f6a35));
        }
        // The trees stand from 0.04w to 0.39w, clear of the castle, and alternate between 0.86h
        // and 0.88h so they do not form a straight row.
        for (int i = 0; i < 6; ++i) {
            tree(p, w * (0.04 + 0.07 * i), h * (0.86 + 0.02 * (i % 2)), h * 0.16, Rgb::hex(0x2a4a2a));
        }
    });

    s.add("map_parchment", [](Painter& p, double w, double h, const Params&) {
        ArtKit::parchment(p, 0, 0, w, h, 0, 555);
        ArtKit::Scatter scatter(808);
        Rgb ink = Rgb::hex(0x7a5a30);
        // Mountains along the top, a river, trees and a dashed path under the day shields.
        for (int i = 0; i < 9; ++i) {
            // Nine mountains, 0.11w apart, from 0.05w to 0.93w. With both draws at 0.5 a mountain
            // is centred at 0.205h with a size of 0.105h.
            double x = w * (0.05 + 0.11 * i), y = h * (0.18 + 0.05 * scatter.next());
            double size = h * (0.08 + 0.05 * scatter.next());
            p.shape(Painter::polygon({{x - size, y + size * 0.5}, {x, y - size * 0.6}, {x + size, y + size * 0.5}}),
                    Rgb::hex(0xc8a878), 3, 0.25);
            // The snow cap shares the peak's tip. At its lower edge the mountain is about 0.36
            // times `size` wide on each side and the cap 0.3, so the cap stays inside the slopes.
            p.fill(Painter::polygon({{x - size * 0.3, y - size * 0.2}, {x, y - size * 0.6}, {x + size * 0.3, y - size * 0.2}}),
                   palette::white.alpha(0.7));
        }
        // An open curve from the top edge to the bottom edge, meant for stroking; closing it would
        // add a straight bank back to the start.
        Path river = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.95, h * 0.0);
            cairo_curve_to(c, w * 0.8, h * 0.3, w * 0.98, h * 0.5, w * 0.85, h);
        };
        p.stroke(river, Rgb::hex(0x6aa0c0, 0.7), h * 0.03);
        for (int i = 0; i < 16; ++i) {
            double x = w * scatter.next(), y = h * (0.45 + 0.5 * scatter.next());
            if (y > h * 0.22 && y < h * 0.42) {
                continue;
            }
            tree(p, x, y, h * 0.05, Rgb::hex(0x7a9a5a));
        }
        Path road = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.05, h * 0.72);
            cairo_curve_to(c, w * 0.3, h * 0.6, w * 0.55, h * 0.8, w * 0.95, h * 0.66);
        };
        double dashes[] = {h * 0.025, h * 0.02};
        cairo_t* cr = p.context();
        // The dash pattern is set on the cairo context that the Painter draws with, so it affects
        // the strokes that follow. At h = 1000 it is 25 pixels of line and 20 of gap.
        cairo_set_dash(cr, dashes, 2, 0);
        p.stroke(road, ink.alpha(0.7), h * 0.008);
        // Back to solid lines; without this the ring of the compass rose would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        // A compass rose in the lower left.
        double cx = w * 0.08, cy = h * 0.88, r = h * 0.07;
        p.stroke(Painter::circle(cx, cy, r), ink, 3);
        p.fill(Painter::star(cx, cy, r, r * 0.25, 4), ink.alpha(0.85));
        // Burnt, darker edges.
        cairo_pattern_t* edge = cairo_pattern_create_radial(w / 2, h / 2, h * 0.4, w / 2, h / 2, w * 0.62);
        cairo_pattern_add_color_stop_rgba(edge, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(edge, 1, 0.3, 0.18, 0.05, 0.6);
        cairo_set_source(cr, edge);
        // Paints over the whole picture, so anything added after it would stay unshaded.
        cairo_paint(cr);
        // Gives up our own reference; the context holds another one for as long as the pattern is
        // its source.
        cairo_pattern_destroy(edge);
    });

    s.add("war_tent", [](Painter& p, double w, double h, const Params&) {
        cairo_t* cr = p.context();
        // Striped canvas walls, a wooden pole in the middle, a rug on the floor.
        int stripes = 14;
        for (int i = 0; i < stripes; ++i) {
            // Each stripe is a pixel wider than its share, so rounding leaves no gap to the next
            // one. At w = 1400 the stripes start 100 apart and are 101 wide.
            p.fill(Painter::rect(w * i / stripes, 0, w / stripes + 1, h * 0.8),
                   i % 2 ? Rgb::hex(0xb8423a) : Rgb::hex(0xe8d8b0));
        }
        // The roof's lower edge hangs at 0.12h at the sides and sags to 0.18h in the middle.
        Path roof = [=](cairo_t* c) {
            cairo_move_to(c, 0, 0);
            cairo_line_to(c, w, 0);
            cairo_line_to(c, w, h * 0.12);
            cairo_curve_to(c, w * 0.7, h * 0.2, w * 0.3, h * 0.2, 0, h * 0.12);
            cairo_close_path(c);
        };
        p.fill(roof, Rgb::hex(0x8a2a24));
        // The floor starts at 0.78h, above the canvas's end at 0.8h, so the two overlap and no
        // bare line is left between them.
        p.gradient(Painter::rect(0, h * 0.78, w, h * 0.22), Rgb::hex(0x8a6a40), Rgb::hex(0x5a4028));
        p.shape(Painter::roundRect(w * 0.2, h * 0.82, w * 0.6, h * 0.14, h * 0.03), Rgb::hex(0x7a2a3a), 4, 0.1);
        p.stroke(Painter::roundRect(w * 0.22, h * 0.84, w * 0.56, h * 0.1, h * 0.02), palette::gold, 3);
        // The poles stand near both side edges and end at 0.82h, a little inside the floor, so
        // they appear to stand on it.
        for (double x : {w * 0.03, w * 0.97}) {
            p.shape(Painter::rect(x - w * 0.012, 0, w * 0.024, h * 0.82), palette::woodDark, 4, 0.2);
        }
        // Lantern light in the middle, shadows in the corners.
        p.glow(w / 2, h * 0.35, w * 0.5, Rgb::hex(0xffe0a0, 0.35));
        // The shading lies over everything, lantern glow included: clear within 0.3h of the
        // centre, growing to 0.55 black at 0.65w.
        cairo_pattern_t* corners = cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, w * 0.65);
        cairo_pattern_add_color_stop_rgba(corners, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(corners, 1, 0, 0, 0, 0.55);
        cairo_set_source(cr, corners);
        cairo_paint(cr);
        cairo_pattern_destroy(corners);
    });

    s.add("results_hall", [](Painter& p, double w, double h, const Params&) {
        cairo_t* cr = p.context();
        // A stone hall: rows of blocks, two banners and torches.
        p.fill(Painter::rect(0, 0, w, h), Rgb::hex(0x5a5560));
        ArtKit::Scatter tint(321);
        double bh = h / 12;
        for (int r = 0; r < 12; ++r) {
            // Odd rows start one block height further left, which is half a block's width, so the
            // joints are staggered. At h = 720 a row is 60 high and a block 120 wide.
            for (double x = (r % 2) * -bh; x < w; x += bh * 2) {
                // One draw per block. A wider picture has more blocks in a row and so gets a
                // different pattern of tints, not the same one extended.
                Rgb block = Rgb::hex(0x6a6470).mix(Rgb::hex(0x4a4550), tint.next() * 0.6);
                // The inset of 2 pixels on every side leaves joints 4 pixels wide through which
                // the base colour shows.
                p.fill(Painter::roundRect(x + 2, r * bh + 2, bh * 2 - 4, bh - 4, 4), block);
            }
        }
        for (double x : {w * 0.18, w * 0.82}) {
            // The banner hangs from the top edge and ends in a swallowtail: the points reach 0.62h
            // and the notch between them 0.54h.
            Path banner = Painter::polygon({{x - w * 0.07, 0}, {x + w * 0.07, 0}, {x + w * 0.07, h * 0.62},
                                            {x, h * 0.54}, {x - w * 0.07, h * 0.62}});
            p.shape(banner, Rgb::hex(0x9a2a2a), 4, 0.1);
            ArtKit::star(p, x, h * 0.26, w * 0.035, palette::coin);
        }
        // Glow, handle, outer flame, inner flame, from back to front. The torches keep clear of
        // the banners, which cover 0.07w to each side of 0.18w and 0.82w. Flame sizes are in
        // pixels and do not grow with the picture.
        for (double x : {w * 0.05, w * 0.95, w * 0.35, w * 0.65}) {
            p.glow(x, h * 0.3, h * 0.18, Rgb::hex(0xffb04a, 0.55));
            p.shape(Painter::rect(x - 6, h * 0.3, 12, h * 0.12), palette::woodDark, 3);
            p.fill(Painter::ellipse(x, h * 0.29, 12, 20), palette::fire);
            p.fill(Painter::ellipse(x, h * 0.3, 6, 10), Rgb::hex(0xffe27a));
        }
        p.gradient(Painter::rect(0, h * 0.85, w, h * 0.15), Rgb::hex(0x3a3540), Rgb::hex(0x24202a));
        cairo_pattern_t* corners = cairo_pattern_create_radial(w / 2, h / 2, h * 0.25, w / 2, h / 2, w * 0.65);
        cairo_pattern_add_color_stop_rgba(corners, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(corners, 1, 0, 0, 0, 0.6);
        cairo_set_source(cr, corners);
        cairo_paint(cr);
        cairo_pattern_destroy(corners);
    });

    s.add("picture_frame", [](Painter& p, double w, double h, const Params&) {
        ArtKit::woodBoard(p, 0, 0, w, h, 0, true);
        // The border takes 7 % of the shorter side, so it is equally thick on all sides whatever
        // the shape.
        double m = std::min(w, h) * 0.07;
        p.gradient(Painter::rect(m, m, w - 2 * m, h - 2 * m), Rgb::hex(0xe8f0d8), Rgb::hex(0xb8c89a));
        p.stroke(Painter::rect(m, m, w - 2 * m, h - 2 * m), palette::outline, 3);
    });

    s.add("text_frame", [](Painter& p, double w, double h, const Params&) {
        // This darker ground stays visible as a 6 pixel border around the parchment.
        p.fill(Painter::rect(0, 0, w, h), palette::parchmentDark.darker(0.2));
        ArtKit::parchment(p, 6, 6, w - 12, h - 12, 0, 61);
    });

    // The buy popup stretches this sheet to 0.9 of the screen and puts its last offer row 0.06 of
    // its height from the bottom: the frame stays thinner than that.
    s.add("parchment_popup", [](Painter& p, double w, double h, const Params&) { sheetWithFrame(p, w, h, 4711, 0.04); });

    s.add("task_board", [](Painter& p, double w, double h, const Params&) {
        // A thinner frame than the popups': the rows' bars and Claim buttons reach to 0.97 of the
        // width.
        constexpr double kFrameShare = 0.045;
        sheetWithFrame(p, w, h, 5150, kFrameShare);
        // The parchment's left edge as sheetWithFrame places it, so it must use the same share.
        // For a 1000 by 700 board this is 4 + 31.5 = 35.5, and the rows run from 39.5 to 960.5.
        double inner = 4 + std::min(w, h) * kFrameShare;
        // Three row bands where the tasks are listed (centred at 0.32, 0.56 and 0.80 of the height
        // from the top), dark enough under the white task texts (4.5:1 and more).
        for (int i = 0; i < 3; ++i) {
            double y = h * (0.22 + 0.24 * i);
            p.fill(Painter::roundRect(inner + 4, y, w - 2 * inner - 8, h * 0.2, 12), Rgb::hex(0x3a2410, 0.86));
        }
        // The title's plate, behind "DAILY TASK" at 0.11 of the height from the top: dark, so the
        // green title reads on it.
        p.fill(Painter::roundRect(inner + 4, h * 0.045, w * 0.5, h * 0.13, 12), Rgb::hex(0x1e2a14, 0.88));
    });

    s.add("item_panel", [](Painter& p, double w, double h, const Params& params) {
        double line = ArtKit::outlineFor(w);
        p.fill(Painter::roundRect(4, 10, w - 8, h - 12, w * 0.06), palette::black.alpha(0.35));
        ArtKit::woodBoard(p, 4, 4, w - 8, h - 10, w * 0.06, true);
        // The game shows the item list over the lower 70 % of the panel; the plaque with the
        // group's sign heads it.
        ArtKit::parchment(p, w * 0.06, h * 0.27, w * 0.88, h * 0.69, w * 0.03, 1900);
        // The plaque covers 0.045h to 0.225h and so ends above the parchment, which starts at
        // 0.27h.
        double cy = h * 0.135, r = h * 0.1;
        p.shape(Painter::roundRect(w * 0.22, cy - r * 0.9, w * 0.56, r * 1.8, r * 0.5), Rgb::hex(0x6e2a26), line);
        p.stroke(Painter::roundRect(w * 0.22 + line, cy - r * 0.9 + line, w * 0.56 - 2 * line, r * 1.8 - 2 * line, r * 0.4),
                 palette::gold, line * 0.7);
        std::string symbol = params.text("symbol");
        double cx = w / 2;
        if (symbol == "helmet") {
            Path helm = [=](cairo_t* c) {
                // Starts a fresh sub-path, so that cairo does not join the arc to an earlier
                // current point with a line.
                cairo_new_sub_path(c);
                // With y growing downwards, the half turn from pi to 2 pi passes over the top and
                // forms the dome.
                cairo_arc(c, cx, cy + r * 0.2, r * 0.7, kPi, 2 * kPi);
                cairo_line_to(c, cx + r * 0.7, cy + r * 0.55);
                cairo_line_to(c, cx - r * 0.7, cy + r * 0.55);
                cairo_close_path(c);
            };
            // The plume is drawn before the helmet, which then covers its lower part.
            p.shape(Painter::ellipse(cx, cy - r * 0.55, r * 0.5, r * 0.18), Rgb::hex(0xd8342c), line * 0.7);
            p.shape(helm, palette::steel, line);
            p.shape(Painter::rect(cx - r * 0.08, cy, r * 0.16, r * 0.5), palette::steel, line * 0.7);
        } else if (symbol == "shield") {
            Path shield = [=](cairo_t* c) {
                cairo_move_to(c, cx - r * 0.65, cy - r * 0.65);
                cairo_line_to(c, cx + r * 0.65, cy - r * 0.65);
                cairo_curve_to(c, cx + r * 0.65, cy + r * 0.2, cx + r * 0.3, cy + r * 0.55, cx, cy + r * 0.75);
                cairo_curve_to(c, cx - r * 0.3, cy + r * 0.55, cx - r * 0.65, cy + r * 0.2, cx - r * 0.65, cy - r * 0.65);
                cairo_close_path(c);
            };
            p.shape(shield, palette::footman, line);
            // A rectangle of zero width strokes as a single upright line; the next line does the
            // same with zero height.
            p.stroke(Painter::rect(cx, cy - r * 0.6, 0, r * 1.3), palette::gold, line);
            p.stroke(Painter::rect(cx - r * 0.6, cy - r * 0.15, r * 1.2, 0), palette::gold, line);
        } else {
            // Any symbol other than the two above ends up here and gets two crossed spears, turned
            // 0.5 radians (about 29 degrees) either way.
            for (int i = 0; i < 2; ++i) {
                double sg = i ? 1 : -1;
                cairo_t* cr = p.context();
                // Saved and restored for each spear, otherwise the second would be moved and
                // turned on top of the first one's position.
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, sg * 0.5);
                ArtKit::spear(p, -w * 0.24, w * 0.24, 0, r * 0.55, "normal", 2);
                cairo_restore(cr);
            }
        }
    });

    s.add("life_saver_panel", [](Painter& p, double w, double h, const Params&) {
        sheetWithFrame(p, w, h, 1701);
        // Repeats sheetWithFrame's default share of 0.06; if that default changes, this has to
        // follow or the red band no longer fits the frame.
        double frame = std::min(w, h) * 0.06;
        // A deep red band along the top, under the title's white letters, and a soft heart glow
        // where the timer sits.
        p.fill(Painter::roundRect(frame * 1.5, frame * 1.3, w - frame * 3, h * 0.1, 8), Rgb::hex(0x9a2620));
        p.glow(w * 0.21, h * 0.5, h * 0.32, Rgb::hex(0xff9a8a, 0.45));
    });

    s.add("rate_us_panel", [](Painter& p, double w, double h, const Params&) {
        // The game writes its question in the upper third and puts the two answers with their
        // captions in the lower third; the stars and the heart keep to the band between.
        sheetWithFrame(p, w, h, 2024);
        for (int i = 0; i < 5; ++i) {
            // The angles run from 1.2 pi to 1.8 pi, the upper part of an ellipse. The first star
            // lands at about 0.29w, 0.5h, and the middle, larger one at 0.5w, 0.43h.
            double a = kPi * (1.2 + 0.15 * i);
            double x = w / 2 + std::cos(a) * w * 0.26, y = h * 0.6 + std::sin(a) * h * 0.17;
            ArtKit::star(p, x, y, h * (i == 2 ? 0.075 : 0.06), palette::coin);
        }
        ArtKit::heart(p, w / 2, h * 0.55, h * 0.11);
    });

    s.add("theme_ribbon", [](Painter& p, double w, double h, const Params& params) {
        // Values out of range are pulled to the nearest theme: 0 becomes 1 and 7 becomes 3.
        int theme = std::clamp(params.integer("theme", 1), 1, 3);
        Rgb color = theme == 1 ? Rgb::hex(0x3f8a3a) : theme == 2 ? Rgb::hex(0x3a8ac0) : Rgb::hex(0xb8422a);
        double line = ArtKit::outlineFor(h);
        // The two tails come first, because the band covers their inner ends. `side` mirrors the
        // notch, which cuts 0.05w inwards from each outer edge.
        for (int side = -1; side <= 1; side += 2) {
            double x = side < 0 ? w * 0.02 : w * 0.98, in = side < 0 ? w * 0.16 : w * 0.84;
            p.shape(Painter::polygon({{x, h * 0.3}, {in, h * 0.3}, {in, h * 0.85}, {x, h * 0.85},
                                      {x - side * w * 0.05, h * 0.575}}),
                    color.darker(0.35), line);
        }
        Path band = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.1, h * 0.18);
            cairo_curve_to(c, w * 0.35, h * 0.06, w * 0.65, h * 0.06, w * 0.9, h * 0.18);
            cairo_line_to(c, w * 0.9, h * 0.74);
            cairo_curve_to(c, w * 0.65, h * 0.62, w * 0.35, h * 0.62, w * 0.1, h * 0.74);
            cairo_close_path(c);
        };
        p.shape(band, color, line, 0.1);
        // One star per theme: the first, second and third battle.
        for (int i = 0; i < theme; ++i) {
            // Keeps the row of stars centred: theme 3 gives offsets of -0.5h, 0 and 0.5h, theme 2
            // gives -0.25h and 0.25h. Dividing by 2.0 matters, as whole-number division would lose
            // the half step for theme 2.
            ArtKit::star(p, w / 2 + (i - (theme - 1) / 2.0) * h * 0.5, h * 0.42, h * 0.17, palette::coin);
        }
    });

    s.add("footer", [](Painter& p, double w, double h, const Params&) {
        // The board runs 10 pixels past the left, right and bottom edges, so its ends fall outside
        // the picture.
        ArtKit::woodBoard(p, -10, 0, w + 20, h + 10, 0, false);
        p.fill(Painter::rect(0, 0, w, 5), palette::gold.alpha(0.8));
        p.fill(Painter::rect(0, 5, w, 3), palette::outline.alpha(0.6));
        // The stud spacing is fixed in pixels, so a wider footer gets more studs; one of 480 has
        // them at 40, 200 and 360.
        for (double x = 40; x < w; x += 160) {
            ArtKit::stud(p, x, h * 0.55, 4);
        }
    });
}

} // namespace assetgen
