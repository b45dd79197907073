#include "tests/hosts/desktop/ReadingCheck.h"

#include "engine/base/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Two drawings differ at a pixel by at least this much in one channel: the text drew there. The
// drawings come from one renderer and differ nowhere else, so a small step is enough (and a text
// close to its background's colour still shows where it is).
constexpr int kDrawnDifference = 4;
// A text whose shown part is at least this large (square pixels) but changes almost no pixel is
// drawn in its background's colour.
constexpr double kLeastArea = 200;
// Fewer drawn pixels than this: the text shows nothing to check (a blank or a dot).
constexpr size_t kFewestPixels = 12;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
};

Box boxOf(const engine::JsonValue& value) {
    return {value[0].asNumber(), value[1].asNumber(), value[2].asNumber(), value[3].asNumber()};
}

Box intersect(const Box& a, const Box& b) {
    const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const double x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

bool within(const Box& inner, const Box& outer) {
    constexpr double s = ReadingCheck::kSlack;
    return inner.x >= outer.x - s && inner.y >= outer.y - s && inner.right() <= outer.right() + s &&
           inner.bottom() <= outer.bottom() + s;
}

std::string describe(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", b.x, b.y, b.w, b.h);
    return text;
}

double linear(Uint8 channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const SDL_Color& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

SDL_Color pixelAt(SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint8* p = row + 4 * x;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

struct Text {
    std::string text;
    SDL_Color fill{};
    int opacity = 255;
    double size = 0;
    Box box, clip, room;
    std::string roomPicture;
    bool clipped = false; // a clip is in force
    bool covered = false, shadow = false;
    int family = 0;
    Box ink;              // across as its lines are laid out, up and down as far as its drawing
                          // changed pixels (its box until measured)

    // What of the text can show: its box, cut by the clip in force.
    Box shown() const { return clipped ? clip : box; }
    // What of its letters shows.
    Box shownInk() const { return clipped ? intersect(ink, clip) : ink; }
    bool read() const { return !covered && !shadow && opacity >= ReadingCheck::kLeastOpacity && !shown().empty(); }
    std::string name() const {
        std::string oneLine = text;
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        return "\"" + oneLine + "\"";
    }
};

} // namespace

double ReadingCheck::contrast(const SDL_Color& a, const SDL_Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> ReadingCheck::faults(const std::string& reportJson, SDL_Surface* shown,
                                              SDL_Surface* behind) {
    std::vector<std::string> out;
    engine::JsonValue report;
    engine::JsonError error;
    if (!engine::JsonValue::parse(reportJson, report, &error)) {
        out.push_back("the text report does not read: " + error.describe());
        return out;
    }
    const int width = static_cast<int>(report["frame"][0].asNumber());
    const int height = static_cast<int>(report["frame"][1].asNumber());
    if (!shown || !behind || shown->w != width || shown->h != height || behind->w != width || behind->h != height) {
        out.push_back("the two drawings are not of the report's frame size");
        return out;
    }
    const Box visible = boxOf(report["visible"]);

    // The pixels inside `area` where the two drawings differ: what a text drew there.
    auto drawnIn = [&](const Box& area, const std::function<void(int, int, const SDL_Color&)>& each) {
        const Box inside = intersect(area, Box{0, 0, static_cast<double>(width), static_cast<double>(height)});
        const int x0 = static_cast<int>(std::floor(inside.x)), y0 = static_cast<int>(std::floor(inside.y));
        const int x1 = std::min(width, static_cast<int>(std::ceil(inside.right())));
        const int y1 = std::min(height, static_cast<int>(std::ceil(inside.bottom())));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const SDL_Color a = pixelAt(shown, x, y), b = pixelAt(behind, x, y);
                if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) >= kDrawnDifference) {
                    each(x, y, b);
                }
            }
        }
    };

    std::vector<Text> texts;
    for (const engine::JsonValue& entry : report["texts"].elements()) {
        Text t;
        t.text = entry["text"].asString();
        const engine::JsonValue& fill = entry["fill"];
        t.fill = SDL_Color{static_cast<Uint8>(fill[0].asNumber()), static_cast<Uint8>(fill[1].asNumber()),
                           static_cast<Uint8>(fill[2].asNumber()), 255};
        t.opacity = static_cast<int>(entry["opacity"].asNumber());
        t.size = entry["size"].asNumber();
        t.box = boxOf(entry["box"]);
        t.clipped = !entry["clip"].isNull();
        if (t.clipped) {
            t.clip = boxOf(entry["clip"]);
        }
        t.room = boxOf(entry["room"]);
        t.roomPicture = entry["roomPicture"].asString();
        t.covered = entry["covered"].asBool();
        t.shadow = entry["shadow"].asBool();
        t.family = static_cast<int>(entry["family"].asNumber());
        // The letters' extent: across, the lines as laid out (where a letter runs onto a ground of
        // its own colour it changes no pixel, yet it is there); up and down, as far as the drawing
        // changed pixels (the font's ascender and descender reach past digits and capitals).
        t.ink = t.box;
        if (t.read()) {
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            drawnIn(t.box, [&](int x, int y, const SDL_Color&) {
                x0 = std::min(x0, static_cast<double>(x));
                y0 = std::min(y0, static_cast<double>(y));
                x1 = std::max(x1, x + 1.0);
                y1 = std::max(y1, y + 1.0);
            });
            if (x1 > x0) {
                t.ink = Box{t.box.x, y0, t.box.w, y1 - y0};
            }
        }
        texts.push_back(t);
    }

    for (const Text& t : texts) {
        if (!t.read()) {
            continue;
        }
        // Letters against what is behind them.
        const bool large = t.size >= kLargeSize * height;
        const double needed = large ? kLargeContrast : kSmallContrast;
        size_t drawn = 0, enough = 0;
        double worst = 21, sum = 0;
        drawnIn(t.shown(), [&](int, int, const SDL_Color& b) {
            ++drawn;
            const double ratio = contrast(t.fill, b);
            sum += ratio;
            worst = std::min(worst, ratio);
            if (ratio >= needed) {
                ++enough;
            }
        });
        const Box visibleArea = intersect(t.shown(), Box{0, 0, static_cast<double>(width), static_cast<double>(height)});
        if (drawn < kFewestPixels && visibleArea.w * visibleArea.h >= kLeastArea) {
            out.push_back(t.name() + ": its letters do not show against what is behind it");
        }
        if (drawn >= kFewestPixels && static_cast<double>(enough) < kEnoughPixels * static_cast<double>(drawn)) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "%s: contrast %.1f on average (worst %.1f) against what is behind it, %.0f%% of its "
                          "pixels reach %.1f",
                          t.name().c_str(), sum / static_cast<double>(drawn), worst,
                          100.0 * static_cast<double>(enough) / static_cast<double>(drawn), needed);
            out.push_back(line);
        }

        // Room.
        if (!within(t.shownInk(), visible)) {
            out.push_back(t.name() + " " + describe(t.shownInk()) + " runs past the screen's edge " +
                          describe(visible));
        }
        if (!t.roomPicture.empty() && !within(t.shownInk(), t.room)) {
            out.push_back(t.name() + " " + describe(t.shownInk()) + " runs off " + t.roomPicture + " " +
                          describe(t.room));
        }
    }

    // Texts over texts.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].read()) {
            continue;
        }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (!texts[j].read() || texts[j].family == texts[i].family) {
                continue;
            }
            const Box both = intersect(texts[i].shownInk(), texts[j].shownInk());
            if (both.w > 2 * kSlack && both.h > 2 * kSlack) {
                out.push_back(texts[i].name() + " " + describe(texts[i].shown()) + " and " + texts[j].name() + " " +
                              describe(texts[j].shown()) + " lie over each other");
            }
        }
    }
    return out;
}
