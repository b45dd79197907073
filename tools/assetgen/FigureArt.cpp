/*
 * Draws cartoon heads as stacks of simple cairo shapes, painted back to front so that later pieces
 * hide the roots and edges of earlier ones. Positions are offsets from a centre, scaled by the
 * head size, with y growing downwards. The facing factor multiplies sideways offsets: positive
 * turns a head to the right, negative to the left. The heads share lineFor for line width, and
 * those with a plain face also share face and eyes. Nothing is kept between calls except what
 * lands on the painter, so the order of calls within a head is what matters.
 */
#include "tools/assetgen/FigureArt.h"

#include "tools/assetgen/ArtKit.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Line width follows the head size but stops shrinking at 1.5, so small heads keep a visible
// contour. The floor applies below a size of about 33: size 20 would give 0.9 and gets 1.5, while
// size 100 gets 4.5.
double lineFor(double size) { return std::max(1.5, size * 0.045); }

void face(Painter& p, double cx, double cy, double rx, double ry, const Rgb& skin, double line) {
    p.shape(Painter::ellipse(cx, cy, rx, ry), skin, skin.darker(0.22), line, 0.12);
}

} // namespace

// Spread is the distance between the eye centres as a fraction of the size: at size 100 and spread
// 0.2 they sit 10 to either side of cx, before both move 6 * facing. The pupils shift a little
// further the same way, which gives the look its direction. Callers draw the face first, since it
// would cover the eyes.
void FigureArt::eyes(Painter& p, double cx, double cy, double size, double facing, double spread) {
    double e = size * 0.055;
    for (int i = -1; i <= 1; i += 2) {
        double ex = cx + i * size * spread * 0.5 + facing * size * 0.06;
        p.fill(Painter::ellipse(ex, cy, e * 1.1, e * 1.35), palette::white);
        p.fill(Painter::circle(ex + facing * e * 0.4, cy + e * 0.15, e * 0.75), palette::outline);
    }
}

// Armour picks one of two constructions. Up to 3 the head wears a hood, with steel trim from 2,
// and the method returns early; from 4 it skips the hood and puts a helm over the face. Values
// above 5 look like 5.
void FigureArt::archerHead(Painter& p, double cx, double cy, double s, int armour, double facing) {
    double line = lineFor(s);
    Rgb hood = Rgb::hex(0x3f8a3a);
    if (armour <= 3) {
        // A green hood falling onto the shoulders.
        p.shape(Painter::ellipse(cx - facing * s * 0.05, cy - s * 0.02, s * 0.46, s * 0.5), hood, line, 0.12);
    }
    face(p, cx + facing * s * 0.04, cy + s * 0.06, s * 0.32, s * 0.36, palette::skin, line);
    eyes(p, cx + facing * s * 0.04, cy + s * 0.02, s, facing);
    // A short brown beard.
    p.shape(Painter::ellipse(cx + facing * s * 0.04, cy + s * 0.3, s * 0.22, s * 0.12), Rgb::hex(0x6e4420), line * 0.6,
            0.2);
    if (armour <= 3) {
        // Cairo angles grow from +x towards +y, which is down, so an arc from about pi to 2 pi
        // runs over the top of the head. The lambda copies its values, so the path doesn't depend
        // on locals staying alive.
        Path brim = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, cx + facing * s * 0.02, cy + s * 0.04, s * 0.38, kPi * 1.05, kPi * 1.95);
        };
        // The same arc is stroked in narrowing widths, so each pass leaves a rim of the one below:
        // 0.16 under 0.1 shows a dark edge of 0.03 * s on both sides.
        p.stroke(brim, palette::outline, s * 0.16);
        p.stroke(brim, hood.darker(0.15), s * 0.1);
        if (armour >= 2) {
            p.stroke(brim, palette::steel, s * 0.04);
        }
        return;
    }
    // Level 4: a steel helm with a nose guard; level 5: gold, with dragon spikes.
    Rgb metal = armour >= 5 ? palette::gold : palette::steel;
    Path helm = [=](cairo_t* c) {
        // Starts a fresh subpath so that the arc isn't joined by a line to an earlier current
        // point.
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - s * 0.02, s * 0.38, kPi, 2 * kPi);
        cairo_line_to(c, cx + s * 0.38, cy + s * 0.08);
        cairo_line_to(c, cx - s * 0.38, cy + s * 0.08);
        cairo_close_path(c);
    };
    if (armour >= 5) {
        for (int i = -2; i <= 2; ++i) {
            // Spikes fan out around straight up in steps of 0.42 radians, about 24 degrees. Their
            // bases lie at radius 0.34 * s, inside the helm's 0.38, so they must be drawn before
            // it. At s = 100 the middle spike reaches 54 above the helm's centre and 16 of that
            // shows.
            double a = -kPi / 2 + i * 0.42;
            double bx = cx + std::cos(a) * s * 0.34, by = cy - s * 0.02 + std::sin(a) * s * 0.34;
            p.shape(Painter::polygon({{bx - s * 0.05, by}, {bx + std::cos(a) * s * 0.2, by + std::sin(a) * s * 0.2},
                                      {bx + s * 0.05, by}}),
                    Rgb::hex(0xc8342c), line * 0.7);
        }
    }
    p.shape(helm, metal, line, 0.12);
    p.shape(Painter::rect(cx + facing * s * 0.06 - s * 0.04, cy - s * 0.02, s * 0.08, s * 0.22), metal, line * 0.7);
    // A rectangle of zero height, when stroked, becomes a plain horizontal line; the same trick
    // draws the helm bands on other heads.
    p.stroke(Painter::rect(cx - s * 0.38, cy + s * 0.06, s * 0.76, 0), metal.darker(0.3), line * 0.8);
}

