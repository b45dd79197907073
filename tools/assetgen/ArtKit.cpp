/*
 * Draws each motif as a stack of layers, so the order of calls in a method decides what covers
 * what. Paths come from Painter or from lambdas that add to a cairo path, and Painter colours
 * them. Measures are mostly fractions of the size passed in, so a motif scales with its caller's
 * units. Nothing is kept between calls: scattered details come from a Scatter seeded from the
 * arguments, so equal arguments scatter them equally.
 */
#include "tools/assetgen/ArtKit.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Shifts and exclusive ors never turn a nonzero state into zero, but zero would stay zero, which
// is why the constructor swaps a zero seed for 7. Dividing 1..4294967295 by 2^32 keeps the result
// strictly between 0 and 1. Adding or reordering calls changes the details drawn after them.
double ArtKit::Scatter::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state / 4294967296.0;
}

void ArtKit::woodBoard(Painter& p, double x, double y, double w, double h, double radius, bool goldRim,
                       const Rgb& face, const Rgb& seams) {
    cairo_t* cr = p.context();
    double line = outlineFor(std::min(w, h));
    Path outer = Painter::roundRect(x, y, w, h, radius);
    p.shape(outer, face, 0);
    // Plank seams and grain, clipped to the board.
    cairo_save(cr);
    // The board's path is added to the current one, so that is emptied first. A clip can only
    // shrink, hence the save and restore around it: left in place, it would cut off the outer half
    // of the outline.
    cairo_new_path(cr);
    outer(cr);
    cairo_clip(cr);
    // Aims at planks of 18 units or a quarter of the height, whichever is larger: h = 60 gives 3,
    // h = 100 gives 100 / 25 = 4, and h = 10 gives 0, raised to 1.
    int planks = std::max(1, static_cast<int>(h / std::max(18.0, h / 4)));
    for (int i = 1; i < planks; ++i) {
        double py = y + h * i / planks;
        p.stroke(Painter::rect(x, py, w, 0), seams, line * 0.6);
    }
    Scatter grain(static_cast<uint32_t>(w * 7 + h * 13));
    for (int i = 0; i < planks * 3; ++i) {
        double gy = y + h * (grain.next() * 0.9 + 0.05);
        // A streak starts in the left 70% and is 10% to 30% of the width long, so it ends inside
        // the board.
        double gx = x + w * grain.next() * 0.7;
        p.stroke(Painter::rect(gx, gy, w * (0.1 + 0.2 * grain.next()), 0), seams.alpha(0.35),
                 line * 0.3);
    }
    cairo_restore(cr);
    if (goldRim) {
        // The rim covers 0.75 to 1.65 lines in from the edge and the outline's inner half 0.5,
        // which leaves a sliver of wood between them. The radius shrinks by the same inset, but
        // not below 0.
        double inset = line * 1.2;
        p.stroke(Painter::roundRect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, std::max(0.0, radius - inset)),
                 palette::gold, line * 0.9);
    }
    p.stroke(outer, palette::outline, line);
}

void ArtKit::parchment(Painter& p, double x, double y, double w, double h, double radius, uint32_t seed) {
    cairo_t* cr = p.context();
    Path sheet = Painter::roundRect(x, y, w, h, radius);
    p.fill(sheet, palette::parchment);
    cairo_save(cr);
    cairo_new_path(cr);
    sheet(cr);
    cairo_clip(cr);
    // Darker towards the edges.
    double cx = x + w / 2, cy = y + h / 2;
    // Clear up to 0.3 of the shorter side, then darker out to 0.55 of the diagonal. Corners lie at
    // 0.5 of it, so they stay just under the full 0.45 opacity.
    cairo_pattern_t* vignette = cairo_pattern_create_radial(cx, cy, std::min(w, h) * 0.3, cx, cy,
                                                            std::hypot(w, h) * 0.55);
    cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(vignette, 1, 0.45, 0.3, 0.1, 0.45);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    // cairo_set_source holds its own reference, so this gives back only the one from the create
    // call.
    cairo_pattern_destroy(vignette);
    Scatter blots(seed);
    int count = static_cast<int>(w * h / 3000) + 8;
    for (int i = 0; i < count; ++i) {
        double bx = x + w * blots.next(), by = y + h * blots.next();
        double r = std::min(w, h) * (0.02 + 0.06 * blots.next());
        p.fill(Painter::ellipse(bx, by, r * 1.6, r), palette::parchmentDark.alpha(0.18));
    }
    cairo_restore(cr);
    p.stroke(sheet, palette::parchmentDark.darker(0.35), outlineFor(std::min(w, h)) * 0.7);
}

