/*
 * Draws shapes, gradients, glows and text on a cairo context that the caller owns. The path
 * builders return closures that copy their numbers, and the drawing methods replay such a closure
 * whenever they need the outline, so one Path can be filled, shifted and stroked in turn. Drawing
 * methods start a new path first, because cairo keeps the current path in the context and
 * leftovers would be painted too.
 */
#include "tools/assetgen/Painter.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

void setColor(cairo_t* cr, const Rgb& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

} // namespace

void Painter::shape(const Path& path, const Rgb& base, double outlineWidth, double shadeDepth) {
    shape(path, base, base.darker(0.28), outlineWidth, shadeDepth);
}

// Fills the shape with the shade, clips to it, then fills the same path again in the base colour,
// shifted up and to the left. A shape 100 by 50 with shadeDepth 0.12 gets depth 6, so the copy
// moves 3.6 left and 6 up.
void Painter::shape(const Path& path, const Rgb& base, const Rgb& shade, double outlineWidth, double shadeDepth) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    double depth = std::min(x1 - x0, y1 - y0) * shadeDepth;
    setColor(cr, shade);
    // The path must survive this fill because cairo_clip uses it next.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // The base colour is the same shape moved towards the light; what it leaves uncovered at the
    // lower right is the shade.
    cairo_new_path(cr);
    // The shift applies while the path is built. It is undone before the fill, and the clip stays
    // in force, since it was set outside this inner save.
    cairo_save(cr);
    cairo_translate(cr, -depth * 0.6, -depth);
    path(cr);
    cairo_restore(cr);
    setColor(cr, base);
    cairo_fill(cr);
    cairo_restore(cr);
    // The outline waits until the clip is gone; inside it the outer half of the line would be cut
    // off.
    if (outlineWidth > 0) {
        stroke(path, palette::outline, outlineWidth);
    }
}

void Painter::fill(const Path& path, const Rgb& color) {
    cairo_new_path(cr);
    path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

void Painter::stroke(const Path& path, const Rgb& color, double width) {
    cairo_new_path(cr);
    path(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Painter::gradient(const Path& path, const Rgb& top, const Rgb& bottom) {
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases just the local one.
    cairo_pattern_destroy(pattern);
}

void Painter::dropShadow(double cx, double cy, double rx, double ry, double strength) {
    // Scaling by zero would give cairo a matrix it can't invert and put the context into an error
    // state that stops later drawing.
    if (rx <= 0 || ry <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, 0, 0, 0, strength);
    cairo_pattern_add_color_stop_rgba(pattern, 0.6, 0, 0, 0, strength * 0.7);
    cairo_pattern_add_color_stop_rgba(pattern, 1, 0, 0, 0, 0);
    cairo_set_source(cr, pattern);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

void Painter::glow(double cx, double cy, double radius, const Rgb& color) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0, color.r, color.g, color.b, color.a);
    // The outer stop keeps the colour and drops just the alpha, so the glow doesn't turn grey
    // towards its edge.
    cairo_pattern_add_color_stop_rgba(pattern, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, pattern);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void Painter::text(const std::string& words, double cx, double cy, double size, const Rgb& fillColor,
                   const Rgb& outlineColor, double outlineWidth, double maxWidth) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words.c_str(), &extents);
    // Text 200 wide with maxWidth 150 goes from size 40 to 30. It is measured again because the
    // bearings used for centring change with the size.
    if (maxWidth > 0 && extents.width > maxWidth) {
        size *= maxWidth / extents.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, words.c_str(), &extents);
    }
    // The bearings lead from the pen position to the ink box, so the visible glyphs are centred
    // and not their advance or baseline.
    double x = cx - extents.width / 2 - extents.x_bearing;
    double y = cy - extents.height / 2 - extents.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, words.c_str());
    if (outlineWidth > 0) {
        setColor(cr, outlineColor);
        // A stroke straddles the glyph edge and the fill then covers its inner half, so double the
        // width leaves outlineWidth showing outside.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fillColor);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A width or height of 0 is useful with stroke: the rectangle collapses into a straight line.
Path Painter::rect(double x, double y, double w, double h) {
    return [=](cairo_t* c) { cairo_rectangle(c, x, y, w, h); };
}

Path Painter::roundRect(double x, double y, double w, double h, double radius) {
    return [=](cairo_t* c) {
        // Keeps the corners from overlapping: a box 100 by 20 with radius 30 uses 10.
        double r = std::min({radius, w / 2, h / 2});
        // Starts a fresh sub-path, so no line is drawn from the current point when shapes are
        // joined with both.
        cairo_new_sub_path(c);
        cairo_arc(c, x + w - r, y + r, r, -kPi / 2, 0);
        cairo_arc(c, x + w - r, y + h - r, r, 0, kPi / 2);
        cairo_arc(c, x + r, y + h - r, r, kPi / 2, kPi);
        cairo_arc(c, x + r, y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(c);
    };
}

Path Painter::circle(double cx, double cy, double r) {
    return [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, r, 0, 2 * kPi);
        cairo_close_path(c);
    };
}

Path Painter::ellipse(double cx, double cy, double rx, double ry) {
    return [=](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, cx, cy);
        cairo_scale(c, rx, ry);
        cairo_new_sub_path(c);
        cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
        cairo_close_path(c);
        // Cairo stores points already transformed, so the ellipse stays while the scale goes; a
        // later stroke gets an even width.
        cairo_restore(c);
    };
}

Path Painter::polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](cairo_t* c) {
        if (points.empty()) {
            return;
        }
        cairo_move_to(c, points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i) {
            cairo_line_to(c, points[i].first, points[i].second);
        }
        cairo_close_path(c);
    };
}

// Outer and inner corners alternate: five points give ten corners 36 degrees apart. With y down,
// the default turn of -90 puts the first tip at the top.
Path Painter::star(double cx, double cy, double outer, double inner, int points, double turnDegrees) {
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < points * 2; ++i) {
        double angle = (turnDegrees + i * 180.0 / points) * kPi / 180;
        double r = i % 2 == 0 ? outer : inner;
        corners.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    return polygon(std::move(corners));
}

Path Painter::heart(double cx, double cy, double size) {
    return [=](cairo_t* c) {
        double s = size / 2;
        cairo_move_to(c, cx, cy + s * 0.95);
        cairo_curve_to(c, cx - s * 1.3, cy + s * 0.1, cx - s * 1.1, cy - s * 1.05, cx, cy - s * 0.45);
        cairo_curve_to(c, cx + s * 1.1, cy - s * 1.05, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.95);
        cairo_close_path(c);
    };
}

// Two half circles, joined by the lines cairo adds between arcs. With radius 0 the arcs shrink to
// their centres and leave a plain line to stroke.
Path Painter::capsule(double x0, double y0, double x1, double y1, double radius) {
    return [=](cairo_t* c) {
        double angle = std::atan2(y1 - y0, x1 - x0);
        cairo_new_sub_path(c);
        cairo_arc(c, x1, y1, radius, angle - kPi / 2, angle + kPi / 2);
        cairo_arc(c, x0, y0, radius, angle + kPi / 2, angle + 3 * kPi / 2);
        cairo_close_path(c);
    };
}

Path Painter::both(Path a, Path b) {
    return [a = std::move(a), b = std::move(b)](cairo_t* c) {
        a(c);
        b(c);
    };
}

} // namespace assetgen
