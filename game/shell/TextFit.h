#pragma once

#include <string>

namespace engine {
class Label;
} // namespace engine

// Keeps texts whose length the layout cannot know in advance (names, stock counts, totals, value
// lines) inside the room their screen gives them. The layout sizes its fonts from the visible
// height alone, so on a 4:3 screen the same text is wider against pictures that keep their size;
// these helpers only ever make a text smaller, never below kSmallestFactor of the size it was
// made with, and leave a text that fits exactly as it was.
class TextFit {
public:
    TextFit() = delete;

    // The smallest fraction of its size a text is made down to.
    static constexpr float kSmallestFactor = 0.35f;

    // A label without a box: lowers its font size until its widest line is at most `width` points
    // wide (in the label's own units, before any scale).
    static void fitWidth(engine::Label* label, float width);
    // A label with a box: lowers its font size until no word is cut across lines and its lines fit
    // the box's height (one line is always allowed, even when the box is shorter than a line).
    static void fitBox(engine::Label* label);
    // Lowers the font size until the label's lines take at most `height` points (one line too:
    // for two labels sharing a button, one above the other).
    static void fitHeight(engine::Label* label, float height);
    // A label whose text changes while it shows (a stock count): sets the text at `fontSize`, the
    // size it was made with, then fits it to `width` as fitWidth does.
    static void setStringWithin(engine::Label* label, const std::string& text, float fontSize, float width);
    // Whether the label's text, at its present size, shows as `fitBox` wants it.
    static bool fitsBox(engine::Label* label);
};