void ArtKit::stud(Painter& p, double cx, double cy, double r) {
    p.shape(Painter::circle(cx, cy, r), palette::gold, palette::gold.darker(0.4), std::max(1.0, r * 0.35), 0.25);
    p.fill(Painter::circle(cx - r * 0.3, cy - r * 0.3, r * 0.3), palette::white.alpha(0.7));
}

void ArtKit::coin(Painter& p, double cx, double cy, double r) {
    double line = outlineFor(r * 2);
    p.shape(Painter::circle(cx, cy, r), palette::coin, Rgb::hex(0xc8901c), line, 0.14);
    p.stroke(Painter::circle(cx, cy, r * 0.72), Rgb::hex(0xc8901c), line * 0.7);
    p.fill(Painter::star(cx, cy, r * 0.45, r * 0.2, 5), Rgb::hex(0xf0b528));
    p.stroke(Painter::star(cx, cy, r * 0.45, r * 0.2, 5), Rgb::hex(0xb07a10), line * 0.4);
    p.fill(Painter::ellipse(cx - r * 0.4, cy - r * 0.45, r * 0.22, r * 0.12), palette::white.alpha(0.85));
}

void ArtKit::gem(Painter& p, double cx, double cy, double r, const Rgb& color) {
    double line = outlineFor(r * 2);
    Path outline = Painter::polygon({{cx - r, cy - r * 0.3},
                                     {cx - r * 0.5, cy - r * 0.8},
                                     {cx + r * 0.5, cy - r * 0.8},
                                     {cx + r, cy - r * 0.3},
                                     {cx, cy + r}});
    // No outline yet, because the facets below share the body's edges and would paint over its
    // inner half.
    p.shape(outline, color, color.darker(0.35), 0, 0.2);
    // Facets: a light crown and darker lower right.
    p.fill(Painter::polygon({{cx - r, cy - r * 0.3}, {cx - r * 0.5, cy - r * 0.8}, {cx + r * 0.5, cy - r * 0.8},
                             {cx + r, cy - r * 0.3}}),
           color.lighter(0.35));
    p.fill(Painter::polygon({{cx, cy - r * 0.3}, {cx + r, cy - r * 0.3}, {cx, cy + r}}), color.darker(0.25));
    p.stroke(Painter::polygon({{cx - r, cy - r * 0.3}, {cx + r, cy - r * 0.3}}), color.darker(0.5), line * 0.5);
    p.stroke(outline, palette::outline, line);
    p.fill(Painter::ellipse(cx - r * 0.4, cy - r * 0.5, r * 0.18, r * 0.1), palette::white.alpha(0.9));
}

void ArtKit::heart(Painter& p, double cx, double cy, double size) {
    p.shape(Painter::heart(cx, cy, size), palette::heart, palette::heart.darker(0.35), outlineFor(size), 0.12);
    p.fill(Painter::ellipse(cx - size * 0.2, cy - size * 0.18, size * 0.1, size * 0.07), palette::white.alpha(0.8));
}

void ArtKit::padlock(Painter& p, double cx, double cy, double size, bool open) {
    double line = outlineFor(size);
    double bw = size * 0.7, bh = size * 0.5;
    double by = cy - size * 0.05;
    double lift = open ? size * 0.14 : 0;
    // The shackle: an arch above the body (raised and swung when open).
    cairo_t* cr = p.context();
    cairo_save(cr);
    if (open) {
        // Moves only the shackle, right and up, until the restore below. The path is run when it
        // is stroked, so both strokes have to come before that restore.
        cairo_translate(cr, size * 0.14, -lift);
    }
    double sr = bw * 0.33;
    Path shackle = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, by, sr, kPi, 2 * kPi);
    };
    // Two strokes along one path make a bordered tube. At size 100 they are 18.5 and 16 wide,
    // which leaves a dark edge of 1.25 on each side.
    p.stroke(shackle, palette::outline, size * 0.16 + line);
    p.stroke(shackle, palette::steel, size * 0.16);
    cairo_restore(cr);
    p.shape(Painter::roundRect(cx - bw / 2, by, bw, bh, size * 0.08), palette::gold, palette::gold.darker(0.35), line);
    p.fill(Painter::circle(cx, by + bh * 0.42, size * 0.07), palette::outline);
    p.fill(Painter::rect(cx - size * 0.025, by + bh * 0.42, size * 0.05, bh * 0.35), palette::outline);
}