// Level 1 and below gets a red headband and returns before any helm. Level 2 has a brown helm, 3
// and 4 steel, and 5 and up gold, with the plume added from 4.
void FigureArt::herculesHead(Painter& p, double cx, double cy, double s, int level, double facing) {
    double line = lineFor(s);
    face(p, cx, cy + s * 0.05, s * 0.38, s * 0.4, Rgb::hex(0xd89a6e), line);
    eyes(p, cx, cy - s * 0.02, s, facing, 0.26);
    // Heavy brows and the great moustache.
    p.stroke(Painter::capsule(cx - s * 0.2 + facing * s * 0.05, cy - s * 0.12, cx - s * 0.04 + facing * s * 0.05,
                              cy - s * 0.1, 0),
             palette::outline, s * 0.06);
    p.stroke(Painter::capsule(cx + s * 0.04 + facing * s * 0.05, cy - s * 0.1, cx + s * 0.2 + facing * s * 0.05,
                              cy - s * 0.12, 0),
             palette::outline, s * 0.06);
    double mx = cx + facing * s * 0.05, my = cy + s * 0.2;
    // One closed outline: from the middle along the upper edge to the left tip, back along the
    // lower edge, then the mirror image on the right. It is 0.84 * s wide against a face of 0.76 *
    // s, so it reaches past the cheeks.
    Path moustache = [=](cairo_t* c) {
        cairo_move_to(c, mx, my - s * 0.04);
        cairo_curve_to(c, mx - s * 0.2, my - s * 0.12, mx - s * 0.36, my, mx - s * 0.42, my - s * 0.14);
        cairo_curve_to(c, mx - s * 0.36, my + s * 0.12, mx - s * 0.16, my + s * 0.08, mx, my + s * 0.04);
        cairo_curve_to(c, mx + s * 0.16, my + s * 0.08, mx + s * 0.36, my + s * 0.12, mx + s * 0.42, my - s * 0.14);
        cairo_curve_to(c, mx + s * 0.36, my, mx + s * 0.2, my - s * 0.12, mx, my - s * 0.04);
        cairo_close_path(c);
    };
    p.shape(moustache, Rgb::hex(0x2a1a12), Rgb::hex(0x120a06), line * 0.7, 0.1);
    if (level <= 1) {
        p.shape(Painter::rect(cx - s * 0.38, cy - s * 0.22, s * 0.76, s * 0.08), Rgb::hex(0xb8322a), line * 0.7);
        return;
    }
    Rgb metal = level >= 5 ? palette::gold : level >= 3 ? palette::steel : Rgb::hex(0x8a5a30);
    Path helm = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - s * 0.1, s * 0.4, kPi, 2 * kPi);
        cairo_close_path(c);
    };
    // Drawn before the helm, whose top at cy - 0.5 * s covers the plume's lowest 0.04 * s and
    // makes it look attached.
    if (level >= 4) {
        // A plume, red at level 5.
        p.shape(Painter::ellipse(cx - facing * s * 0.1, cy - s * 0.56, s * 0.26, s * 0.1),
                level >= 5 ? Rgb::hex(0xd8342c) : Rgb::hex(0xe8e0d0), line * 0.7, 0.2);
    }
    p.shape(helm, metal, line, 0.15);
    p.stroke(Painter::rect(cx - s * 0.4, cy - s * 0.1, s * 0.8, 0), metal.darker(0.35), line);
}

