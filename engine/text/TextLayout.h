#pragma once

#include "engine/base/Size.h"
#include "engine/text/TextLine.h"

#include <vector>

namespace engine {

// Where a label's text goes. Identical for the headless host and the screen renderer, since both
// get it from the same font library; drawing follows the lines exactly.
struct TextLayout {
    Size contentSize;             // the dimensions box when one is set, otherwise the text's extent
    std::vector<TextLine> lines;  // top line first; lines may overflow a box's height
    float lineHeight = 0;         // distance between successive baselines
    float ascender = 0;           // top of the font's glyphs above the baseline
    float descender = 0;          // bottom of the font's glyphs relative to the baseline (negative)
};

} // namespace engine
