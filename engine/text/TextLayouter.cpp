#include "engine/text/TextLayouter.h"

#include "engine/text/FontFace.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float estimatedAdvance = 0.6f;    // em per character without a font
constexpr float estimatedLineHeight = 1.2f; // em per line without a font
constexpr float estimatedAscender = 0.95f;  // em; with the descender it fills the line
// Rounding slack so that text measured to exactly the box width stays on one line.
constexpr float fitTolerance = 1e-3f;

bool isSpace(char32_t c) { return c == U' '; }
} // namespace

TextLayouter::TextLayouter(FontFace* fontFace, float size)
    : face(fontFace), fontSize(std::isfinite(size) && size > 0 ? size : 0) {}

std::u32string TextLayouter::visibleCharacters(const std::string& text) {
    std::u32string decoded = Utf8::decode(text);
    std::u32string out;
    out.reserve(decoded.size());
    for (char32_t c : decoded) {
        if (c == U'\t') {
            out.push_back(U' ');
        } else if (c == U'\n' || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))) {
            out.push_back(c);
        }
    }
    return out;
}

float TextLayouter::step(char32_t previous, char32_t c) {
    if (!face) return estimatedAdvance * fontSize;
    const uint32_t glyph = face->glyphFor(c);
    float em = face->advance(glyph);
    if (previous != 0) em += face->kerning(face->glyphFor(previous), glyph);
    return em * fontSize;
}

float TextLayouter::measure(const std::u32string& line) {
    float width = 0;
    char32_t previous = 0;
    for (char32_t c : line) {
        width += step(previous, c);
        previous = c;
    }
    return width;
}

std::vector<TextLayouter::PlacedGlyph> TextLayouter::place(const std::string& lineText) {
    std::vector<PlacedGlyph> glyphs;
    if (!face) return glyphs;
    const std::u32string line = visibleCharacters(lineText);
    glyphs.reserve(line.size());
    // Same sums in the same order as `measure`, so drawing lands exactly where layout measured.
    float pen = 0;
    char32_t previous = 0;
    for (char32_t c : line) {
        const uint32_t glyph = face->glyphFor(c);
        const float kern = previous != 0 ? face->kerning(face->glyphFor(previous), glyph) * fontSize : 0;
        glyphs.push_back({glyph, pen + kern});
        pen += step(previous, c);
        previous = c;
    }
    return glyphs;
}

void TextLayouter::wrap(const std::u32string& paragraph, float width, std::vector<std::u32string>& lines) {
    const float limit = width + fitTolerance;
    std::u32string line;
    float lineWidth = 0;
    auto newLine = [&] {
        lines.push_back(line);
        line.clear();
        lineWidth = 0;
    };
    // Adds characters one by one, breaking wherever the next one would leave the box: how a word
    // wider than the box is cut. A line always takes at least one character so wrapping ends.
    auto addBreakingByCharacter = [&](const std::u32string& run) {
        for (char32_t c : run) {
            float advance = step(line.empty() ? 0 : line.back(), c);
            if (!line.empty() && lineWidth + advance > limit) {
                newLine();
                advance = step(0, c);
            }
            line.push_back(c);
            lineWidth += advance;
        }
    };

    size_t i = 0;
    const size_t n = paragraph.size();
    // Leading spaces belong to the first word: they are the writer's indentation.
    size_t wordStart = 0;
    while (i < n && isSpace(paragraph[i])) ++i;
    while (i < n) {
        size_t wordEnd = i;
        while (wordEnd < n && !isSpace(paragraph[wordEnd])) ++wordEnd;
        const std::u32string word = paragraph.substr(wordStart, wordEnd - wordStart);
        if (line.empty()) {
            addBreakingByCharacter(word);
        } else {
            float extra = 0;
            char32_t previous = line.back();
            for (char32_t c : word) {
                extra += step(previous, c);
                previous = c;
            }
            if (lineWidth + extra <= limit) {
                line += word;
                lineWidth += extra;
            } else {
                // The spaces before a word that moves to the next line are dropped.
                newLine();
                size_t firstLetter = 0;
                while (firstLetter < word.size() && isSpace(word[firstLetter])) ++firstLetter;
                addBreakingByCharacter(word.substr(firstLetter));
            }
        }
        wordStart = wordEnd;
        i = wordEnd;
        while (i < n && isSpace(paragraph[i])) ++i;
    }
    lines.push_back(line);
}

TextLayout TextLayouter::layout(const TextStyle& style, const std::string& text) {
    TextLayout result;
    const float ascender = (face ? face->getAscender() : estimatedAscender) * fontSize;
    const float lineHeight = (face ? face->getLineHeight() : estimatedLineHeight) * fontSize;
    result.ascender = ascender;
    result.descender = (face ? face->getDescender() : estimatedAscender - estimatedLineHeight) * fontSize;
    result.lineHeight = lineHeight;

    const float boxWidth = std::isfinite(style.dimensions.width) ? std::max(0.0f, style.dimensions.width) : 0;
    const float boxHeight = std::isfinite(style.dimensions.height) ? std::max(0.0f, style.dimensions.height) : 0;

    std::vector<std::u32string> lines;
    const std::u32string characters = visibleCharacters(text);
    if (!characters.empty()) {
        size_t start = 0;
        while (true) {
            size_t end = characters.find(U'\n', start);
            const std::u32string paragraph =
                characters.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
            if (boxWidth > 0) {
                wrap(paragraph, boxWidth, lines);
            } else {
                lines.push_back(paragraph);
            }
            if (end == std::u32string::npos) break;
            start = end + 1;
        }
    }
    if (style.hasBox()) {
        // Spaces at a line's end only push aligned text off centre (and out of a tight box).
        for (std::u32string& line : lines) {
            while (!line.empty() && isSpace(line.back())) line.pop_back();
        }
    }

    std::vector<float> widths;
    widths.reserve(lines.size());
    float widest = 0;
    for (const std::u32string& line : lines) {
        widths.push_back(measure(line));
        widest = std::max(widest, widths.back());
    }
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    result.contentSize.width = boxWidth > 0 ? boxWidth : widest;
    result.contentSize.height = boxHeight > 0 ? boxHeight : blockHeight;

    // Top of the block of lines, measured from the bottom of the box. An overflowing block keeps
    // its aligned edge (or centre) and spills out of the other side.
    float blockTop = blockHeight;
    if (boxHeight > 0) {
        switch (style.vAlignment) {
        case TextVAlignment::Top: blockTop = boxHeight; break;
        case TextVAlignment::Center: blockTop = (boxHeight + blockHeight) * 0.5f; break;
        case TextVAlignment::Bottom: blockTop = blockHeight; break;
        }
    }

    result.lines.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        line.text = Utf8::encode(lines[i]);
        line.width = widths[i];
        const float room = result.contentSize.width - widths[i];
        switch (style.hAlignment) {
        case TextHAlignment::Left: line.x = 0; break;
        case TextHAlignment::Center: line.x = room * 0.5f; break;
        case TextHAlignment::Right: line.x = room; break;
        }
        line.baseline = blockTop - ascender - lineHeight * static_cast<float>(i);
        result.lines.push_back(std::move(line));
    }
    return result;
}

} // namespace engine