// The hair goes down first and ends at cy + 0.55 * s, while the hood over it ends at cy + 0.4 * s,
// so a strip of hair stays visible below. Levels 1 and 2 look alike; a steel band comes at 3, and
// gold with a gem at 5.
void FigureArt::elenaHead(Painter& p, double cx, double cy, double s, int level, double facing) {
    double line = lineFor(s);
    Rgb hair = Rgb::hex(0xa0482a);
    Rgb teal = Rgb::hex(0x1f8a86);
    // Long hair behind, under a teal hood.
    p.shape(Painter::roundRect(cx - facing * s * 0.1 - s * 0.3, cy - s * 0.2, s * 0.6, s * 0.75, s * 0.25), hair,
            line, 0.15);
    p.shape(Painter::ellipse(cx - facing * s * 0.04, cy - s * 0.06, s * 0.42, s * 0.46), teal, line, 0.12);
    face(p, cx + facing * s * 0.04, cy + s * 0.06, s * 0.27, s * 0.32, Rgb::hex(0xf0c29a), line);
    eyes(p, cx + facing * s * 0.04, cy + s * 0.04, s, facing, 0.2);
    p.stroke(Painter::capsule(cx + facing * s * 0.04 - s * 0.06, cy + s * 0.24, cx + facing * s * 0.04 + s * 0.06,
                              cy + s * 0.24, 0),
             Rgb::hex(0xb84a4a), s * 0.035);
    // This fringe goes over both the hood and the face, and the headband is stroked after it to
    // lie on top.
    p.shape(Painter::ellipse(cx + facing * s * 0.02 - facing * s * 0.1, cy - s * 0.2, s * 0.26, s * 0.08), hair,
            line * 0.6, 0.2);
    if (level >= 3) {
        Rgb band = level >= 5 ? palette::gold : palette::steel;
        p.stroke(Painter::capsule(cx - s * 0.26, cy - s * 0.13, cx + s * 0.3, cy - s * 0.13, 0), band, s * 0.05);
        if (level >= 5) {
            ArtKit::gem(p, cx + facing * s * 0.04, cy - s * 0.15, s * 0.06, Rgb::hex(0x3fd0b0));
        }
    }
}

