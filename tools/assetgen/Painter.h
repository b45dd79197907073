#pragma once

#include "tools/assetgen/Rgb.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// Builds a path on a cairo context (without filling or stroking it).
using Path = std::function<void(cairo_t*)>;

// The house style on a cairo context: shapes filled with a base colour and one darker shade on the
// side away from the light (top left), thick dark outlines, soft drop shadows, outlined bold text.
// Coordinates are the context's (pixels, y down, unless the caller transformed it).
class Painter {
public:
    explicit Painter(cairo_t* context) : cr(context) {}

    cairo_t* context() const { return cr; }

    // Base colour, a darker crescent towards the lower right, then the outline (0 = none).
    void shape(const Path& path, const Rgb& base, double outlineWidth, double shadeDepth = 0.12);
    void shape(const Path& path, const Rgb& base, const Rgb& shade, double outlineWidth, double shadeDepth = 0.12);
    void fill(const Path& path, const Rgb& color);
    void stroke(const Path& path, const Rgb& color, double width);
    // A vertical gradient fill from `top` to `bottom` over the path's extents.
    void gradient(const Path& path, const Rgb& top, const Rgb& bottom);
    // A soft dark ellipse on the ground.
    void dropShadow(double cx, double cy, double rx, double ry, double strength = 0.4);
    // A soft round glow of the colour, fading out at `radius`.
    void glow(double cx, double cy, double radius, const Rgb& color);

    // Bold sans text centred on (cx, cy), shrunk to fit `maxWidth` when given (> 0), filled and
    // outlined.
    void text(const std::string& words, double cx, double cy, double size, const Rgb& fillColor,
              const Rgb& outlineColor, double outlineWidth, double maxWidth = 0);

    // Path builders.
    static Path rect(double x, double y, double w, double h);
    static Path roundRect(double x, double y, double w, double h, double radius);
    static Path circle(double cx, double cy, double r);
    static Path ellipse(double cx, double cy, double rx, double ry);
    static Path polygon(std::vector<std::pair<double, double>> points);
    static Path star(double cx, double cy, double outer, double inner, int points, double turnDegrees = -90);
    static Path heart(double cx, double cy, double size);
    // A rod with round ends from (x0, y0) to (x1, y1).
    static Path capsule(double x0, double y0, double x1, double y1, double radius);
    // Several paths as one (for fills; overlapping parts use the non-zero rule).
    static Path both(Path a, Path b);

private:
    cairo_t* cr; // not owned
};

} // namespace assetgen
