/*
 * Paints the game's interface pictures, such as bars, buttons, badges, frames, signs and
 * lettering, as vector shapes inside a box of `w` by `h`. `addStyles` hands `PictureStyles` one
 * drawing lambda per style name, and each lambda works from the painter, the box size and the
 * picture's params. Shared looks come from the helpers above it: a round face, a pill and a bar.
 * The lambdas capture nothing and keep no state, so styles don't depend on each other. Inside a
 * lambda order matters: shapes are painted back to front, and later ones cover joins and edges of
 * earlier ones.
 */
#include "tools/assetgen/UiArt.h"

#include "tools/assetgen/ArtKit.h"
#include "tools/assetgen/PictureStyles.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes the colour as exactly six characters of hex without a prefix, so "48b03c" is parsed and
// "#48b03c", with seven, gives the fallback. Six characters that don't begin with a hex number
// make `std::stoul` throw.
Rgb paramColor(const Params& params, const std::string& key, const Rgb& fallback) {
    std::string text = params.text(key);
    if (text.size() != 6) {
        return fallback;
    }
    return Rgb::hex(static_cast<uint32_t>(std::stoul(text, nullptr, 16)));
}

// Captions arrive with underscores in place of spaces: "you_win" is drawn as "you win". An
// underscore can therefore not appear in a caption itself.
std::string words(const Params& params) {
    std::string text = params.text("words");
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// A round button face with a golden rim.
void roundFace(Painter& p, double w, double h, const Rgb& face) {
    // The radius follows the shorter side, so the face stays a circle in an oblong box. The 3
    // units left free hold the part of the outline that falls outside the circle.
    double r = std::min(w, h) / 2 - 3;
    double line = ArtKit::outlineFor(r * 2);
    p.dropShadow(w / 2, h / 2 + r * 0.12, r, r, 0.35);
    p.shape(Painter::circle(w / 2, h / 2, r), face, face.darker(0.35), line, 0.1);
    // The ring's path lies 1.3 outline widths inside the edge, so the gold reads as a rim within
    // the dark outline instead of covering it.
    p.stroke(Painter::circle(w / 2, h / 2, r - line * 1.3), palette::gold, line * 0.8);
}

// A rounded button with a lighter top half: the game's labelled buttons.
void pill(Painter& p, double w, double h, const Rgb& face) {
    double line = ArtKit::outlineFor(h);
    double m = line + 2;
    // The body is 3 units shorter than its margins allow, which leaves room under it for the
    // shadow. It is kept in a variable because the fill and the final outline must follow the same
    // path.
    Path body = Painter::roundRect(m, m, w - 2 * m, h - 2 * m - 3, (h - 2 * m) * 0.35);
    // Same size as the body but 4 units lower, so only a 4-unit lip shows below it. The lip ends
    // at h - m + 1, still inside the box because m is at least 2.
    p.fill(Painter::roundRect(m, m + 4, w - 2 * m, h - 2 * m - 3, (h - 2 * m) * 0.35), palette::black.alpha(0.3));
    // The outline width is 0 here because the outline is stroked last; drawn now, it would lie
    // under the sheen.
    p.shape(body, face, face.darker(0.3), 0, 0.18);
    p.fill(Painter::roundRect(m + line * 2, m + line * 1.5, w - 2 * m - line * 4, (h - 2 * m) * 0.35,
                              (h - 2 * m) * 0.18),
           palette::white.alpha(0.22));
    p.stroke(body, palette::outline, line);
}

// Draws either the empty trough or the coloured fill, in boxes of the same size. The fill uses the
// same 3-unit inset and corner radius as the trough's dark well, so a fill laid over a back of
// equal size covers the well exactly. Change the two together. The height must be more than 8, or
// the inner shapes lose their size.
void bar(Painter& p, double w, double h, const Rgb& fill, bool back) {
    // The rim is 12% of the height but at least 1.5: a bar 20 high gets 2.4, one 10 high gets 1.5
    // instead of 1.2.
    double line = std::max(1.5, h * 0.12);
    if (back) {
        p.shape(Painter::roundRect(1, 1, w - 2, h - 2, h / 2 - 1), Rgb::hex(0x3a2a1e), Rgb::hex(0x22180f), line);
        p.fill(Painter::roundRect(3, 3, w - 6, h - 6, h / 2 - 3), Rgb::hex(0x1a120b));
        return;
    }
    p.shape(Painter::roundRect(3, 3, w - 6, h - 6, h / 2 - 3), fill, fill.darker(0.3), 0, 0.3);
    // The gloss is a strip with round ends, as its radius is half its height: a bar 28 high gets a
    // strip 8 high with radius 4.
    p.fill(Painter::roundRect(5, 4, w - 10, (h - 8) * 0.4, (h - 8) * 0.2), palette::white.alpha(0.35));
}

} // namespace

