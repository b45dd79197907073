/*
 * Draws the pictures used in battle, such as the wall, missiles, markers, timers and the wave bar,
 * and gives each drawing to PictureStyles under its name. Each drawing works alone from the
 * Painter and the picture's size, and paints from back to front: glows and shadows, then bodies,
 * then highlights and small parts. Some pictures are made to lie on each other, as the wave bar's
 * fill does on its back and the life timer's fill on its dial, so their shares of the size have to
 * be changed together. Where a drawing moves, turns or clips the cairo context, it saves the state
 * first and restores it before going on.
 */
#include "tools/assetgen/BattleArt.h"

#include "tools/assetgen/ArtKit.h"
#include "tools/assetgen/PictureStyles.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

void BattleArt::addStyles(PictureStyles& s) {
    s.add("wall", [](Painter& p, double w, double h, const Params&) {
        cairo_t* cr = p.context();
        double line = 3;
        double top = 54; // battlements above the stone courses
        ArtKit::Scatter tint(1234);
        // Merlons.
        for (int i = 0; i < 2; ++i) {
            // The second merlon starts at 0.55 of the inner width and each is 0.42 wide. At w =
            // 112 they cover 6 to 48 and 61 to 103.
            double mx = 6 + i * (w - 12) * 0.55;
            p.shape(Painter::rect(mx, 8, (w - 12) * 0.42, top - 8), palette::stone, line, 0.12);
        }
        // The body starts 4 pixels above `top` and so overlaps the merlons' feet, leaving no gap
        // between them and the stone courses.
        p.shape(Painter::rect(6, top - 4, w - 12, h - top + 4 - 2), palette::stone, palette::stoneDark, 0, 0.06);
        // The loop below also starts stones at or beyond the wall's right edge; the clip cuts off
        // what would stick out. It must be lifted before the outline is drawn, or half of that
        // line would be lost.
        cairo_save(cr);
        cairo_rectangle(cr, 6, top - 4, w - 12, h - top);
        cairo_clip(cr);
        double course = 46;
        int row = 0;
        for (double y = top - 4; y < h; y += course, ++row) {
            double offset = row % 2 ? -(w - 12) * 0.5 : 0;
            for (double x = 6 + offset; x < w; x += (w - 12) * 0.5 + 0.01) {
                // One draw decides both the shade and the moss, so mossy stones are among the
                // darker ones: k = 0.9 mixes in 0.42 of the dark stone and adds moss.
                double k = tint.next();
                Rgb stone = palette::stone.mix(palette::stoneDark, 0.15 + 0.3 * k);
                // Courses starting in the lowest fifth of the picture are darkened a little more.
                if (y > h * 0.8) {
                    stone = stone.darker(0.12);
                }
                p.shape(Painter::roundRect(x + 2, y + 2, (w - 12) * 0.5 - 4, course - 4, 6), stone, 0, 0.16);
                if (k > 0.8) {
                    p.fill(Painter::ellipse(x + (w - 12) * 0.2, y + course - 8, 10, 4), Rgb::hex(0x5c7a3a, 0.7));
                }
            }
        }
        cairo_restore(cr);
        // Joint lines go over the finished stones at the same heights as the courses; a rectangle
        // of zero height strokes as a level line.
        for (double y = top - 4; y < h; y += course) {
            p.stroke(Painter::rect(6, y, w - 12, 0), Rgb::hex(0x3e3e3e), line * 0.8);
        }
        // The outline's lower edge lies at h + 6, outside the picture, so the wall has lines at
        // the sides and top but none along the ground.
        p.stroke(Painter::rect(6, top - 4, w - 12, h - top + 10), palette::outline, line);
        // A darker footing where the wall meets the ground.
        p.fill(Painter::rect(6, h * 0.9, w - 12, h * 0.1), palette::black.alpha(0.18));
    });

    s.add("wall_plaque", [](Painter& p, double w, double h, const Params& params) {
        // The presence of `flash` is enough, whatever its value. It replaces the plaque with the
        // glow, which keeps nearly the same outline so that it fits on top.
        if (params.has("flash")) {
            // The damage flash: a red glow over the plaque's shape (the game fades it in and out).
            p.fill(Painter::roundRect(1, 1, w - 2, h - 2, h * 0.3), Rgb::hex(0xff2a1a, 0.85));
            p.fill(Painter::roundRect(5, 5, w - 10, h - 10, h * 0.25), Rgb::hex(0xff7a50, 0.9));
            return;
        }
        double line = ArtKit::outlineFor(h);
        ArtKit::woodBoard(p, 2, 2, w - 4, h - 4, h * 0.3, true);
        // Two dark recesses on the board: a small one on the left, from 0.08w to 0.38w, and a wide
        // one on the right, from 0.42w to 0.94w.
        p.shape(Painter::roundRect(w * 0.08, h * 0.18, w * 0.3, h * 0.64, h * 0.12), Rgb::hex(0x3b2c1e), line * 0.6);
        p.fill(Painter::roundRect(w * 0.42, h * 0.22, w * 0.52, h * 0.56, h * 0.2), Rgb::hex(0x2a1f15, 0.85));
    });

    // Centred with radii of half the size, so the shadow fills the picture exactly.
    s.add("shadow", [](Painter& p, double w, double h, const Params&) { p.dropShadow(w / 2, h / 2, w / 2, h / 2, 0.55); });

    s.add("pointer", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(h);
        // An arrow pointing right: the head runs from 0.55w to the tip and the shaft is 0.4h
        // thick. The margins of 4 and 6 pixels leave room for the outline.
        p.shape(Painter::polygon({{w - 4, h / 2},
                                  {w * 0.55, 4},
                                  {w * 0.55, h * 0.3},
                                  {6, h * 0.3},
                                  {6, h * 0.7},
                                  {w * 0.55, h * 0.7},
                                  {w * 0.55, h - 4}}),
                Rgb::hex(0xffd23f), Rgb::hex(0xe08a1e), line, 0.15);
    });

    s.add("cannon_ball", [](Painter& p, double w, double h, const Params&) {
        // The radius comes from the width alone, so the picture should be at least as high as it
        // is wide or the ball is cut off.
        double r = w / 2 - 2;
        p.shape(Painter::circle(w / 2, h / 2, r), Rgb::hex(0x40404a), Rgb::hex(0x18181c), 2, 0.2);
        p.fill(Painter::circle(w * 0.38, h * 0.36, r * 0.28), palette::white.alpha(0.55));
    });

    s.add("magic_orb", [](Painter& p, double w, double h, const Params&) {
        // The glow reaches the picture's edge while the orb has a radius of only 0.28w, which
        // leaves a wide halo around it.
        p.glow(w / 2, h / 2, w / 2, palette::wizard.lighter(0.3).alpha(0.9));
        p.shape(Painter::circle(w / 2, h / 2, w * 0.28), Rgb::hex(0xb48cff), palette::wizard, 1.5, 0.2);
        p.fill(Painter::circle(w * 0.44, h * 0.42, w * 0.12), palette::white.alpha(0.9));
        p.fill(Painter::star(w * 0.78, h * 0.22, w * 0.1, w * 0.03, 4), palette::white);
    });

    s.add("fire_bolt", [](Painter& p, double w, double h, const Params&) {
        double y = h / 2;
        // Flame trail on the right, head on the left.
        for (int i = 0; i < 5; ++i) {
            p.fill(Painter::ellipse(w * (0.62 + 0.07 * i), y, w * 0.12, h * (0.32 - 0.04 * i)),
                   palette::fire.alpha(0.55 - 0.08 * i));
        }
        p.shape(Painter::roundRect(w * 0.18, y - h * 0.09, w * 0.7, h * 0.18, h * 0.09), Rgb::hex(0x6e4420), 1.5,
                0.3);
        // The head points left, with its tip 3 pixels from the edge; the third point is the notch
        // at its back, which lies over the shaft.
        p.shape(Painter::polygon({{3, y}, {w * 0.24, y - h * 0.36}, {w * 0.2, y}, {w * 0.24, y + h * 0.36}}),
                Rgb::hex(0xd8342c), Rgb::hex(0x8a1a14), 1.5, 0.2);
        // The upper feather; the next shape is its mirror image below the shaft, so the two should
        // be changed together.
        p.shape(Painter::polygon({{w * 0.8, y}, {w * 0.92, y - h * 0.4}, {w * 0.97, y - h * 0.4}, {w * 0.9, y}}),
                palette::gold, 1.2);
        p.shape(Painter::polygon({{w * 0.8, y}, {w * 0.92, y + h * 0.4}, {w * 0.97, y + h * 0.4}, {w * 0.9, y}}),
                palette::gold, 1.2);
    });

    s.add("ice_ball", [](Painter& p, double w, double h, const Params&) {
        p.glow(w / 2, h / 2, w / 2, palette::ice.alpha(0.7));
        double r = w * 0.36;
        p.shape(Painter::circle(w / 2, h / 2, r), palette::frost, Rgb::hex(0x5aa8d0), 2, 0.2);
        // Six rays, 60 degrees apart, stop at 0.8 of the radius to stay inside the ball. A capsule
        // of zero thickness serves as a plain line to stroke.
        for (int i = 0; i < 6; ++i) {
            double a = i * kPi / 3;
            p.stroke(Painter::capsule(w / 2, h / 2, w / 2 + std::cos(a) * r * 0.8, h / 2 + std::sin(a) * r * 0.8, 0),
                     palette::white.alpha(0.7), 1.2);
        }
        p.fill(Painter::circle(w * 0.42, h * 0.38, r * 0.25), palette::white.alpha(0.9));
    });

    s.add("axe", [](Painter& p, double w, double h, const Params&) {
        double line = 2;
        p.shape(Painter::capsule(w * 0.2, h * 0.85, w * 0.72, h * 0.2, w * 0.05), palette::woodDark, line, 0.3);
        // Two curves form the cutting edge and the lower side; closing the path draws the straight
        // side that lies across the handle.
        Path blade = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.55, h * 0.22);
            cairo_curve_to(c, w * 0.7, h * 0.02, w * 0.98, h * 0.12, w * 0.98, h * 0.42);
            cairo_curve_to(c, w * 0.86, h * 0.38, w * 0.74, h * 0.42, w * 0.7, h * 0.46);
            cairo_close_path(c);
        };
        p.shape(blade, palette::steel, Rgb::hex(0x7a8590), line, 0.2);
        p.stroke(Painter::capsule(w * 0.78, h * 0.12, w * 0.95, h * 0.38, 0), palette::white.alpha(0.7), 1.2);
        // The rivet comes last and sits on the handle's centre line, which passes through 0.3h at
        // 0.64w.
        p.shape(Painter::circle(w * 0.64, h * 0.3, w * 0.05), Rgb::hex(0xa0763a), 1.5);
    });

    s.add("coin", [](Painter& p, double w, double h, const Params&) { ArtKit::coin(p, w / 2, h / 2, w / 2 - 3); });

    s.add("grave", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(h);
        p.dropShadow(w / 2, h * 0.9, w * 0.45, h * 0.07);
        Path stone = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.15, h * 0.88);
            cairo_line_to(c, w * 0.15, h * 0.4);
            // The arc begins and ends exactly where the straight sides stop, 0.35w from the
            // middle, so no extra edge appears. Its radius follows the width: in a square picture
            // the top is at 0.05h, and a much wider picture would cut it off.
            cairo_arc(c, w / 2, h * 0.4, w * 0.35, kPi, 2 * kPi);
            cairo_line_to(c, w * 0.85, h * 0.88);
            cairo_close_path(c);
        };
        p.shape(stone, Rgb::hex(0x9a9aa2), Rgb::hex(0x66666e), line, 0.12);
        p.shape(Painter::rect(w * 0.46, h * 0.22, w * 0.08, h * 0.4), Rgb::hex(0x6e6e76), line * 0.4);
        p.shape(Painter::rect(w * 0.34, h * 0.32, w * 0.32, h * 0.07), Rgb::hex(0x6e6e76), line * 0.4);
        // The grass is painted last and spans 0.78h to 0.92h, so it hides the line where the stone
        // ends at 0.88h.
        for (int i = 0; i < 5; ++i) {
            double gx = w * (0.12 + 0.19 * i);
            p.shape(Painter::polygon({{gx - 6, h * 0.92}, {gx, h * 0.78}, {gx + 6, h * 0.92}}), palette::grass, 1.2);
        }
    });

    s.add("ghost", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(h);
        Path body = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.18, h * 0.88);
            cairo_line_to(c, w * 0.18, h * 0.42);
            cairo_arc(c, w / 2, h * 0.42, w * 0.32, kPi, 2 * kPi);
            cairo_line_to(c, w * 0.82, h * 0.88);
            // The hem runs from right to left in four arches, each 0.16w wide, pulled up by
            // control points at 0.8h. The ends alternate between 0.94h and 0.88h, and the fourth
            // lands on 0.18w, 0.88h, where the outline began, so closing it adds no visible edge.
            for (int i = 0; i < 4; ++i) {
                double x = w * (0.82 - 0.16 * i);
                cairo_curve_to(c, x - w * 0.04, h * 0.8, x - w * 0.12, h * 0.8, x - w * 0.16, h * (i % 2 ? 0.88 : 0.94));
            }
            cairo_close_path(c);
        };
        p.shape(body, palette::white, Rgb::hex(0xc8ccd8), line, 0.1);
        p.fill(Painter::ellipse(w * 0.4, h * 0.38, w * 0.06, h * 0.07), palette::outline);
        p.fill(Painter::ellipse(w * 0.6, h * 0.38, w * 0.06, h * 0.07), palette::outline);
        p.fill(Painter::ellipse(w * 0.5, h * 0.54, w * 0.07, h * 0.05), palette::outline);
    });

    s.add("life_key", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(w);
        p.glow(w / 2, h / 2, w / 2, Rgb::hex(0xfff1a0, 0.8));
        // The shaft and the two teeth go down first, and the heart that forms the handle then
        // covers the shaft's upper end.
        p.shape(Painter::rect(w * 0.46, h * 0.42, w * 0.1, h * 0.48), palette::gold, line * 0.7);
        p.shape(Painter::rect(w * 0.56, h * 0.72, w * 0.16, h * 0.07), palette::gold, line * 0.6);
        p.shape(Painter::rect(w * 0.56, h * 0.82, w * 0.12, h * 0.07), palette::gold, line * 0.6);
        ArtKit::heart(p, w * 0.5, h * 0.3, w * 0.46);
    });

    s.add("place_marker", [](Painter& p, double w, double h, const Params&) {
        // A hero's placement point stays on the field the whole battle, so it is a quiet ring on the
        // grass with a small chevron, not a call to action.
        double cx = w / 2, cy = h * 0.62;
        p.fill(Painter::ellipse(cx, cy, w * 0.44, h * 0.2), Rgb::hex(0xffe27a, 0.22));
        p.stroke(Painter::ellipse(cx, cy, w * 0.44, h * 0.2), Rgb::hex(0xe8b33a, 0.75), 3);
        p.stroke(Painter::ellipse(cx, cy, w * 0.28, h * 0.12), Rgb::hex(0xfff4c0, 0.5), 2);
        // The chevron points down, with its tip just above the ring's centre; the inner corner at
        // 0.1h above the centre makes it an open V and not a filled triangle.
        p.fill(Painter::polygon({{cx, cy - h * 0.02}, {cx + w * 0.1, cy - h * 0.16}, {cx + w * 0.04, cy - h * 0.16},
                                 {cx, cy - h * 0.1}, {cx - w * 0.04, cy - h * 0.16}, {cx - w * 0.1, cy - h * 0.16}}),
               Rgb::hex(0xffd23f, 0.7));
    });

    s.add("hammer", [](Painter& p, double w, double h, const Params&) {
        // Drawn at 0.86 of the picture about its lower left, so the turned head keeps inside it
        // (the game puts the picture against the screen's right edge).
        cairo_t* whole = p.context();
        cairo_save(whole);
        // Moving by 0.14h and then scaling by 0.86 keeps the lower left corner in place: a y of h
        // becomes 0.14h + 0.86h = h. In the other order the shift would be scaled too and the
        // corner would rise.
        cairo_translate(whole, 0, h * 0.14);
        cairo_scale(whole, 0.86, 0.86);
        double line = ArtKit::outlineFor(w);
        p.shape(Painter::capsule(w * 0.32, h * 0.95, w * 0.62, h * 0.3, w * 0.06), palette::wood, line, 0.3);
        p.shape(Painter::capsule(w * 0.36, h * 0.86, w * 0.44, h * 0.68, w * 0.075), Rgb::hex(0x5a3a22), line * 0.6,
                0.2);
        cairo_t* cr = p.context();
        // `cr` is the same context as `whole`, so this is a second, nested save; the two restores
        // at the end undo the head's turn first and then the scaling.
        cairo_save(cr);
        cairo_translate(cr, w * 0.64, h * 0.24);
        // Turns the head clockwise by about 25 degrees around its own centre. In a square picture
        // its right corner would reach about 1.07w, which the outer scale brings back to about
        // 0.92w.
        cairo_rotate(cr, 0.43);
        p.shape(Painter::roundRect(-w * 0.42, -h * 0.12, w * 0.84, h * 0.24, w * 0.04), palette::steel,
                Rgb::hex(0x6e7884), line, 0.15);
        p.shape(Painter::rect(-w * 0.1, -h * 0.13, w * 0.2, h * 0.26), palette::gold, line * 0.7);
        p.fill(Painter::rect(-w * 0.38, -h * 0.09, w * 0.7, h * 0.04), palette::white.alpha(0.45));
        cairo_restore(cr);
        cairo_restore(whole);
    });

    s.add("chat_box", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(h);
        Path bubble = [=](cairo_t* c) {
            double r = h * 0.18, x = 6, y = 6, bw = w - 40, bh = h - 14;
            cairo_new_sub_path(c);
            // The corners are drawn clockwise from the top right, and cairo joins each arc to the
            // next with a straight line, which gives the sides for free.
            cairo_arc(c, x + bw - r, y + r, r, -kPi / 2, 0);
            cairo_line_to(c, x + bw, y + bh * 0.55);
            // The bubble's body ends at w - 34, so the tail sticks out by 30 pixels. It leaves the
            // side at 0.55 and returns at 0.72 of the body's height, with its tip lower than both.
            cairo_line_to(c, w - 4, y + bh * 0.78); // the tail, towards the hammer
            cairo_line_to(c, x + bw, y + bh * 0.72);
            cairo_arc(c, x + bw - r, y + bh - r, r, 0, kPi / 2);
            cairo_arc(c, x + r, y + bh - r, r, kPi / 2, kPi);
            cairo_arc(c, x + r, y + r, r, kPi, 3 * kPi / 2);
            cairo_close_path(c);
        };
        p.fill(Painter::roundRect(8, 12, w - 44, h - 14, h * 0.18), palette::black.alpha(0.3));
        p.shape(bubble, Rgb::hex(0xfbf1d6), palette::parchmentDark, line, 0.05);
        p.stroke(Painter::roundRect(6 + line * 2, 6 + line * 2, w - 40 - line * 4, h - 14 - line * 4, h * 0.14),
                 palette::parchmentDark, line * 0.5);
    });

    s.add("wave_bar_back", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(h);
        p.shape(Painter::roundRect(w * 0.06, h * 0.2, w * 0.88, h * 0.6, h * 0.3), Rgb::hex(0x3a2a1e),
                Rgb::hex(0x22180f), line);
        // The groove for the fill: 0.1w to 0.9w and 0.3h to 0.7h. wave_bar_fill uses the same
        // numbers.
        p.fill(Painter::roundRect(w * 0.1, h * 0.3, w * 0.8, h * 0.4, h * 0.2), Rgb::hex(0x1a120b));
        for (double cx : {w * 0.06, w * 0.94}) {
            p.shape(Painter::circle(cx, h / 2, h * 0.42), palette::wood, line);
            ArtKit::stud(p, cx, h / 2, h * 0.16);
        }
    });

    s.add("wave_bar_fill", [](Painter& p, double w, double h, const Params&) {
        // Covers the same area as the groove in wave_bar_back, so the two line up when drawn at
        // the same size and place. The outline is zero so nothing spills over the groove's edge.
        p.shape(Painter::rect(w * 0.1, h * 0.3, w * 0.8, h * 0.4), Rgb::hex(0xe0552a), Rgb::hex(0xa8321a), 0, 0.3);
        p.fill(Painter::rect(w * 0.1, h * 0.32, w * 0.8, h * 0.1), palette::white.alpha(0.35));
    });

    s.add("wave_flag", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(h) * 0.7;
        p.shape(Painter::rect(w * 0.88, 3, w * 0.08, h - 5), palette::woodDark, line);
        // The cloth hangs on the pole at the right and flies to the left, where its free end has a
        // notch back to 0.22w.
        Path flag = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.88, h * 0.08);
            cairo_curve_to(c, w * 0.6, h * 0.02, w * 0.4, h * 0.2, w * 0.06, h * 0.12);
            cairo_line_to(c, w * 0.22, h * 0.3);
            cairo_line_to(c, w * 0.06, h * 0.5);
            cairo_curve_to(c, w * 0.4, h * 0.56, w * 0.6, h * 0.42, w * 0.88, h * 0.48);
            cairo_close_path(c);
        };
        p.shape(flag, Rgb::hex(0xc8342c), line);
        ArtKit::star(p, w * 0.5, h * 0.29, h * 0.09, palette::coin);
    });

    s.add("hero_timer", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(h);
        ArtKit::woodBoard(p, w * 0.1, h * 0.18, w * 0.88, h * 0.64, h * 0.3, true);
        p.fill(Painter::roundRect(w * 0.5, h * 0.3, w * 0.42, h * 0.4, h * 0.18), Rgb::hex(0x2a1f15, 0.85));
        // The disc is drawn over the board's left end and is taller than that end: it reaches from
        // the picture's top edge to 0.8h, while the board starts at 0.18h.
        p.shape(Painter::circle(w * 0.3, h * 0.4, h * 0.4), Rgb::hex(0x6e2a26), Rgb::hex(0x4a1a18), line, 0.1);
        p.stroke(Painter::circle(w * 0.3, h * 0.4, h * 0.36), palette::gold, line * 0.8);
    });

    s.add("life_timer", [](Painter& p, double w, double h, const Params&) {
        double cx = w / 2, cy = h / 2, r = w * 0.46;
        double line = ArtKit::outlineFor(w);
        p.shape(Painter::circle(cx, cy, r), palette::gold, Rgb::hex(0xa87a20), line, 0.08);
        // The dark face has a radius of 0.82 times 0.46w, about 0.377w. life_timer_fill uses 0.38w
        // to cover it, so a change here needs one there.
        p.fill(Painter::circle(cx, cy, r * 0.82), Rgb::hex(0x2a1f15));
        // Twelve marks, 30 degrees apart, from 0.86 to 0.96 of the radius, which keeps them on the
        // gold rim outside the dark face.
        for (int i = 0; i < 12; ++i) {
            double a = i * kPi / 6;
            p.stroke(Painter::capsule(cx + std::cos(a) * r * 0.86, cy + std::sin(a) * r * 0.86, cx + std::cos(a) * r * 0.96,
                                      cy + std::sin(a) * r * 0.96, 0),
                     palette::outline, line * 0.7);
        }
    });

    s.add("life_timer_fill", [](Painter& p, double w, double h, const Params&) {
        // No outline, so the disc stays within the dial's face and leaves the marks on the rim
        // visible.
        p.shape(Painter::circle(w / 2, h / 2, w * 0.38), Rgb::hex(0x4cc04a), Rgb::hex(0x2f8a30), 0, 0.1);
    });

    s.add("laurel", [](Painter& p, double w, double h, const Params&) {
        double cx = w / 2, cy = h / 2;
        double line = ArtKit::outlineFor(w) * 0.6;
        for (int side = -1; side <= 1; side += 2) {
            for (int i = 0; i < 5; ++i) {
                // Angles count from straight down (pi / 2), and side = 1 goes up the left, because
                // angles grow clockwise here. The leaves sit 0.45 to 1.89 radians from the bottom,
                // so the wreath stays open below and above.
                double a = kPi / 2 + side * (0.45 + i * 0.36);
                double lx = cx + std::cos(a) * w * 0.3, ly = cy + std::sin(a) * h * 0.3;
                cairo_t* cr = p.context();
                // Each leaf gets its own save and restore, so that it is placed from the picture's
                // corner and not from the leaf before it.
                cairo_save(cr);
                cairo_translate(cr, lx, ly);
                cairo_rotate(cr, a + side * 1.2);
                p.shape(Painter::ellipse(0, 0, w * 0.06, w * 0.028), palette::leaf, line, 0.2);
                cairo_restore(cr);
            }
        }
        ArtKit::heart(p, cx, cy + h * 0.02, w * 0.34);
    });
}

} // namespace assetgen