// Drawn as a side view with a single eye, so facing mirrors the whole head. It must not be 0,
// because the snout would then collapse onto the vertical line through cx.
void FigureArt::croctusHead(Painter& p, double cx, double cy, double s, double facing) {
    double line = lineFor(s);
    Rgb scales = Rgb::hex(0x5c8a3a);
    // The long snout points the way he faces.
    Path snout = [=](cairo_t* c) {
        cairo_move_to(c, cx - facing * s * 0.1, cy - s * 0.12);
        cairo_line_to(c, cx + facing * s * 0.62, cy + s * 0.04);
        cairo_curve_to(c, cx + facing * s * 0.7, cy + s * 0.1, cx + facing * s * 0.66, cy + s * 0.22,
                       cx + facing * s * 0.58, cy + s * 0.22);
        cairo_line_to(c, cx - facing * s * 0.1, cy + s * 0.3);
        cairo_close_path(c);
    };
    p.shape(Painter::ellipse(cx - facing * s * 0.08, cy, s * 0.34, s * 0.36), scales, line, 0.12);
    p.shape(snout, scales, line, 0.15);
    // Teeth along the jaw.
    for (int i = 0; i < 5; ++i) {
        // Teeth move forward in steps of 0.1 * s and rise slightly with the jaw: at s = 100 and
        // facing 1 the first hangs at (cx + 8, cy + 16) and the last at (cx + 48, cy + 10).
        double tx = cx + facing * s * (0.08 + 0.1 * i);
        double ty = cy + s * (0.16 - 0.015 * i);
        p.shape(Painter::polygon({{tx - s * 0.03, ty}, {tx, ty + s * 0.07}, {tx + s * 0.03, ty}}), palette::white,
                line * 0.4);
    }
    p.fill(Painter::circle(cx + facing * s * 0.54, cy + s * 0.06, s * 0.025), palette::outline);
    p.fill(Painter::ellipse(cx + facing * s * 0.06, cy - s * 0.08, s * 0.09, s * 0.07), Rgb::hex(0xffd23f));
    p.fill(Painter::ellipse(cx + facing * s * 0.07, cy - s * 0.08, s * 0.025, s * 0.06), palette::outline);
    // Red-gold war helm.
    Path helm = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx - facing * s * 0.08, cy - s * 0.1, s * 0.34, kPi * 1.02, kPi * 1.98);
        cairo_close_path(c);
    };
    p.shape(helm, Rgb::hex(0xb8322a), line, 0.15);
    p.stroke(Painter::rect(cx - facing * s * 0.08 - s * 0.34, cy - s * 0.1, s * 0.68, 0), palette::gold, line * 1.2);
    // The crest's base at cy - 0.42 * s lies just below the helm's highest point at cy - 0.44 * s,
    // so no gap opens between them.
    p.shape(Painter::polygon({{cx - facing * s * 0.1, cy - s * 0.42}, {cx - facing * s * 0.02, cy - s * 0.62},
                              {cx + facing * s * 0.04, cy - s * 0.42}}),
            palette::gold, line * 0.7);
}

void FigureArt::frostGiantHead(Painter& p, double cx, double cy, double s, double facing) {
    double line = lineFor(s);
    Rgb skin = palette::frost;
    // Spiky icy hair behind.
    for (int i = -2; i <= 2; ++i) {
        // Each tip leans outwards by i * 0.04 * s, so the middle spike is upright and the outer
        // ones splay. The face comes later and covers most of their bases.
        double hx = cx + i * s * 0.16;
        p.shape(Painter::polygon({{hx - s * 0.1, cy - s * 0.1}, {hx + i * s * 0.04, cy - s * 0.52}, {hx + s * 0.1, cy - s * 0.1}}),
                Rgb::hex(0xe8f8ff), line * 0.6);
    }
    face(p, cx, cy + s * 0.04, s * 0.38, s * 0.38, skin, line);
    eyes(p, cx, cy - s * 0.02, s, facing, 0.26);
    p.stroke(Painter::capsule(cx - s * 0.24, cy - s * 0.16, cx - s * 0.04, cy - s * 0.1, 0), Rgb::hex(0x2c5a7a), s * 0.06);
    p.stroke(Painter::capsule(cx + s * 0.04, cy - s * 0.1, cx + s * 0.24, cy - s * 0.16, 0), Rgb::hex(0x2c5a7a), s * 0.06);
    // An icicle beard.
    for (int i = -2; i <= 2; ++i) {
        // Icicles are 0.12 * s wide but only 0.09 * s apart, so neighbours overlap into one beard.
        // The middle one is longest, with its tip at cy + 0.5 * s, and the outermost end at cy +
        // 0.42 * s.
        double bx = cx + facing * s * 0.03 + i * s * 0.09;
        p.shape(Painter::polygon({{bx - s * 0.06, cy + s * 0.2}, {bx, cy + s * (0.5 - 0.04 * std::abs(i))},
                                  {bx + s * 0.06, cy + s * 0.2}}),
                Rgb::hex(0xffffff), Rgb::hex(0xb0e0f4), line * 0.5, 0.2);
    }
}

