/*
 * Draws the campaign chart with Cairo on an in-memory image and writes it as a PNG: bars of units,
 * a line of enemy health and a line of wall health for each player, in three stacked panels. Each
 * panel is framed first, and the box returned for its plot then places everything drawn in it.
 * Data must be scaled by the same axis top that the panel was given, or the marks and the axis
 * numbers disagree. Later drawing covers earlier drawing, so lines come before their dots and
 * notes.
 */
#include "tools/balancechart/BalanceChart.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kInk{0.15, 0.15, 0.18};
constexpr Rgb kGrid{0.86, 0.86, 0.88};
constexpr Rgb kUnits{0.30, 0.50, 0.78};
constexpr Rgb kGeneral{0.80, 0.33, 0.22};
constexpr Rgb kHealth{0.45, 0.30, 0.62};
constexpr Rgb kWall{0.33, 0.62, 0.36};
constexpr Rgb kLost{0.75, 0.20, 0.20};
// The players' lines, in the order given (novice, casual, expert in the balance run): drawn from
// the last to the first, each thinner than the one under it, so lines that meet stay in sight.
constexpr Rgb kPlayerColours[] = {{0.90, 0.55, 0.10}, {0.30, 0.50, 0.78}, {0.33, 0.62, 0.36}};
constexpr double kPlayerWidths[] = {2.0, 3.5, 6.0};
// Must not exceed the length of kPlayerColours or kPlayerWidths, since both are indexed by player
// up to this count.
constexpr int kMostPlayers = 3;

void colour(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Here y is the baseline, and alignX is the share of the text's width that lies left of x: 0
// starts at x, 0.5 centres on it, 1 ends there. A text 40 wide at x 100 with 0.5 starts at 80.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, double alignX = 0,
          bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    cairo_move_to(cr, x - alignX * extents.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

// A round number at or above `value` for an axis top.
double axisTop(double value) {
    // log10 has no finite result here, and callers divide by the axis top, so an all-zero panel
    // gets an axis of 1.
    if (value <= 0) {
        return 1;
    }
    // The power of ten at or below the value. For 340 the step is 100; 100, 200 and 250 are too
    // low, so the top becomes 500.
    const double step = std::pow(10.0, std::floor(std::log10(value)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * step >= value) {
            return m * step;
        }
    }
    // Ten steps normally cover the value, so this is reached only if rounding in log10 or pow
    // leaves the step a little low.
    return 10 * step;
}

std::string label(double value) {
    char s[32];
    if (value >= 1000) {
        std::snprintf(s, sizeof s, "%.0fk", value / 1000);
    } else {
        std::snprintf(s, sizeof s, "%g", value);
    }
    return s;
}

// One panel: its frame, grid, axis numbers and title; returns the plot's box.
struct Box {
    double x, y, w, h;
};

// The margins hold the texts: 70 left for axis numbers, 34 above for the title, 26 below for day
// numbers and 20 free at the right. The argument top only sets the axis numbers; scaling the data
// is left to the caller.
Box panel(cairo_t* cr, const Box& area, const std::string& title, double top, int days) {
    const Box plot{area.x + 70, area.y + 34, area.w - 90, area.h - 60};
    colour(cr, kInk);
    text(cr, title, area.x + 10, area.y + 20, 16, 0, true);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= 4; ++i) {
        // Cairo's y grows downwards, so i = 0 is the bottom line with the label 0 and i = 4 the
        // top one.
        const double y = plot.y + plot.h - plot.h * i / 4.0;
        colour(cr, kGrid);
        cairo_move_to(cr, plot.x, y + 0.5);
        cairo_line_to(cr, plot.x + plot.w, y + 0.5);
        cairo_stroke(cr);
        colour(cr, kInk);
        text(cr, label(top * i / 4.0), plot.x - 8, y + 5, 12, 1);
    }
    for (int d = 0; d < days; ++d) {
        // The middle of the day's slot, by the same formula as slot in writePng; the two must stay
        // alike for day numbers to stand under their bars and points.
        const double x = plot.x + plot.w * (d + 0.5) / days;
        colour(cr, kInk);
        text(cr, std::to_string(d + 1), x, plot.y + plot.h + 18, 12, 0.5);
    }
    return plot;
}

} // namespace

