#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// Whether every text of a frame reads, from the desktop program's text report (TextReport) and
// two drawings of the same moment: the frame as shown, and the frame with the texts hidden. A text
// a player reads (not hidden under a popup's veil or a picture, not a copy under an extruded
// text, drawn at least kLeastOpacity) must:
// - stand out from what is behind its letters: the pixels its drawing changes are compared, in
//   the hidden-texts frame, with its letters' colour; at least kEnoughPixels of them must reach
//   kSmallContrast (kLargeContrast for a large title, kLargeSize of the frame's height or more);
// - keep its letters (the pixels its drawing changed) to its room (the picture it stands on) and
//   to the visible area;
// - lie over no other text (their letters' extents do not meet).
// Each fault is one line naming the text and the numbers.
class ReadingCheck {
public:
    static constexpr double kSmallContrast = 4.5;
    static constexpr double kLargeContrast = 3.0;
    static constexpr double kLargeSize = 0.07;
    static constexpr double kEnoughPixels = 0.9;
    static constexpr int kLeastOpacity = 200;
    // Rounding room in pixels for boxes that touch.
    static constexpr double kSlack = 1.5;

    // The contrast ratio of two sRGB colours (1 to 21).
    static double contrast(const SDL_Color& a, const SDL_Color& b);

    // `shown` and `behind` are RGBA32 surfaces of the report's frame size.
    static std::vector<std::string> faults(const std::string& reportJson, SDL_Surface* shown, SDL_Surface* behind);
};