void UiArt::addStyles(PictureStyles& s) {
    // The empty colour is not used: with `back` set, `bar` returns before it reads `fill`.
    s.add("bar_back", [](Painter& p, double w, double h, const Params&) { bar(p, w, h, {}, true); });
    s.add("bar_fill", [](Painter& p, double w, double h, const Params& params) {
        bar(p, w, h, paramColor(params, "color", Rgb::hex(0x48b03c)), false);
    });

    s.add("surrender_button", [](Painter& p, double w, double h, const Params&) {
        roundFace(p, w, h, palette::wood);
        double line = ArtKit::outlineFor(w);
        p.shape(Painter::rect(w * 0.32, h * 0.2, w * 0.06, h * 0.6), palette::woodDark, line * 0.6);
        // The lower edge is the upper one moved down by 0.26 of the height and drawn backwards, so
        // the cloth keeps an even width as it waves. It starts at 0.38 of the width, the right
        // edge of the pole. Sizes are captured by value, so the path carries its own copies
        // whenever the painter calls it.
        Path flag = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.38, h * 0.22);
            cairo_curve_to(c, w * 0.5, h * 0.16, w * 0.6, h * 0.3, w * 0.74, h * 0.24);
            cairo_line_to(c, w * 0.74, h * 0.5);
            cairo_curve_to(c, w * 0.6, h * 0.56, w * 0.5, h * 0.42, w * 0.38, h * 0.48);
            cairo_close_path(c);
        };
        p.shape(flag, palette::white, Rgb::hex(0xc8c8c8), line * 0.7);
    });

    s.add("stat_pill", [](Painter& p, double w, double h, const Params& params) {
        // The symbol's disc fills the height, or stops where the game starts the number
        // (number_from, a share of the width) on pills that are tall for their width.
        double line = ArtKit::outlineFor(h);
        // With w = 200 and h = 60, a `number_from` of 0.2 gives a disc box of 40, while the
        // default of 1.0 leaves the full height, 60.
        double d = std::min(h, params.number("number_from", 1.0) * w);
        double r = d / 2 - line;
        double cx = d / 2, cy = h / 2;
        double barTop = h * 0.18, barHeight = h * 0.64;
        // The bar starts at 0.45 of the disc's box, underneath the disc, which is painted later
        // and hides the bar's left end.
        p.shape(Painter::roundRect(d * 0.45, barTop, w - d * 0.45 - line, barHeight, barHeight / 2),
                Rgb::hex(0x2b2018), Rgb::hex(0x1a130d), line, 0.1);
        // The gold line is inset by one outline width on every side; its width loses three because
        // the bar itself already stops one short of the box. The radius shrinks by the same amount
        // to keep the round ends parallel.
        p.stroke(Painter::roundRect(d * 0.45 + line, barTop + line, w - d * 0.45 - 3 * line, barHeight - 2 * line,
                                    barHeight / 2 - line),
                 palette::gold.alpha(0.6), line * 0.5);
        // Only "heart" and "gem" are told apart; any other value, or none, ends in the coin.
        std::string symbol = params.text("symbol");
        if (symbol == "heart") {
            p.shape(Painter::circle(cx, cy, r), Rgb::hex(0xf6e7c8), line);
            ArtKit::heart(p, cx, cy + r * 0.05, r * 1.3);
        } else if (symbol == "gem") {
            p.shape(Painter::circle(cx, cy, r), Rgb::hex(0x1d3f66), line);
            ArtKit::gem(p, cx, cy, r * 0.7, palette::gem);
        } else {
            ArtKit::coin(p, cx, cy, r);
        }
    });

    s.add("icon_frame", [](Painter& p, double w, double h, const Params& params) {
        bool selected = params.has("selected");
        double line = ArtKit::outlineFor(w);
        if (selected) {
            // Painted before the frame, so the light shows only around it and not over the wood.
            p.glow(w / 2, h / 2, w * 0.55, Rgb::hex(0xffe27a, 0.9));
        }
        // The spear in hand must stand out from the row at a glance: a bright gold body, a warm
        // lit well and a thick pale-gold rim, where the others are dark wood with a thin rim.
        p.shape(Painter::roundRect(4, 4, w - 8, h - 8, w * 0.16), selected ? Rgb::hex(0xf2b630) : palette::wood,
                line);
        p.shape(Painter::roundRect(w * 0.13, h * 0.13, w * 0.74, h * 0.74, w * 0.1),
                selected ? Rgb::hex(0x8a5a1c) : Rgb::hex(0x3b2c1e), Rgb::hex(0x2a1f15), line * 0.6, 0.08);
        p.stroke(Painter::roundRect(6 + line, 6 + line, w - 12 - 2 * line, h - 12 - 2 * line, w * 0.13),
                 selected ? Rgb::hex(0xfff6c8) : palette::gold, line * (selected ? 2.6 : 0.8));
    });

    s.add("badge", [](Painter& p, double w, double h, const Params& params) {
        // A disc, or a pill with round ends when the picture is wider than tall (room for two
        // digits).
        double line = ArtKit::outlineFor(std::min(w, h));
        Rgb color = paramColor(params, "color", Rgb::hex(0xd23a2a));
        // The radius comes from the shorter side less one outline width, which makes `inset` equal
        // to that outline width.
        double r = std::min(w, h) / 2 - line;
        double inset = std::min(w, h) / 2 - r;
        // Builds the badge's outline moved outwards by `grow` on all sides, or inwards if it is
        // negative. The radius is half the height, so a square box gives a disc and a wide one a
        // pill; the layers below stay concentric because they all use it.
        auto body = [&](double grow) {
            return Painter::roundRect(inset - grow, h / 2 - r - grow, w - 2 * inset + 2 * grow, 2 * (r + grow),
                                      r + grow);
        };
        // The dark layer reaches 0.2 line widths out, while the coloured body and its white ring
        // sit 0.6 in. The difference is what remains visible as the dark edge around the white.
        p.fill(body(line * 0.2), palette::outline);
        p.shape(body(-line * 0.6), color, color.darker(0.3), 0, 0.15);
        p.stroke(body(-line * 0.6), palette::white, line * 0.8);
    });

    s.add("padlock", [](Painter& p, double w, double h, const Params& params) {
        ArtKit::padlock(p, w / 2, h * 0.5, std::min(w, h) * 0.9, params.has("open"));
    });

    s.add("button", [](Painter& p, double w, double h, const Params&) {
        // Dark wood, so that the white, gold and light captions the game puts on it stand out
        // (4.5:1 and more); the sheen stays a thin strip above the caption.
        double line = ArtKit::outlineFor(h);
        // The shadow has the board's size but starts 4 units lower. The board ends at h - 6 and
        // the shadow at h - 2, so both fit in the box.
        p.fill(Painter::roundRect(4, 8, w - 8, h - 10, h * 0.3), palette::black.alpha(0.3));
        ArtKit::woodBoard(p, 4, 4, w - 8, h - 10, h * 0.3, true, Rgb::hex(0x4a2a12), Rgb::hex(0x2c180a));
        p.fill(Painter::roundRect(4 + line * 2, 4 + line * 2, w - 8 - line * 4, (h - 10) * 0.14, h * 0.07),
               palette::white.alpha(0.1));
        // The board runs from 4 to h - 6, so its middle is at h / 2 - 1, not at half the box. The
        // studs are placed by height from each end, which keeps them beside the rounded ends
        // however wide the button is.
        ArtKit::stud(p, h * 0.28, h / 2 - 1, h * 0.06);
        ArtKit::stud(p, w - h * 0.28, h / 2 - 1, h * 0.06);
    });

    s.add("close_button", [](Painter& p, double w, double h, const Params&) {
        roundFace(p, w, h, Rgb::hex(0xc8342c));
        double a = w * 0.2;
        for (int i = 0; i < 2; ++i) {
            double sign = i ? 1 : -1;
            // The first pass joins top left to bottom right, the second bottom left to top right.
            // The second bar lies over the first, outline included.
            Path bar = Painter::capsule(w / 2 - a, h / 2 + sign * a, w / 2 + a, h / 2 - sign * a, w * 0.07);
            p.shape(bar, palette::white, Rgb::hex(0xd8d0c8), ArtKit::outlineFor(w) * 0.7, 0.2);
        }
    });

    s.add("nav_arrow", [](Painter& p, double w, double h, const Params& params) {
        roundFace(p, w, h, palette::wood);
        // Every horizontal offset is multiplied by `d`, which mirrors the arrow about the centre.
        // With w = 100 the tip is at x = 72, or at 28 for "left"; any other text points right.
        double d = params.text("dir") == "left" ? -1 : 1;
        double cx = w / 2, cy = h / 2, a = w * 0.22;
        p.shape(Painter::polygon({{cx + d * a, cy},
                                  {cx - d * a * 0.4, cy - a},
                                  {cx - d * a * 0.4, cy - a * 0.45},
                                  {cx - d * a * 1.0, cy - a * 0.45},
                                  {cx - d * a * 1.0, cy + a * 0.45},
                                  {cx - d * a * 0.4, cy + a * 0.45},
                                  {cx - d * a * 0.4, cy + a}}),
                palette::gold, ArtKit::outlineFor(w) * 0.8);
    });

    s.add("map_arrow", [](Painter& p, double w, double h, const Params& params) {
        double d = params.text("dir") == "left" ? -1 : 1;
        double cx = w / 2, cy = h / 2;
        double line = ArtKit::outlineFor(w);
        Path sign = Painter::polygon({{cx + d * w * 0.45, cy},
                                      {cx + d * w * 0.05, cy - h * 0.4},
                                      {cx + d * w * 0.05, cy - h * 0.2},
                                      {cx - d * w * 0.42, cy - h * 0.2},
                                      {cx - d * w * 0.42, cy + h * 0.2},
                                      {cx + d * w * 0.05, cy + h * 0.2},
                                      {cx + d * w * 0.05, cy + h * 0.4}});
        p.fill(Painter::polygon({{cx + d * w * 0.45, cy + 5}, {cx + d * w * 0.05, cy - h * 0.4 + 5},
                                 {cx - d * w * 0.42, cy + h * 0.2 + 5}}),
               palette::black.alpha(0.25));
        p.shape(sign, palette::wood, line);
        // A rectangle of no height serves as a straight line, here the groove in the plank. Its
        // width carries the sign of `d`, so with w = 100 it runs from 14 to 74 on a right arrow
        // and from 86 to 26 on a left one.
        p.stroke(Painter::rect(cx - d * w * 0.36, cy, d * w * 0.6, 0), palette::woodDark, line * 0.7);
        ArtKit::stud(p, cx - d * w * 0.3, cy, w * 0.04);
    });

    s.add("level_gem", [](Painter& p, double w, double h, const Params& params) {
        if (params.has("filled")) {
            ArtKit::gem(p, w / 2, h / 2, w * 0.42, Rgb::hex(0x4cc04a));
        } else {
            // An unfilled level shows a grey socket with a dark hollow, a little smaller than the
            // gem that would take its place.
            p.shape(Painter::circle(w / 2, h / 2, w * 0.36), Rgb::hex(0x55504a), Rgb::hex(0x3a3631),
                    ArtKit::outlineFor(w), 0.2);
            p.fill(Painter::circle(w / 2, h / 2, w * 0.2), Rgb::hex(0x2a2622));
        }
    });

    s.add("mark", [](Painter& p, double w, double h, const Params& params) {
        Rgb color = paramColor(params, "color", Rgb::hex(0x4cc04a));
        p.shape(Painter::roundRect(2, 2, w - 4, h - 4, w * 0.25), color, color.darker(0.35), ArtKit::outlineFor(w),
                0.18);
        p.fill(Painter::roundRect(w * 0.25, h * 0.2, w * 0.35, h * 0.18, h * 0.09), palette::white.alpha(0.45));
    });

    s.add("upgrade_arrow", [](Painter& p, double w, double h, const Params&) {
        double cx = w / 2;
        double line = ArtKit::outlineFor(h);
        // The gold line goes first, at the height where the arrowhead meets its shaft, so the
        // arrow covers its middle part.
        p.stroke(Painter::rect(w * 0.08, h * 0.55, w * 0.84, 0), palette::gold, line * 1.2);
        // The arrow's half-widths are shares of the height, not the width, so it keeps its form in
        // a wide box. The head spans 1.1 times the height, and the box has to be wider than that;
        // the stars follow the width instead.
        p.shape(Painter::polygon({{cx, h * 0.06},
                                  {cx + h * 0.55, h * 0.55},
                                  {cx + h * 0.22, h * 0.55},
                                  {cx + h * 0.22, h * 0.94},
                                  {cx - h * 0.22, h * 0.94},
                                  {cx - h * 0.22, h * 0.55},
                                  {cx - h * 0.55, h * 0.55}}),
                Rgb::hex(0x4cc04a), line);
        ArtKit::star(p, w * 0.18, h * 0.35, h * 0.16, palette::coin);
        ArtKit::star(p, w * 0.82, h * 0.35, h * 0.16, palette::coin);
    });

    s.add("tick", [](Painter& p, double w, double h, const Params&) { ArtKit::tick(p, w / 2, h / 2, w * 0.9); });

    s.add("divider", [](Painter& p, double w, double h, const Params&) {
        cairo_t* cr = p.context();
        // All four stops have the same gold and differ only in alpha: the line fades in over the
        // first 15% of the width and out over the last 15%.
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0.91, 0.7, 0.23, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0.15, 0.91, 0.7, 0.23, 1);
        cairo_pattern_add_color_stop_rgba(fade, 0.85, 0.91, 0.7, 0.23, 1);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0.91, 0.7, 0.23, 0);
        cairo_rectangle(cr, 0, h * 0.3, w, h * 0.4);
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        // `cairo_set_source` holds its own reference, so this only gives up ours. Without it the
        // pattern would leak each time a divider is drawn.
        cairo_pattern_destroy(fade);
        // The diamond reaches one full height to each side of the centre, twice as wide as it is
        // high: with w = 200 and h = 10 it spans 90 to 110.
        p.fill(Painter::polygon({{w / 2, 0}, {w / 2 + h, h / 2}, {w / 2, h}, {w / 2 - h, h / 2}}), palette::gold);
    });

    s.add("title_text", [](Painter& p, double w, double h, const Params& params) {
        Rgb color = paramColor(params, "color", palette::coin);
        std::string text = words(params);
        double size = h * 0.78;
        // The shadow is the same text a little to the right and lower, and must come before the
        // coloured letters that cover most of it.
        p.text(text, w / 2 + h * 0.04, h / 2 + h * 0.06, size, palette::black.alpha(0.45), palette::black.alpha(0.45),
               h * 0.07, w * 0.92);
        p.text(text, w / 2, h / 2, size, color, palette::outline, h * 0.07, w * 0.92);
        // A lighter sheen over the top of the letters.
        cairo_t* cr = p.context();
        // The clip limits the sheen to the top 42% of the box. The restore after it is needed
        // because a cairo clip stays in force and would cut off whatever is drawn next on this
        // context.
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, w, h * 0.42);
        cairo_clip(cr);
        // Position, size and the width argument must match the coloured pass exactly, or the light
        // tops would not line up with the letters. The outline width is 0, so the outline already
        // drawn is not laid over the sheen again.
        p.text(text, w / 2, h / 2, size, color.lighter(0.45), palette::outline, 0, w * 0.92);
        cairo_restore(cr);
    });

    s.add("caption", [](Painter& p, double w, double h, const Params& params) {
        p.text(words(params), w / 2, h / 2, h * 0.7, Rgb::hex(0x5a3414), palette::parchment, h * 0.04, w * 0.96);
    });

    s.add("ribbon", [](Painter& p, double w, double h, const Params& params) {
        double line = ArtKit::outlineFor(h);
        Rgb red = Rgb::hex(0xb8322a);
        // Folded tails behind, then the band.
        p.shape(Painter::polygon({{w * 0.02, h * 0.3}, {w * 0.18, h * 0.3}, {w * 0.18, h * 0.85}, {w * 0.02, h * 0.85},
                                  {w * 0.08, h * 0.575}}),
                red.darker(0.3), line);
        // Mirror image of the left tail: each x is one minus its counterpart. Both tails reach
        // 0.06 of the width under the band, which hides their inner ends.
        p.shape(Painter::polygon({{w * 0.98, h * 0.3}, {w * 0.82, h * 0.3}, {w * 0.82, h * 0.85}, {w * 0.98, h * 0.85},
                                  {w * 0.92, h * 0.575}}),
                red.darker(0.3), line);
        // The lower edge repeats the upper curve 0.54 of the height further down, so the band
        // bends but keeps its thickness.
        Path band = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.12, h * 0.18);
            cairo_curve_to(c, w * 0.35, h * 0.08, w * 0.65, h * 0.08, w * 0.88, h * 0.18);
            cairo_line_to(c, w * 0.88, h * 0.72);
            cairo_curve_to(c, w * 0.65, h * 0.62, w * 0.35, h * 0.62, w * 0.12, h * 0.72);
            cairo_close_path(c);
        };
        p.shape(band, red, line, 0.1);
        p.stroke(Painter::rect(w * 0.15, h * 0.2, w * 0.7, 0), palette::gold.alpha(0.0), 0);
        p.text(words(params), w / 2, h * 0.42, h * 0.3, palette::coin, palette::outline, h * 0.03, w * 0.66);
    });

    s.add("shop_button", [](Painter& p, double w, double h, const Params&) {
        double line = ArtKit::outlineFor(h);
        p.dropShadow(w / 2, h * 0.9, w * 0.42, h * 0.08);
        // An open chest spilling coins.
        p.shape(Painter::polygon({{w * 0.16, h * 0.42}, {w * 0.84, h * 0.42}, {w * 0.9, h * 0.12}, {w * 0.1, h * 0.12}}),
                palette::woodDark, line);
        // Six coins sit between 0.24 and 0.74 of the width, every second one raised by 0.06 of the
        // height. They come after the lid and before the chest's front, which hides the lower
        // parts of the row and makes the coins seem to lie inside.
        for (int i = 0; i < 6; ++i) {
            ArtKit::coin(p, w * (0.24 + 0.1 * i), h * (0.42 - 0.06 * (i % 2)), h * 0.1);
        }
        ArtKit::gem(p, w * 0.5, h * 0.34, h * 0.1, palette::gem);
        p.shape(Painter::roundRect(w * 0.12, h * 0.42, w * 0.76, h * 0.44, h * 0.06), palette::wood, line);
        p.shape(Painter::rect(w * 0.12, h * 0.5, w * 0.76, h * 0.07), palette::gold, line * 0.6);
        p.shape(Painter::roundRect(w * 0.44, h * 0.5, w * 0.12, h * 0.18, h * 0.03), palette::gold, line * 0.7);
        p.fill(Painter::circle(w * 0.5, h * 0.59, h * 0.025), palette::outline);
    });

    s.add("social_button", [](Painter& p, double w, double h, const Params&) {
        roundFace(p, w, h, Rgb::hex(0x3b5fa8));
        double line = ArtKit::outlineFor(w) * 0.7;
        // The second figure is whiter, further right and slightly lower, and is painted over the
        // first, so it appears to stand in front.
        for (int i = 0; i < 2; ++i) {
            double cx = w * (0.4 + 0.2 * i), top = h * (0.32 + 0.04 * i);
            Rgb c = i ? Rgb::hex(0xffffff) : Rgb::hex(0xd6e2f6);
            p.shape(Painter::circle(cx, top, w * 0.09), c, line);
            p.shape(Painter::roundRect(cx - w * 0.14, top + w * 0.1, w * 0.28, h * 0.22, w * 0.12), c, line);
        }
    });

    s.add("store_button", [](Painter& p, double w, double h, const Params&) {
        roundFace(p, w, h, Rgb::hex(0x2f9a52));
        double line = ArtKit::outlineFor(w) * 0.7;
        // A wide dark stroke under a narrower white one gives the handle an outline. The bag comes
        // next and covers the lower part of the ring, leaving a loop.
        p.stroke(Painter::ellipse(w / 2, h * 0.36, w * 0.11, h * 0.1), palette::outline, line * 1.6);
        p.stroke(Painter::ellipse(w / 2, h * 0.36, w * 0.11, h * 0.1), palette::white, line * 0.8);
        p.shape(Painter::roundRect(w * 0.3, h * 0.38, w * 0.4, h * 0.32, w * 0.05), palette::white, line);
        p.shape(Painter::polygon({{w * 0.45, h * 0.45}, {w * 0.58, h * 0.54}, {w * 0.45, h * 0.63}}),
                Rgb::hex(0x2f9a52), 0);
    });

    s.add("day_shield", [](Painter& p, double w, double h, const Params& params) {
        bool selected = params.has("selected");
        bool locked = params.has("locked");
        double line = ArtKit::outlineFor(w);
        double r = w * 0.44;
        double cx = w / 2, cy = h / 2;
        if (selected) {
            p.glow(cx, cy, w * 0.5, Rgb::hex(0xffe27a, 0.95));
        }
        p.dropShadow(cx, cy + r * 0.12, r, r, 0.35);
        // Locked is tested before selected, for the face and for the rim, so a day with both flags
        // has grey colours. The glow above depends on `selected` alone.
        Rgb face = locked ? Rgb::hex(0x8d8a86) : selected ? Rgb::hex(0xc98440) : palette::wood;
        Rgb rim = locked ? Rgb::hex(0x6a6866) : selected ? Rgb::hex(0xffd86a) : palette::steel;
        p.shape(Painter::circle(cx, cy, r), rim, rim.darker(0.35), line, 0.1);
        p.shape(Painter::circle(cx, cy, r * 0.84), face, face.darker(0.3), line * 0.8, 0.1);
        // Planks of the shield, behind the boss.
        cairo_t* cr = p.context();
        cairo_save(cr);
        // Clears any path left on the context; cairo would otherwise add the circle to it and clip
        // to both.
        cairo_new_path(cr);
        Painter::circle(cx, cy, r * 0.84)(cr);
        cairo_clip(cr);
        for (int i = -2; i <= 2; ++i) {
            // Each seam is a zero-width rectangle over the shield's full height, and the clip
            // trims it to the face. The outermost, at 0.68 of the radius, would otherwise run
            // across the rim.
            p.stroke(Painter::rect(cx + i * r * 0.34, cy - r, 0, 2 * r), face.darker(0.4), line * 0.6);
        }
        cairo_restore(cr);
        for (int i = 0; i < 8; ++i) {
            double a = i * kPi / 4;
            // One stud every 45 degrees at 0.92 of the radius, the middle of the rim, which lies
            // between 0.84 and 1.
            ArtKit::stud(p, cx + std::cos(a) * r * 0.92, cy + std::sin(a) * r * 0.92, w * 0.02);
        }
        if (locked) {
            ArtKit::padlock(p, cx, cy, w * 0.42, false);
            // A locked day ends with the padlock: no plate and no swords are drawn behind or
            // around it.
            return;
        }
        // A dark plate in the lower part, under the number the game writes there in pale grey at
        // 0.21 of the height (its digits reach down past the rim).
        p.shape(Painter::roundRect(cx - r * 0.46, h * 0.6, r * 0.92, h * 0.36, w * 0.06), Rgb::hex(0x3b2816, 0.9),
                palette::gold.alpha(0.8), line * 0.5);
        // Crossed swords above the number.
        for (int i = 0; i < 2; ++i) {
            // The sign mirrors the sword about the centre, so the two passes cross. Each hilt is
            // painted after its blade and covers the blade's lower end.
            double sgn = i ? 1 : -1;
            p.shape(Painter::capsule(cx - sgn * r * 0.42, cy - r * 0.05, cx + sgn * r * 0.42, cy - r * 0.62,
                                     w * 0.025),
                    palette::steel, line * 0.5);
            p.shape(Painter::capsule(cx - sgn * r * 0.5, cy + r * 0.02, cx - sgn * r * 0.36, cy - r * 0.12, w * 0.03),
                    palette::gold, line * 0.5);
        }
    });

    s.add("item_slot", [](Painter& p, double w, double h, const Params& params) {
        bool hero = params.has("hero");
        double line = ArtKit::outlineFor(h);
        p.fill(Painter::roundRect(4, 8, w - 8, h - 10, h * 0.16), palette::black.alpha(0.3));
        ArtKit::woodBoard(p, 4, 4, w - 8, h - 10, h * 0.16, true);
        ArtKit::parchment(p, w * 0.3, h * 0.12, w * 0.66, h * 0.72, h * 0.08, hero ? 91 : 92);
        // The hero's medallion sits further right than an item's square well. It is painted after
        // the parchment, so where it reaches past 0.3 of the width it overlaps the sheet.
        double ix = hero ? w * 0.23 : w * 0.17;
        if (hero) {
            p.shape(Painter::circle(ix, h * 0.42, h * 0.34), Rgb::hex(0x6e2a26), Rgb::hex(0x4a1a18), line, 0.1);
            p.stroke(Painter::circle(ix, h * 0.42, h * 0.3), palette::gold, line * 0.8);
        } else {
            p.shape(Painter::roundRect(ix - h * 0.34, h * 0.1, h * 0.68, h * 0.68, h * 0.1), Rgb::hex(0x3b2c1e),
                    Rgb::hex(0x2a1f15), line, 0.1);
            p.stroke(Painter::roundRect(ix - h * 0.3, h * 0.14, h * 0.6, h * 0.6, h * 0.08), palette::gold, line * 0.7);
        }
    });

    s.add("info_button", [](Painter& p, double w, double h, const Params&) {
        roundFace(p, w, h, Rgb::hex(0x2f6fb8));
        double line = ArtKit::outlineFor(w) * 0.6;
        p.shape(Painter::circle(w / 2, h * 0.3, w * 0.07), palette::white, line);
        p.shape(Painter::roundRect(w * 0.44, h * 0.42, w * 0.12, h * 0.33, w * 0.04), palette::white, line);
    });

    s.add("edit_box", [](Painter& p, double w, double h, const Params&) {
        p.fill(Painter::roundRect(1, 1, w - 2, h - 2, 8), Rgb::hex(0x9a8a74));
        // Inset by 2 units from the brown layer with a radius smaller by 2, so the border left
        // showing is equally thick along sides and corners. The insets are fixed and don't grow
        // with the box.
        p.fill(Painter::roundRect(3, 3, w - 6, h - 6, 6), palette::white);
        p.fill(Painter::roundRect(3, 3, w - 6, 5, 3), Rgb::hex(0xdedede));
    });

    s.add("scroll_more", [](Painter& p, double w, double h, const Params&) {
        // A golden arrowhead pointing up with a dark rim: "more of the list this way", at the ends
        // of a list's scroll bar (the game turns it round for the lower end).
        double line = ArtKit::outlineFor(std::min(w, h));
        // The third point, at 0.62 of the height, notches the base and turns a triangle into an
        // arrowhead. The other points stay one outline width off the edges to leave room for the
        // rim.
        p.shape(Painter::polygon({{w / 2, line}, {w - line, h - line}, {w / 2, h * 0.62}, {line, h - line}}),
                palette::gold, palette::outline, line);
    });

    s.add("change_plate", [](Painter& p, double w, double h, const Params&) {
        // Under a "+N" or "-N" that rises from a counter, and under the red warnings: opaque and
        // nearly black, so light green, light red and even pure red read on it over any screen.
        double line = ArtKit::outlineFor(h);
        p.fill(Painter::roundRect(1, 1, w - 2, h - 2, h / 2 - 1), Rgb::hex(0x140d07));
        // Inset and radius change by the same line width, so the gold line keeps an even distance
        // from the plate's edge, round ends included. The height must exceed two line widths plus
        // 2.
        p.stroke(Painter::roundRect(1 + line, 1 + line, w - 2 - 2 * line, h - 2 - 2 * line, h / 2 - 1 - line),
                 palette::gold.alpha(0.7), line * 0.6);
    });

    s.add("green_button", [](Painter& p, double w, double h, const Params&) { pill(p, w, h, Rgb::hex(0x4caf3c)); });

    s.add("life_button", [](Painter& p, double w, double h, const Params&) {
        pill(p, w, h, Rgb::hex(0x4caf3c));
        ArtKit::heart(p, w * 0.32, h * 0.46, h * 0.6);
        // A circling arrow: the heart brings the wall back.
        double cx = w * 0.62, cy = h * 0.46, r = h * 0.2;
        Path arc = [=](cairo_t* c) {
            // Begins a fresh sub-path; without it `cairo_arc` would draw a straight line from any
            // current point to the start of the arc.
            cairo_new_sub_path(c);
            // With y down, this runs clockwise on screen from -54 to 252 degrees, 306 in all, and
            // leaves a gap of 54 degrees at the top.
            cairo_arc(c, cx, cy, r, -kPi * 0.3, kPi * 1.4);
        };
        p.stroke(arc, palette::outline, h * 0.13);
        p.stroke(arc, palette::white, h * 0.07);
        // The arrowhead sits on the arc's first point, the upper right side of the gap. This angle
        // must stay equal to the arc's start angle.
        double ax = cx + r * std::cos(-kPi * 0.3), ay = cy + r * std::sin(-kPi * 0.3);
        p.shape(Painter::polygon({{ax - h * 0.1, ay - h * 0.08}, {ax + h * 0.1, ay - h * 0.1}, {ax + h * 0.02, ay + h * 0.1}}),
                palette::white, ArtKit::outlineFor(h) * 0.6);
    });

    s.add("buy_more_button", [](Painter& p, double w, double h, const Params&) {
        pill(p, w, h, Rgb::hex(0xe0952a));
        ArtKit::heart(p, w * 0.3, h * 0.46, h * 0.55);
        double line = ArtKit::outlineFor(h) * 0.7;
        p.shape(Painter::rect(w * 0.44, h * 0.4, w * 0.1, h * 0.1), palette::white, line);
        p.shape(Painter::rect(w * 0.465, h * 0.3, w * 0.05, h * 0.3), palette::white, line);
        // Both strokes of the plus have their own outline, and the upright's would cut across the
        // level one. This plain white patch, just inside the level bar, paints over those lines so
        // the two join into one sign.
        p.fill(Painter::rect(w * 0.447, h * 0.405, w * 0.088, h * 0.09), palette::white);
        ArtKit::coin(p, w * 0.7, h * 0.46, h * 0.24);
    });
}

} // namespace assetgen
