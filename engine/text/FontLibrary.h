#pragma once

#include "engine/text/TextImage.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextLayoutCache.h"
#include "engine/text/TextPaint.h"
#include "engine/text/TextStyle.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;

namespace engine {

class FontFace;

// Maps a font name as the game writes it to a font file path; "" when there is none.
using FontResolver = std::function<std::string(const std::string& fontName)>;

// Measures, lays out and draws label texts with TrueType fonts. Every label and every renderer
// goes through one library, so text sits in the same place headless and on screen.
//
// A font name the resolver cannot place, or whose file does not load, is drawn with the first
// fallback font that loads, and is logged once. When no font loads at all, sizes are estimated
// (0.6 x size per character, 1.2 x size per line) and nothing is drawn; text never crashes.
//
// GL thread only. The library is an ordinary object owned by whoever made it (the director
// owns the game's); it holds no global state.
class FontLibrary {
public:
    explicit FontLibrary(FontResolver resolver, std::vector<std::string> fallbackFonts = defaultFallbackFonts(),
                         size_t layoutCacheCapacity = 256);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Bold sans fonts at their usual paths on Debian and a few other systems, best first.
    static std::vector<std::string> defaultFallbackFonts();

    // Lines of the text in the style's box. Malformed UTF-8 shows as U+FFFD; characters the font
    // lacks use its .notdef glyph.
    TextLayout layout(const TextStyle& style, const std::string& text);

    // The label drawn at `pixelsPerPoint` pixels per point (2 on a 2x screen): the shadow, the
    // outline (width from the style) and the fill. Empty when nothing shows or no font loads.
    TextImage render(const TextLayout& layout, const TextStyle& style, const TextPaint& paint, float pixelsPerPoint);

    // The file a font name is drawn with; "" when its sizes are estimated.
    std::string fontPath(const std::string& fontName);

private:
    // The face for a font name (resolving, loading and falling back once per name); null when
    // no font loads.
    FontFace* faceFor(const std::string& fontName);
    // The face of a file, opened once; null when the file does not load.
    FontFace* faceAt(const std::string& path);
    FontFace* fallbackFace();

    FT_LibraryRec_* library = nullptr;                                   // FreeType; null if it failed to start
    FontResolver resolver;                                               // game font name to file
    std::vector<std::string> fallbackFonts;                              // files tried for unknown names
    std::unordered_map<std::string, std::unique_ptr<FontFace>> faces;    // by file path; null = does not load
    std::unordered_map<std::string, FontFace*> facesByName;              // by game font name, after fallback
    FontFace* fallback = nullptr;                                        // first fallback that loaded
    bool fallbackSearched = false;                                       // whether `fallback` is settled
    TextLayoutCache layouts;                                             // recent layouts by style and text
};

} // namespace engine
