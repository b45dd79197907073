#pragma once

#include "engine/text/TextLayout.h"
#include "engine/text/TextStyle.h"

#include <string>
#include <vector>

namespace engine {

class FontFace;

// Breaks a text into lines and places them in the label's box, measuring with one font at one
// size. Without a font every character is estimated at 0.6 em and lines at 1.2 em, so a machine
// with no fonts at all still gets stable, sensible sizes.
class TextLayouter {
public:
    // `face` may be null (estimated sizes). The layouter only borrows it.
    TextLayouter(FontFace* face, float fontSize);

    TextLayout layout(const TextStyle& style, const std::string& text);

    // A glyph of a laid-out line and its pen position in points from the line's start.
    struct PlacedGlyph {
        uint32_t glyph;
        float x;
    };
    // The glyphs of one line exactly where the layout measured them.
    std::vector<PlacedGlyph> place(const std::string& lineText);

    // The characters a label shows: tabs read as spaces; carriage returns and other control
    // characters take no room and draw nothing.
    static std::u32string visibleCharacters(const std::string& text);

private:
    // Kerning against the previous character (0 = line start) plus the character's own advance.
    float step(char32_t previous, char32_t c);
    float measure(const std::u32string& line);
    void wrap(const std::u32string& paragraph, float width, std::vector<std::u32string>& lines);

    FontFace* face;  // measures glyphs; null when sizes are estimated
    float fontSize;  // em size in points, never negative
};

} // namespace engine
