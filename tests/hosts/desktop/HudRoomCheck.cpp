/*
 * Parses a text report into drawings and returns one line for each clash found between a battle's
 * HUD and its play. The z-order tells which part of the battle a drawing belongs to, while the
 * draw order tells which of two overlapping drawings lies on top. The play is gathered first; one
 * pass then holds the texts at or above the HUD's z-order against it, and a second holds the
 * play's health bars against HUD drawings painted after them.
 */
#include "tests/hosts/desktop/HudRoomCheck.h"

#include "engine/base/Json.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool contains(double px, double py) const { return px >= x && px <= right() && py >= y && py <= bottom(); }
};

Box boxOf(const engine::JsonValue& value) {
    return {value[0].asNumber(), value[1].asNumber(), value[2].asNumber(), value[3].asNumber()};
}

// The boxes overlap by more than the slack both ways; `centre` gets the middle of the overlap.
bool meet(const Box& a, const Box& b, double& cx, double& cy) {
    // For [400,40,80,30] and [420,50,60,60] the overlap is x 420 to 480 and y 50 to 70, with its
    // middle at 450,60. Boxes that lie apart give a negative width or height and fail the test;
    // the middle then means nothing.
    const double x0 = std::max(a.x, b.x), x1 = std::min(a.right(), b.right());
    const double y0 = std::max(a.y, b.y), y1 = std::min(a.bottom(), b.bottom());
    cx = 0.5 * (x0 + x1);
    cy = 0.5 * (y0 + y1);
    return x1 - x0 > HudRoomCheck::kSlack && y1 - y0 > HudRoomCheck::kSlack;
}

std::string describe(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", b.x, b.y, b.w, b.h);
    return text;
}

struct Drawing {
    double order = 0;
    std::string what; // the text in quotes, or the drawing node's class
    std::string node;
    std::string layer;
    int z = 0;
    Box box;
    int opacity = 255;
    bool hides = false;
    bool veil = false;
    bool shadow = false;
};

Drawing drawingOf(const engine::JsonValue& entry, bool isText) {
    Drawing d;
    d.order = entry["order"].asNumber();
    d.node = entry["node"].asString();
    d.what = isText ? "\"" + entry["text"].asString() + "\"" : d.node;
    // A line break in a label would split its fault over two lines.
    std::replace(d.what.begin(), d.what.end(), '\n', ' ');
    d.layer = entry["layer"].asString();
    d.z = static_cast<int>(entry["z"].asNumber());
    d.box = boxOf(entry["box"]);
    d.opacity = static_cast<int>(entry["opacity"].asNumber());
    d.hides = !isText && entry["hides"].asBool();
    d.veil = d.hides && entry["veil"].asBool();
    d.shadow = isText && entry["shadow"].asBool();
    return d;
}

} // namespace

std::vector<std::string> HudRoomCheck::faults(const std::string& reportJson, const std::string& layer,
                                              const Orders& orders, const std::string& healthBar) {
    std::vector<std::string> out;
    engine::JsonValue report;
    engine::JsonError error;
    // An unreadable report has to be a fault, as an empty list would pass for a battle in order.
    if (!engine::JsonValue::parse(reportJson, report, &error)) {
        out.push_back("the text report does not read: " + error.describe());
        return out;
    }
    std::vector<Drawing> texts, drawings;
    for (const engine::JsonValue& entry : report["texts"].elements()) texts.push_back(drawingOf(entry, true));
    for (const engine::JsonValue& entry : report["drawn"].elements()) drawings.push_back(drawingOf(entry, false));

    auto inPlay = [&](const Drawing& d) {
        return d.layer == layer && d.z >= orders.play && d.z < orders.hud && d.opacity >= kLeastOpacity;
    };
    // These point into drawings and texts, so neither vector may grow from here on.
    std::vector<const Drawing*> play;
    for (const std::vector<Drawing>* list : {&drawings, &texts}) {
        for (const Drawing& d : *list) {
            if (inPlay(d)) play.push_back(&d);
        }
    }
    // Something drawn after `from` and before `to` hides the point (`veilOnly`: a veil does).
    auto hidden = [&](double from, double to, double x, double y, bool veilOnly) {
        // Both bounds are strict, so neither of the two drawings being compared can count as
        // hiding the point between them.
        return std::any_of(drawings.begin(), drawings.end(), [&](const Drawing& d) {
            return (veilOnly ? d.veil : d.hides) && d.order > from && d.order < to && d.box.contains(x, y);
        });
    };

    for (const Drawing& text : texts) {
        if (text.layer != layer || text.z < orders.hud || text.shadow || text.opacity == 0) continue;
        // 1e18 serves as no upper limit, so a veil drawn at any time after the text counts. Only
        // the middle of the text is tested.
        if (hidden(text.order, 1e18, text.box.x + 0.5 * text.box.w, text.box.y + 0.5 * text.box.h, true)) continue;
        for (const Drawing* part : play) {
            double cx, cy;
            if (!meet(text.box, part->box, cx, cy)) continue;
            // Drawn later, the part covers the letters whatever lies between; drawn earlier, it
            // counts only if nothing hides the middle of the overlap.
            if (part->order > text.order) {
                out.push_back("the HUD's " + text.what + " " + describe(text.box) + " is drawn over by " + part->what +
                              " " + describe(part->box));
            } else if (!hidden(part->order, text.order, cx, cy, false)) {
                out.push_back("the HUD's " + text.what + " " + describe(text.box) + " lies on " + part->what + " " +
                              describe(part->box));
            }
        }
    }
    for (const Drawing& bar : drawings) {
        if (!inPlay(bar) || bar.node != healthBar) continue;
        for (const Drawing& over : drawings) {
            double cx, cy;
            // Whether the HUD's drawing hides is not asked: from kLeastOpacity up it counts. The
            // upper bound on z leaves popups out.
            if (over.layer == layer && over.z >= orders.hud && over.z < orders.popup && over.order > bar.order &&
                over.opacity >= kLeastOpacity && meet(bar.box, over.box, cx, cy)) {
                out.push_back("a health bar " + describe(bar.box) + " is under the HUD's " + over.what + " " +
                              describe(over.box));
            }
        }
    }
    return out;
}
