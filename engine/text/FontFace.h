#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace engine {

// One scalable font file opened with FreeType, with its metrics in em units (fractions of the
// font size) so that layout does not depend on the pixel density the text is later drawn at.
// Owned by the font library; must not outlive the FreeType library it was opened with.
class FontFace {
public:
    // Null when the file is missing, is not a font, or has no outlines (bitmap-only fonts cannot
    // be scaled to the game's sizes).
    static std::unique_ptr<FontFace> load(FT_LibraryRec_* library, const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& getPath() const { return path; }
    // The glyph drawn for a character; 0 (the font's .notdef) when the font lacks it.
    uint32_t glyphFor(char32_t c);
    // Horizontal advance of a glyph, in em.
    float advance(uint32_t glyph);
    // Kerning adjustment between two neighbouring glyphs, in em (usually negative or zero).
    float kerning(uint32_t left, uint32_t right);
    float getAscender() const { return ascender; }
    float getDescender() const { return descender; }
    float getLineHeight() const { return lineHeight; }
    // For drawing: the FreeType face itself.
    FT_FaceRec_* getFace() const { return face; }

private:
    FontFace(FT_FaceRec_* face, std::string path);

    FT_FaceRec_* face;                                  // the opened face, closed by the destructor
    std::string path;                                   // the file it was opened from
    float unitsPerEm = 1;                               // design units per em of the font
    float ascender = 0;                                 // em above the baseline
    float descender = 0;                                // em below the baseline (negative)
    float lineHeight = 0;                               // em between baselines
    bool hasKerning = false;                            // whether the font carries a kerning table
    std::unordered_map<char32_t, uint32_t> glyphs;      // character to glyph lookups made so far
    std::unordered_map<uint32_t, float> advances;       // glyph advances read so far
    std::unordered_map<uint64_t, float> kernings;       // glyph pair adjustments read so far
};

} // namespace engine
