/*
 * Turns font names into faces, then lays out and draws text with them. A name goes through the
 * resolver to a path and from there to a face, or else to the first fallback that loads; the
 * outcome is remembered, even when it is null. Layouts are kept in a cache of their own, while
 * images are drawn anew on each call. The faces share one FreeType library, which closes after
 * them.
 */
#include "engine/text/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace engine {

namespace {

template <typename T>
void appendBytes(std::string& key, const T& value) {
    // Copies the value's raw bytes in the machine's own order, which suits a key held in memory
    // but not one stored or sent elsewhere. Floating-point values therefore match by bit pattern.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

// Everything that decides a layout; the outline width does not move glyphs, so it is left out.
std::string layoutKey(const TextStyle& style, const std::string& text) {
    std::string key;
    key.reserve(style.fontName.size() + text.size() + 32);
    // The length in front tells where the font name ends. The fields after it have fixed sizes, so
    // the text can come last without a length of its own and two different requests cannot form
    // the same key.
    appendBytes(key, static_cast<uint32_t>(style.fontName.size()));
    key += style.fontName;
    appendBytes(key, style.fontSize);
    appendBytes(key, style.dimensions.width);
    appendBytes(key, style.dimensions.height);
    appendBytes(key, static_cast<uint8_t>(style.hAlignment));
    appendBytes(key, static_cast<uint8_t>(style.vAlignment));
    key += text;
    return key;
}

} // namespace

FontLibrary::FontLibrary(FontResolver fontResolver, std::vector<std::string> fallbacks, size_t layoutCacheCapacity)
    : resolver(std::move(fontResolver)), fallbackFonts(std::move(fallbacks)), layouts(layoutCacheCapacity) {
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) {
        logWarning("FreeType did not start; text sizes are estimated and labels are not drawn");
        ft = nullptr;
    }
    // With a null library FontFace::load refuses every path, so names resolve to no face and
    // render returns an empty image.
    library = ft;
}

FontLibrary::~FontLibrary() {
    // Faces belong to the FreeType library and must close before it does.
    facesByName.clear();
    fallback = nullptr;
    faces.clear();
    if (library) FT_Done_FreeType(library);
}

// The list is tried from the top and mixes Linux, macOS and Windows locations; a path that does
// not exist on the machine fails to load and is passed over.
std::vector<std::string> FontLibrary::defaultFallbackFonts() {
    return {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
        "/System/Library/Fonts/Supplemental/Arial Bold.ttf",
        "/Library/Fonts/Arial Bold.ttf",
        "C:/Windows/Fonts/arialbd.ttf",
    };
}

// Owns the faces by path, so two names that resolve to the same file share one face. A path that
// fails is stored as null and not opened again. The raw pointer stays good after the move because
// only ownership changes hands, not the object's address.
FontFace* FontLibrary::faceAt(const std::string& path) {
    if (path.empty()) return nullptr;
    auto found = faces.find(path);
    if (found != faces.end()) return found->second.get();
    std::unique_ptr<FontFace> face = FontFace::load(library, path);
    FontFace* raw = face.get();
    faces.emplace(path, std::move(face));
    return raw;
}

FontFace* FontLibrary::fallbackFace() {
    if (!fallbackSearched) {
        // A null fallback could mean either not searched yet or nothing loads, so a separate flag
        // records the search. If every path fails, the last null result stays in place.
        fallbackSearched = true;
        for (const std::string& path : fallbackFonts) {
            if ((fallback = faceAt(path))) break;
        }
    }
    return fallback;
}

// The missing-font warnings appear once per name, because the result is stored at the end and
// later calls stop at the lookup. A missing resolver acts like an unknown name: the path is empty
// and the fallback is tried.
FontFace* FontLibrary::faceFor(const std::string& fontName) {
    auto found = facesByName.find(fontName);
    if (found != facesByName.end()) return found->second;
    const std::string path = resolver ? resolver(fontName) : std::string();
    FontFace* face = faceAt(path);
    if (!face) {
        const std::string why = path.empty() ? "not found" : "does not load from " + path;
        face = fallbackFace();
        if (face) {
            logWarning("Font \"%s\" %s; drawing it with %s", fontName.c_str(), why.c_str(),
                       face->getPath().c_str());
        } else {
            logWarning("Font \"%s\" %s and no fallback font loads; its text sizes are estimated",
                       fontName.c_str(), why.c_str());
        }
    }
    // Stores the fallback, or null, under the requested name as well, so a font file that turns up
    // later does not change the answer found here.
    facesByName.emplace(fontName, face);
    return face;
}

std::string FontLibrary::fontPath(const std::string& fontName) {
    FontFace* face = faceFor(fontName);
    return face ? face->getPath() : std::string();
}

TextLayout FontLibrary::layout(const TextStyle& style, const std::string& text) {
    const std::string key = layoutKey(style, text);
    // Returns a copy, so the caller's layout does not depend on how long the cache keeps its
    // entry.
    if (const TextLayout* cached = layouts.find(key)) return *cached;
    // The face may be null here; unlike render, this method carries on, since a text size is still
    // wanted when no font loads.
    TextLayouter layouter(faceFor(style.fontName), style.fontSize);
    TextLayout result = layouter.layout(style, text);
    layouts.insert(key, result);
    return result;
}

TextImage FontLibrary::render(const TextLayout& layout, const TextStyle& style, const TextPaint& paint,
                              float pixelsPerPoint) {
    // The face is looked up again from the style, so the style has to name the same font the
    // layout was made with for the two to agree.
    FontFace* face = faceFor(style.fontName);
    if (!face) return {};
    TextRasterizer rasterizer(library, *face);
    return rasterizer.render(layout, style, paint, pixelsPerPoint);
}

} // namespace engine
