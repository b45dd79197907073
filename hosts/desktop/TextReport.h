#pragma once

#include "engine/base/Json.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Director;
class Label;
} // namespace engine

// What the texts of the last drawn frame show a player, for checking that each one reads and
// keeps to its room: one entry per label drawn, taken from the director's draw list (so in
// drawing order, with the clips in force) and its node tree. Boxes are in frame pixels, y down
// from the top-left corner, as a screenshot's pixels are.
//
// Per text: "text"; "fill" (the colour its letters are drawn in, tint applied) and "opacity";
// "size" (the font's em size in pixels); "box" (where its lines' letters are, from the top of the
// first line's letters to the bottom of the last line's); "clip" (the part of the box inside the
// clip in force, null when none is, an empty box when it is clipped away); "room" and
// "roomPicture" (the picture it stands on: the nearest picture among its ancestors, or among their
// earlier children the one under its centre; the visible area, "", when there is none); "covered"
// (something drawn after it hides its centre: a picture, or a colour veil of half opacity or more,
// as a popup's dimming); "shadow" (it is one of the copies under an extruded text, not the face a
// player reads) and "family" (the same number for a text and the copies of it under it); "order"
// (its place in the draw list), "layer" (the class of the scene's layer it belongs to) and "z"
// (the z-order of that layer's branch it is drawn in).
//
// Beside the texts, "drawn": every other drawing of the frame a player may see (any opacity above
// zero), with its "order", "node" (the class of the node that drew it), "layer", "z", "box",
// "opacity" (its most opaque corner), "veil" (a plain colour, no picture) and "hides" (it hides
// what is under it, as for "covered"), so that what is
// drawn over or under a text can be told from its place in the drawing.
//
// The report also hides the readable texts for a second drawing of the same moment, whose pixels
// are then what lies behind each text.
class TextReport {
public:
    explicit TextReport(engine::Director& director);
    ~TextReport();
    TextReport(const TextReport&) = delete;
    TextReport& operator=(const TextReport&) = delete;

    // The report of the director's last draw list: {"frame": [w, h], "visible": box, "texts": [...]}.
    const engine::JsonValue& json() const { return report; }
    // Makes every readable text draw nothing (the copies under extruded texts stay) until
    // showTexts or the report goes away. Redraw the scene to see what lies behind them.
    void hideTexts();
    void showTexts();

private:
    engine::Director& director;
    engine::JsonValue report;                               // built by the constructor
    std::vector<engine::Label*> readable;                   // labels a player reads, not owned
    std::vector<std::pair<engine::Label*, uint8_t>> hidden; // their opacities while hidden
};