void ArtKit::star(Painter& p, double cx, double cy, double r, const Rgb& color) {
    p.shape(Painter::star(cx, cy, r, r * 0.45, 5), color, color.darker(0.3), outlineFor(r * 2), 0.15);
}

void ArtKit::tick(Painter& p, double cx, double cy, double size) {
    Path mark = [=](cairo_t* c) {
        cairo_move_to(c, cx - size * 0.35, cy);
        cairo_line_to(c, cx - size * 0.08, cy + size * 0.28);
        cairo_line_to(c, cx + size * 0.38, cy - size * 0.3);
    };
    p.stroke(mark, palette::outline, size * 0.26);
    p.stroke(mark, Rgb::hex(0x4cc04a), size * 0.17);
}

// Every kind gets the shaft, grip and bands, with fire and ice laying their effect behind them
// first. Trident and bomb then draw their own heads and return; the rest share the leaf-shaped
// head, so a kind not named here becomes a leaf spear without feathers.
void ArtKit::spear(Painter& p, double x0, double x1, double y, double t, const std::string& kind, int level) {
    double line = std::max(1.2, t * 0.08);
    double length = x1 - x0;
    // Thickness limits the head of a long spear, length that of a short one: 200 long and 20 thick
    // gives min(40, 48) = 40.
    double headLength = std::min(length * (kind == "trident" ? 0.24 : 0.2), t * 2.4);
    double shaftEnd = x1 - headLength * 0.85;
    Rgb shaft = kind == "arrow" ? Rgb::hex(0xc89a5a) : palette::wood;
    Rgb metal = level >= 5 ? palette::gold : level >= 3 ? palette::steel.lighter(0.2) : palette::steel;

    if (kind == "fire") {
        // Tongues of flame streaming back from the head, inside the spear's own height.
        for (int i = 0; i < 3; ++i) {
            // Later tongues are longer and thinner, so the earlier colours show around them. With
            // headLength 40 and level 2 they reach back 76, 96 and 116. At level 5 the longest is
            // 3.35 heads, at most 0.67 of the spear, so it stops before the tail.
            double back = headLength * (1.6 + 0.5 * i + 0.15 * level);
            double half = t * (0.42 - 0.1 * i);
            Rgb color = i == 0 ? Rgb::hex(0xff6a1e, 0.8) : i == 1 ? palette::fire.alpha(0.85) : Rgb::hex(0xffd23f, 0.9);
            Path tongue = [=](cairo_t* c) {
                cairo_move_to(c, x1 - headLength * 0.3, y - half);
                cairo_curve_to(c, x1 - back * 0.5, y - half * 1.1, x1 - back * 0.8, y - half * 0.2, x1 - back, y);
                cairo_curve_to(c, x1 - back * 0.8, y + half * 0.2, x1 - back * 0.5, y + half * 1.1, x1 - headLength * 0.3,
                               y + half);
                cairo_close_path(c);
            };
            p.fill(tongue, color);
        }
    }
    if (kind == "ice") {
        p.glow(x1 - headLength * 0.4, y, t * 0.5, palette::ice.alpha(0.8));
    }

    // Shaft with a leather grip and, from level 2 on, golden bands.
    Path rod = Painter::roundRect(x0, y - t * 0.14, shaftEnd - x0, t * 0.28, t * 0.14);
    p.shape(rod, shaft, shaft.darker(0.3), 0, 0.3);
    p.fill(Painter::rect(x0 + length * 0.3, y - t * 0.14, length * 0.12, t * 0.28), Rgb::hex(0x5a3a22));
    // Level 5 puts bands at 12%, 22%, 32% and 42% of the length, level 1 none. The third falls on
    // the grip, so the grip is painted first.
    for (int b = 0; b < level - 1; ++b) {
        double bx = x0 + length * (0.12 + 0.1 * b);
        p.fill(Painter::rect(bx, y - t * 0.17, length * 0.022, t * 0.34), palette::gold);
    }
    p.stroke(rod, palette::outline, line);

    if (kind == "trident") {
        double base = shaftEnd;
        p.shape(Painter::roundRect(base - t * 0.08, y - t * 0.42, t * 0.2, t * 0.84, t * 0.08), metal, line, 0.2);
        for (int prong = -1; prong <= 1; ++prong) {
            double py = y + prong * t * 0.3;
            // The outer prongs stop short of the middle one to stagger the barbs: prongs are 0.3 t
            // apart, while two barbs side by side need 0.32 t.
            double tip = prong == 0 ? x1 : x1 - headLength * 0.15;
            double barb = t * 0.16;
            p.shape(Painter::polygon({{base, py - t * 0.06},
                                      {tip - barb * 2, py - t * 0.06},
                                      {tip - barb * 2, py - barb},
                                      {tip, py},
                                      {tip - barb * 2, py + barb},
                                      {tip - barb * 2, py + t * 0.06},
                                      {base, py + t * 0.06}}),
                    metal, line, 0.2);
        }
        return;
    }
    if (kind == "bomb") {
        // A black bomb lashed behind a short point, its fuse burning.
        double br = t * 0.36;
        // Set back so that the bomb, drawn after the point, covers both the shaft's end and the
        // point's base.
        double bx = shaftEnd - br * 0.6;
        p.shape(Painter::polygon({{shaftEnd, y - t * 0.16}, {x1, y}, {shaftEnd, y + t * 0.16}}), metal, line);
        p.shape(Painter::circle(bx, y, br), Rgb::hex(0x3a3a42), Rgb::hex(0x18181c), line, 0.2);
        p.fill(Painter::circle(bx - br * 0.35, y - br * 0.35, br * 0.22), palette::white.alpha(0.6));
        p.fill(Painter::rect(bx - br * 0.95, y - t * 0.04, br * 1.9, t * 0.08), Rgb::hex(0xc83a2a));
        p.stroke(Painter::capsule(bx - br * 0.3, y - br * 0.9, bx - br * 0.9, y - br * 1.25, 0), Rgb::hex(0x8a6a40),
                 t * 0.06);
        p.glow(bx - br * 0.9, y - br * 1.25, t * 0.16, palette::fire);
        return;
    }
    // A leaf-shaped head.
    Rgb head = kind == "ice" ? palette::ice : kind == "fire" ? Rgb::hex(0xffb347) : metal;
    Path blade = [=](cairo_t* c) {
        cairo_move_to(c, x1, y);
        cairo_curve_to(c, x1 - headLength * 0.4, y - t * 0.5, x1 - headLength * 0.8, y - t * 0.45, shaftEnd, y - t * 0.1);
        cairo_line_to(c, shaftEnd, y + t * 0.1);
        cairo_curve_to(c, x1 - headLength * 0.8, y + t * 0.45, x1 - headLength * 0.4, y + t * 0.5, x1, y);
        cairo_close_path(c);
    };
    p.shape(blade, head, head.darker(0.35), line, 0.25);
    // The blade is 0.85 headLength long, so this rib, ending at 0.8, stops just before the tip.
    p.stroke(Painter::rect(shaftEnd + headLength * 0.1, y, headLength * 0.7, 0), head.darker(0.45), line * 0.6);
    if (kind == "ice") {
        for (int i = 0; i < level + 1; ++i) {
            double sx = shaftEnd - t * 0.35 * (i + 0.5);
            p.stroke(Painter::polygon({{sx, y - t * 0.3}, {sx + t * 0.14, y}, {sx, y + t * 0.3}}), palette::white.alpha(0.9),
                     line * 0.7);
        }
    }
    if (kind == "normal" || kind == "arrow") {
        // Fletching at the tail.
        double fw = std::min(length * 0.1, t * 1.4);
        Rgb feather = kind == "arrow" ? Rgb::hex(0x2fa39a) : Rgb::hex(0xe8e0d0);
        for (double side : {-1.0, 1.0}) {
            p.shape(Painter::polygon({{x0, y}, {x0 + fw * 0.2, y + side * t * 0.4}, {x0 + fw, y + side * t * 0.4},
                                      {x0 + fw * 0.8, y}}),
                    feather, line * 0.8, 0.2);
        }
    }
}

} // namespace assetgen
