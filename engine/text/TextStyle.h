#pragma once

#include "engine/base/Size.h"

#include <string>

namespace engine {

// Where each line sits across the label's width.
enum class TextHAlignment { Left, Center, Right };

// Where the block of lines sits inside the dimensions box's height.
enum class TextVAlignment { Top, Center, Bottom };

// Everything about a label that decides where its glyphs go. The game names fonts the way it
// ships them ("GROBOLD.ttf", "Arial-BoldMT"); the font library resolves those names to files.
struct TextStyle {
    std::string fontName;
    float fontSize = 12;           // em size in points
    Size dimensions;               // 0 x 0: no box, the label is as big as its text. A width alone
                                   // wraps at that width; a height alone fixes the height.
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    float outlineWidth = 0;        // in points, 0 = no outline; never changes the content size

    bool hasBox() const { return dimensions.width > 0 || dimensions.height > 0; }
};

} // namespace engine
