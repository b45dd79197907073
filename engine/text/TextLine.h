#pragma once

#include <string>

namespace engine {

// One laid-out line of a label, in points inside the label's content box (origin lower-left).
struct TextLine {
    std::string text;  // the line's characters as valid UTF-8, without the line break
    float x = 0;       // pen start of the line's first glyph
    float baseline = 0; // baseline height above the bottom of the content box
    float width = 0;   // sum of the advances and kerning of the line's glyphs
};

} // namespace engine
