#pragma once

#include "engine/text/TextImage.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextPaint.h"
#include "engine/text/TextStyle.h"

struct FT_LibraryRec_;

namespace engine {

class FontFace;

// Draws a laid-out label with one font: the shadow first, then the outline, then the fill, each
// glyph at the pen position the layout measured, scaled to the requested pixel density.
class TextRasterizer {
public:
    // Both are borrowed for the rasteriser's lifetime.
    TextRasterizer(FT_LibraryRec_* library, FontFace& face);

    // An empty image when nothing would show (no visible glyph, everything clipped away) or when
    // the picture would be unreasonably large; the latter is logged.
    TextImage render(const TextLayout& layout, const TextStyle& style, const TextPaint& paint, float pixelsPerPoint);

private:
    FT_LibraryRec_* library; // for the outline stroker
    FontFace& face;          // the label's font
};

} // namespace engine
