#pragma once

#include "engine/base/Color.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextPaint.h"
#include "engine/text/TextStyle.h"

#include <string>

namespace engine {

// Everything a renderer needs to draw one label: its text, the style it was laid out with, the
// layout (lines in the content box) and its paint. A label builds a new run only when one of these
// changes, so a renderer may cache its rasterised picture by the run's address.
//
// The draw command that carries a run adds what may change every frame without a new run: the
// displayed colour tints the fill, and the displayed opacity fades the whole label (fill, outline
// and shadow alike). `paintFor` combines the two into the paint to rasterise with.
struct TextRun {
    std::string text;  // the label's string, as given
    TextStyle style;   // font, size, box, alignment, outline width
    TextLayout layout; // lines placed in the content box
    TextPaint paint;   // fill, outline colour, shadow; opacity 255

    TextPaint paintFor(const Color3B& tint, uint8_t opacity) const {
        TextPaint result = paint;
        result.fillColor = {static_cast<uint8_t>(unsigned(paint.fillColor.r) * tint.r / 255),
                            static_cast<uint8_t>(unsigned(paint.fillColor.g) * tint.g / 255),
                            static_cast<uint8_t>(unsigned(paint.fillColor.b) * tint.b / 255)};
        result.opacity = static_cast<uint8_t>(unsigned(paint.opacity) * opacity / 255);
        return result;
    }
};

} // namespace engine
