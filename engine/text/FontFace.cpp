/*
 * Opens a font file with FreeType and answers metric queries in em units. Loading turns away faces
 * that cannot be scaled, and the constructor evens out the vertical metrics. Glyph, advance and
 * kerning lookups each go through a map filled on first request, where a failed reading is kept as
 * 0.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace engine {

std::unique_ptr<FontFace> FontFace::load(FT_LibraryRec_* library, const std::string& path) {
    if (!library || path.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
    // The constructor divides by units_per_EM, so a zero has to be refused here. The face is not
    // yet owned by an object at this point and must be closed by hand.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return std::unique_ptr<FontFace>(new FontFace(face, path));
}

FontFace::FontFace(FT_FaceRec_* openedFace, std::string filePath) : face(openedFace), path(std::move(filePath)) {
    unitsPerEm = static_cast<float>(face->units_per_EM);
    ascender = static_cast<float>(face->ascender) / unitsPerEm;
    descender = static_cast<float>(face->descender) / unitsPerEm;
    // A few fonts leave their vertical metrics empty; keep lines apart all the same.
    if (ascender <= 0) ascender = 0.8f;
    // Makes the value negative for fonts that store the depth as a positive number; the line
    // height below depends on that sign.
    if (descender > 0) descender = -descender;
    if (descender == 0) descender = -0.2f;
    lineHeight = static_cast<float>(face->height) / unitsPerEm;
    // Lines must not overlap: with ascender 0.9, descender -0.3 and a stored height of 1.0, the
    // line height becomes 1.2.
    if (lineHeight < ascender - descender) lineHeight = ascender - descender;
    hasKerning = FT_HAS_KERNING(face);
}

FontFace::~FontFace() {
    FT_Done_Face(face);
}

uint32_t FontFace::glyphFor(char32_t c) {
    auto found = glyphs.find(c);
    if (found != glyphs.end()) return found->second;
    const uint32_t glyph = FT_Get_Char_Index(face, c);
    glyphs.emplace(c, glyph);
    return glyph;
}

float FontFace::advance(uint32_t glyph) {
    auto found = advances.find(glyph);
    if (found != advances.end()) return found->second;
    FT_Fixed units = 0;
    float em = 0;
    // Unscaled advances come in font units, so 1024 in a font of 2048 units per em gives 0.5.
    if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units) == 0) em = static_cast<float>(units) / unitsPerEm;
    advances.emplace(glyph, em);
    return em;
}

float FontFace::kerning(uint32_t left, uint32_t right) {
    if (!hasKerning || left == 0 || right == 0) return 0;
    // The left glyph fills the upper 32 bits, so the pair 3, 5 and the pair 5, 3 get different
    // keys.
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto found = kernings.find(key);
    if (found != kernings.end()) return found->second;
    FT_Vector delta{0, 0};
    float em = 0;
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) == 0) em = static_cast<float>(delta.x) / unitsPerEm;
    kernings.emplace(key, em);
    return em;
}

} // namespace engine