void FigureArt::thrackusHead(Painter& p, double cx, double cy, double s, double facing) {
    double line = lineFor(s);
    Rgb bronze = palette::thrackus;
    // Great horns.
    for (int side = -1; side <= 1; side += 2) {
        // The sign in side mirrors one outline into both horns, which ignore facing. Their roots
        // are hidden partly by the face and partly by the helm, so both have to be drawn
        // afterwards.
        Path horn = [=](cairo_t* c) {
            double bx = cx + side * s * 0.28;
            cairo_move_to(c, bx, cy - s * 0.16);
            cairo_curve_to(c, bx + side * s * 0.3, cy - s * 0.2, bx + side * s * 0.36, cy - s * 0.5, bx + side * s * 0.22,
                           cy - s * 0.66);
            cairo_curve_to(c, bx + side * s * 0.2, cy - s * 0.46, bx + side * s * 0.1, cy - s * 0.34, bx - side * s * 0.02,
                           cy - s * 0.3);
            cairo_close_path(c);
        };
        p.shape(horn, Rgb::hex(0xe8dcc0), Rgb::hex(0xb0a080), line * 0.8, 0.2);
    }
    face(p, cx, cy + s * 0.06, s * 0.36, s * 0.38, Rgb::hex(0x9a6a44), line);
    eyes(p, cx, cy + s * 0.02, s, facing, 0.24);
    p.stroke(Painter::capsule(cx - s * 0.24, cy - s * 0.08, cx - s * 0.04, cy - s * 0.02, 0), palette::outline, s * 0.07);
    p.stroke(Painter::capsule(cx + s * 0.04, cy - s * 0.02, cx + s * 0.24, cy - s * 0.08, 0), palette::outline, s * 0.07);
    // Tusks and a dark beard.
    p.shape(Painter::ellipse(cx + facing * s * 0.02, cy + s * 0.34, s * 0.26, s * 0.14), Rgb::hex(0x2a1a12), line * 0.7);
    // Tusks point upwards from cy + 0.24 * s to cy + 0.1 * s. Their lower ends overlap the beard,
    // which is why the beard is drawn first.
    for (int side = -1; side <= 1; side += 2) {
        double tx = cx + side * s * 0.12 + facing * s * 0.02;
        p.shape(Painter::polygon({{tx - s * 0.04, cy + s * 0.24}, {tx, cy + s * 0.1}, {tx + s * 0.04, cy + s * 0.24}}),
                palette::white, line * 0.4);
    }
    Path helm = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - s * 0.06, s * 0.38, kPi * 1.05, kPi * 1.95);
        cairo_close_path(c);
    };
    p.shape(helm, bronze, line, 0.15);
    p.stroke(Painter::rect(cx - s * 0.36, cy - s * 0.06, s * 0.72, 0), palette::gold.darker(0.2), line * 1.2);
}

// The caller chooses the helmet colour, and the brim is a darker shade of it. Face and eyes shift
// with facing while the helmet stays centred, which suggests a turn of the head.
void FigureArt::soldierHead(Painter& p, double cx, double cy, double s, const Rgb& helmet, double facing) {
    double line = lineFor(s);
    face(p, cx + facing * s * 0.04, cy + s * 0.08, s * 0.33, s * 0.36, palette::skin, line);
    eyes(p, cx + facing * s * 0.04, cy + s * 0.08, s, facing);
    Path helm = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - s * 0.02, s * 0.38, kPi, 2 * kPi);
        cairo_close_path(c);
    };
    p.shape(helm, helmet, line, 0.15);
    // The brim is wider than the dome, 0.88 * s against 0.76 * s, and hides its flat lower edge.
    // It also reaches down to cy + 0.04 * s, over the tops of the eyes, so it has to come last.
    p.shape(Painter::rect(cx - s * 0.44, cy - s * 0.04, s * 0.88, s * 0.08), helmet.darker(0.2), line * 0.8);
}