bool BalanceChart::writePng(const std::vector<Day>& days, const std::vector<Player>& players,
                            const std::string& title, const std::string& path, int width, int height,
                            std::string& error) {
    // Returns before any Cairo object exists, and keeps the day count n, a divisor below, above
    // zero.
    if (days.empty()) {
        error = "no days to draw";
        return false;
    }
    // On failure Cairo hands back an object in an error state, not null. Drawing on it does
    // nothing, and the error comes out as the status of the PNG write at the end.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    colour(cr, kInk);
    text(cr, title, width / 2.0, 30, 20, 0.5, true);

    const int n = static_cast<int>(days.size());
    // The title takes the top 50 pixels and the day caption the bottom 40. At a height of 900 each
    // panel gets 810 / 3 = 270.
    const double top = 50, panelHeight = (height - top - 40) / 3.0;
    auto slot = [&](const Box& plot, int d) { return plot.x + plot.w * (d + 0.5) / n; };
    // Takes 60% of a day's slot, at most 40 pixels; the 90 matches the side margins in panel. At a
    // width of 1200, 30 days give 37 * 0.6 = 22.2, while 10 days would give 66.6 and are held at
    // 40.
    const double barWidth = std::min(40.0, (width - 90.0) / n * 0.6);

    // Units.
    double most = 0;
    for (const Day& day : days) {
        most = std::max(most, static_cast<double>(day.units));
    }
    double axis = axisTop(most);
    Box plot = panel(cr, {0, top, static_cast<double>(width), panelHeight},
                     "Enemy units sent (red: a general comes)", axis, n);
    for (int d = 0; d < n; ++d) {
        const double h = plot.h * days[d].units / axis;
        colour(cr, days[d].general ? kGeneral : kUnits);
        cairo_rectangle(cr, slot(plot, d) - barWidth / 2, plot.y + plot.h - h, barWidth, h);
        cairo_fill(cr);
        colour(cr, kInk);
        text(cr, std::to_string(days[d].units), slot(plot, d), plot.y + plot.h - h - 4, 11, 0.5);
    }

    // Enemy health per second.
    most = 0;
    for (const Day& day : days) {
        most = std::max(most, day.healthPerSecond);
    }
    axis = axisTop(most);
    plot = panel(cr, {0, top + panelHeight, static_cast<double>(width), panelHeight},
                 "Enemy health sent per second of battle", axis, n);
    colour(cr, kHealth);
    cairo_set_line_width(cr, 2.5);
    for (int d = 0; d < n; ++d) {
        const double y = plot.y + plot.h - plot.h * days[d].healthPerSecond / axis;
        // The points build one path, stroked once after the loop. A single day leaves no line,
        // only its dot.
        if (d == 0) {
            cairo_move_to(cr, slot(plot, d), y);
        } else {
            cairo_line_to(cr, slot(plot, d), y);
        }
    }
    cairo_stroke(cr);
    // A second pass, because an arc added while the line was being built would join its path, and
    // so that the dots cover the line.
    for (int d = 0; d < n; ++d) {
        const double y = plot.y + plot.h - plot.h * days[d].healthPerSecond / axis;
        colour(cr, days[d].general ? kGeneral : kHealth);
        cairo_arc(cr, slot(plot, d), y, 4.5, 0, 2 * M_PI);
        cairo_fill(cr);
        colour(cr, kInk);
        char value[32];
        std::snprintf(value, sizeof value, "%.0f", days[d].healthPerSecond);
        text(cr, value, slot(plot, d), y - 9, 11, 0.5);
    }

    // Wall health left, a line a player.
    plot = panel(cr, {0, top + 2 * panelHeight, static_cast<double>(width), panelHeight},
                 "Wall health left at the day's end, % (xN: won at attempt N; a cross: lost)", 100, n);
    // Players past the third are left out of the lines, notes and legend alike.
    const int playerCount = std::min(static_cast<int>(players.size()), kMostPlayers);
    // Captures plot by reference, so it works in the third panel's box, which must be set before
    // the first call. A lost day lies at 0 whatever its percentage.
    auto wallY = [&](const Day& day) {
        return plot.y + plot.h - plot.h * (day.won ? std::clamp(day.wallLeftPercent, 0.0, 100.0) : 0) / 100;
    };
    // Goes by the day's own number, not its place in the list, so a run with gaps still lines up
    // with the axis. Day 3 takes slot 2, and numbers outside the axis are held at its ends.
    auto daySlot = [&](const Day& day) { return slot(plot, std::clamp(day.day - 1, 0, n - 1)); };
    for (int p = playerCount - 1; p >= 0; --p) {
        const std::vector<Day>& played = players[p].days;
        colour(cr, kPlayerColours[p]);
        cairo_set_line_width(cr, kPlayerWidths[p]);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (size_t d = 0; d < played.size(); ++d) {
            if (d == 0) {
                cairo_move_to(cr, daySlot(played[d]), wallY(played[d]));
            } else {
                cairo_line_to(cr, daySlot(played[d]), wallY(played[d]));
            }
        }
        cairo_stroke(cr);
        for (const Day& day : played) {
            const double x = daySlot(day), y = wallY(day);
            if (day.won) {
                colour(cr, kPlayerColours[p]);
                // The radii are 3.5, 4.25 and 5.5, each wider than half its line, so where points
                // meet a rim of the lower player's dot still shows.
                cairo_arc(cr, x, y, kPlayerWidths[p] / 2 + 2.5, 0, 2 * M_PI);
                cairo_fill(cr);
            } else {
                colour(cr, kLost);
                // Changes the shared line width, which is why each player sets its own again
                // before its line.
                cairo_set_line_width(cr, 3);
                cairo_move_to(cr, x - 7, y - 7);
                cairo_line_to(cr, x + 7, y + 7);
                cairo_move_to(cr, x - 7, y + 7);
                cairo_line_to(cr, x + 7, y - 7);
                cairo_stroke(cr);
            }
        }
    }
    // Attempts beyond the first, over the players' points: under a line at 100 % they go below
    // it, each player's on its own row so that labels of one day do not meet.
    for (int p = 0; p < playerCount; ++p) {
        for (const Day& day : players[p].days) {
            // A win at the first attempt needs no note; a lost day gets one even after a single
            // attempt.
            if (day.won && day.attempts <= 1) {
                continue;
            }
            const double x = daySlot(day), y = wallY(day);
            const std::string note = day.won ? "x" + std::to_string(day.attempts) : "lost x" + std::to_string(day.attempts);
            colour(cr, day.won ? kPlayerColours[p] : kLost);
            const double row = 14.0 * p;
            // Within 30 pixels of the plot's top the notes go below the point, by 18, 32 and 46
            // pixels for the three players. Elsewhere they go above it, by 10, 24 and 38.
            text(cr, note, x, y < plot.y + 30 ? y + 18 + row : y - 10 - row, 11, 0.5, true);
        }
    }
    // The legend, in the panel's top right corner below the 100 % line's labels.
    for (int p = 0; p < playerCount; ++p) {
        // Rows are stacked up from the plot's bottom edge in player order: with three players
        // their baselines lie 52, 34 and 16 pixels above it.
        const double x = plot.x + plot.w - 110, y = plot.y + plot.h - 16 - 18.0 * (playerCount - 1 - p);
        colour(cr, kPlayerColours[p]);
        cairo_set_line_width(cr, kPlayerWidths[p]);
        cairo_move_to(cr, x, y - 4);
        cairo_line_to(cr, x + 26, y - 4);
        cairo_stroke(cr);
        colour(cr, kInk);
        text(cr, players[p].name, x + 34, y, 12);
    }
    colour(cr, kInk);
    text(cr, "campaign day", width / 2.0, height - 8, 13, 0.5);

    cairo_destroy(cr);
    // The status is kept so that the surface is released on success and failure alike, before the
    // result is looked at.
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