// The helm hides the whole face, so face and eyes aren't called; the plume trailing behind and the
// shifted eye slit show the direction instead. The plume comes first so that the helm covers its
// lower edge.
void FigureArt::knightHead(Painter& p, double cx, double cy, double s, double facing) {
    double line = lineFor(s);
    // A closed great helm with a red plume.
    p.shape(Painter::ellipse(cx - facing * s * 0.2, cy - s * 0.46, s * 0.3, s * 0.12), palette::knight, line * 0.8, 0.2);
    p.shape(Painter::roundRect(cx - s * 0.34, cy - s * 0.4, s * 0.68, s * 0.8, s * 0.2), palette::steel, line, 0.15);
    p.fill(Painter::rect(cx - s * 0.3 + facing * s * 0.08, cy - s * 0.08, s * 0.48, s * 0.08), palette::outline);
    p.stroke(Painter::rect(cx, cy - s * 0.4, 0, s * 0.8), Rgb::hex(0x7a8590), line * 0.8);
}

void FigureArt::giantHead(Painter& p, double cx, double cy, double s, double facing) {
    double line = lineFor(s);
    face(p, cx, cy + s * 0.06, s * 0.36, s * 0.38, palette::giant, line);
    eyes(p, cx, cy, s, facing, 0.2);
    // A single stroke spans both eyes, giving one heavy joined brow instead of a pair.
    p.stroke(Painter::capsule(cx - s * 0.26, cy - s * 0.14, cx + s * 0.26, cy - s * 0.14, 0), palette::outline, s * 0.09);
    p.shape(Painter::roundRect(cx - s * 0.2 + facing * s * 0.05, cy + s * 0.22, s * 0.4, s * 0.1, s * 0.04),
            Rgb::hex(0x3a2a1a), line * 0.5);
    // The ears are centred at 0.38 * s, just outside the face's half-width of 0.36 * s, and lie
    // over its edge.
    for (int side = -1; side <= 1; side += 2) {
        p.shape(Painter::ellipse(cx + side * s * 0.38, cy + s * 0.04, s * 0.08, s * 0.12), palette::giant.darker(0.1),
                line * 0.7);
    }
}

void FigureArt::wizardHead(Painter& p, double cx, double cy, double s, double facing) {
    double line = lineFor(s);
    face(p, cx + facing * s * 0.04, cy + s * 0.12, s * 0.28, s * 0.3, palette::skin, line);
    eyes(p, cx + facing * s * 0.04, cy + s * 0.1, s, facing, 0.18);
    // A long white beard and the tall pointed hat.
    p.shape(Painter::polygon({{cx - s * 0.2 + facing * s * 0.04, cy + s * 0.22}, {cx + facing * s * 0.1, cy + s * 0.62},
                              {cx + s * 0.2 + facing * s * 0.04, cy + s * 0.22}}),
            palette::white, Rgb::hex(0xc8c8d0), line * 0.7, 0.2);
    // The hat's point falls to the side away from facing. The brim ellipse that follows is centred
    // on the hat's straight base and covers it, and the star goes on last to stay on top of the
    // cloth.
    p.shape(Painter::polygon({{cx - s * 0.42, cy - s * 0.02}, {cx - facing * s * 0.3, cy - s * 0.9},
                              {cx + s * 0.42, cy - s * 0.02}}),
            palette::wizard, line, 0.15);
    p.shape(Painter::ellipse(cx, cy - s * 0.02, s * 0.48, s * 0.08), palette::wizard.darker(0.2), line * 0.8);
    ArtKit::star(p, cx - facing * s * 0.1, cy - s * 0.4, s * 0.08, palette::coin);
}

} // namespace assetgen
