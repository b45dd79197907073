#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"

#include "tests/engine/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using engine::Size;
using engine::TextHAlignment;
using engine::TextLayout;
using engine::TextVAlignment;
using texttest::style;

class TextLayoutTest : public texttest::FontTest {
protected:
    float widthOf(const std::string& text, float size = 20) { return library.layout(style(size), text).contentSize.width; }

    engine::FontLibrary library = texttest::makeLibrary();
};

const char* const purchaseNote =
    "If in past you have made a purchase and you have not received goods for it, then please enter your "
    "Order ID in the box below and hit submit button.";

TEST_F(TextLayoutTest, WidthGrowsWithTextAndSizeAndIsStableAcrossLibraries) {
    const float one = widthOf("Gold"), two = widthOf("Gold 100"), three = widthOf("Gold 1000");
    EXPECT_GT(one, 0);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    // Layout is scale-free: twice the size is twice the width and line height, nothing rounded.
    EXPECT_NEAR(widthOf("Gold 1000", 40), 2 * three, 1e-3);
    const TextLayout small = library.layout(style(20), "Gold"), big = library.layout(style(40), "Gold");
    EXPECT_NEAR(big.lineHeight, 2 * small.lineHeight, 1e-4);
    EXPECT_NEAR(small.contentSize.height, small.lineHeight, 1e-4);
    EXPECT_GE(small.lineHeight, small.ascender - small.descender);
    EXPECT_LT(small.descender, 0);

    // A fresh library (no cache, new FreeType) measures to the same bit, as does a cache hit.
    engine::FontLibrary other = texttest::makeLibrary();
    for (const char* text : {"Gold", "Gold 100", purchaseNote}) {
        const TextLayout a = library.layout(style(20, {200, 0}), text);
        const TextLayout b = other.layout(style(20, {200, 0}), text);
        const TextLayout c = library.layout(style(20, {200, 0}), text);
        ASSERT_EQ(a.lines.size(), b.lines.size());
        for (size_t i = 0; i < a.lines.size(); ++i) {
            EXPECT_EQ(a.lines[i].width, b.lines[i].width);
            EXPECT_EQ(a.lines[i].width, c.lines[i].width);
            EXPECT_EQ(a.lines[i].text, b.lines[i].text);
        }
    }
}

TEST_F(TextLayoutTest, UsesTheFontsOwnAdvancesAndKerning) {
    // DejaVu Sans Bold: "i" is much narrower than "W", and the pair "AV" is kerned together.
    EXPECT_LT(widthOf("iiii"), 0.6f * widthOf("WWWW"));
    EXPECT_LT(widthOf("AV"), widthOf("A") + widthOf("V") - 0.5f);
    // The estimate (0.6 em a character) would give exactly 48 here.
    EXPECT_NE(widthOf("abcd"), 48.0f);
}

TEST_F(TextLayoutTest, LineBreaksMakeLinesOneLineHeightApart) {
    for (const char* text : {"Okay\nCancel", "Okay\r\nCancel"}) {
        const TextLayout layout = library.layout(style(20), text);
        ASSERT_EQ(layout.lines.size(), 2u) << text;
        EXPECT_EQ(layout.lines[0].text, "Okay");
        EXPECT_EQ(layout.lines[1].text, "Cancel");
        EXPECT_FLOAT_EQ(layout.lines[0].baseline - layout.lines[1].baseline, layout.lineHeight);
        EXPECT_FLOAT_EQ(layout.contentSize.height, 2 * layout.lineHeight);
        EXPECT_FLOAT_EQ(layout.lines[0].baseline, layout.contentSize.height - layout.ascender);
        EXPECT_FLOAT_EQ(layout.contentSize.width, std::max(layout.lines[0].width, layout.lines[1].width));
        EXPECT_FLOAT_EQ(layout.lines[1].width, widthOf("Cancel"));
    }
    // An empty line in the middle still takes its height.
    EXPECT_EQ(library.layout(style(20), "a\n\nb").lines.size(), 3u);
}

// Words in order, split at spaces.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST_F(TextLayoutTest, WrapsWordsInsideTheBoxWidth) {
    const float boxWidth = 220;
    const TextLayout layout = library.layout(style(20, {boxWidth, 0}), purchaseNote);
    ASSERT_GT(layout.lines.size(), 3u);
    EXPECT_FLOAT_EQ(layout.contentSize.width, boxWidth);
    EXPECT_FLOAT_EQ(layout.contentSize.height, layout.lineHeight * static_cast<float>(layout.lines.size()));

    std::vector<std::string> seen;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& text = layout.lines[i].text;
        EXPECT_LE(layout.lines[i].width, boxWidth + 1e-3) << text;
        EXPECT_FLOAT_EQ(layout.lines[i].width, widthOf(text)) << text;
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.front(), ' ');
        EXPECT_NE(text.back(), ' ');
        // Greedy: the next line's first word would not have fitted on this one.
        if (i + 1 < layout.lines.size()) {
            EXPECT_GT(widthOf(text + " " + words(layout.lines[i + 1].text).front()), boxWidth) << text;
        }
        for (const std::string& w : words(text)) seen.push_back(w);
    }
    EXPECT_EQ(seen, words(purchaseNote));
}

TEST_F(TextLayoutTest, BreaksAWordWiderThanTheBoxByCharacter) {
    const std::string longWord = "Supercalifragilisticexpialidocious";
    const float boxWidth = 90;
    const TextLayout layout = library.layout(style(20, {boxWidth, 0}), "a " + longWord + " b");
    ASSERT_GE(layout.lines.size(), 4u);
    std::string joined;
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, boxWidth + 1e-3) << line.text;
        joined += line.text + "|";
    }
    // "a" stays on its own line; the long word starts a fresh line and the cut loses no letter.
    EXPECT_EQ(layout.lines.front().text, "a");
    std::string rejoined;
    for (size_t i = 1; i + 1 < layout.lines.size(); ++i) rejoined += layout.lines[i].text;
    EXPECT_EQ(rejoined + layout.lines.back().text.substr(0, longWord.size() - rejoined.size()), longWord) << joined;

    // A box narrower than one character still takes a character per line and ends.
    const TextLayout narrow = library.layout(style(20, {1, 0}), "abc");
    ASSERT_EQ(narrow.lines.size(), 3u);
    EXPECT_EQ(narrow.lines[2].text, "c");
}

TEST_F(TextLayoutTest, AlignsLinesInsideTheBox) {
    const Size box{300, 200};
    const float w = widthOf("Claim");
    const TextLayout any = library.layout(style(20, box), "Claim");
    const float lh = any.lineHeight, asc = any.ascender;
    const struct {
        TextHAlignment h;
        TextVAlignment v;
        float x;
        float baseline;
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 200 - asc},
        {TextHAlignment::Center, TextVAlignment::Top, (300 - w) / 2, 200 - asc},
        {TextHAlignment::Right, TextVAlignment::Top, 300 - w, 200 - asc},
        {TextHAlignment::Left, TextVAlignment::Center, 0, (200 + lh) / 2 - asc},
        {TextHAlignment::Center, TextVAlignment::Center, (300 - w) / 2, (200 + lh) / 2 - asc},
        {TextHAlignment::Right, TextVAlignment::Bottom, 300 - w, lh - asc},
    };
    for (const auto& c : cases) {
        const TextLayout layout = library.layout(style(20, box, c.h, c.v), "Claim");
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.contentSize, box);
        EXPECT_NEAR(layout.lines[0].x, c.x, 1e-3) << static_cast<int>(c.h) << "," << static_cast<int>(c.v);
        EXPECT_NEAR(layout.lines[0].baseline, c.baseline, 1e-3) << static_cast<int>(c.h) << "," << static_cast<int>(c.v);
    }

    // Two centred lines in a centred box: the block's middle is the box's middle.
    const TextLayout two = library.layout(style(20, box, TextHAlignment::Center, TextVAlignment::Center), "Coming\nTomorrow");
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_NEAR(two.lines[0].baseline, (200 + 2 * lh) / 2 - asc, 1e-3);
    EXPECT_NEAR(two.lines[1].x, (300 - widthOf("Tomorrow")) / 2, 1e-3);

    // Without a box the lines align among themselves within the widest one.
    const TextLayout free = library.layout(style(20, {}, TextHAlignment::Right), "a\nwide line");
    EXPECT_FLOAT_EQ(free.contentSize.width, widthOf("wide line"));
    EXPECT_FLOAT_EQ(free.lines[0].x, free.contentSize.width - widthOf("a"));
    EXPECT_FLOAT_EQ(free.lines[1].x, 0);
}

TEST_F(TextLayoutTest, TextTallerThanTheBoxIsStillLaidOut) {
    const Size box{120, 30};
    const TextLayout top = library.layout(style(20, box), purchaseNote);
    const TextLayout bottom = library.layout(style(20, box, TextHAlignment::Left, TextVAlignment::Bottom), purchaseNote);
    EXPECT_EQ(top.contentSize, box);
    ASSERT_GT(top.lines.size(), 5u);
    // Top alignment spills below the box, bottom alignment above it.
    EXPECT_NEAR(top.lines.front().baseline, 30 - top.ascender, 1e-3);
    EXPECT_LT(top.lines.back().baseline, 0);
    EXPECT_NEAR(bottom.lines.back().baseline, bottom.lineHeight - bottom.ascender, 1e-3);
    EXPECT_GT(bottom.lines.front().baseline, 30);
}

TEST_F(TextLayoutTest, EmptyTextHasNoLines) {
    EXPECT_TRUE(library.layout(style(20), "").lines.empty());
    EXPECT_EQ(library.layout(style(20), "").contentSize, Size(0, 0));
    EXPECT_EQ(library.layout(style(20, {50, 40}), "").contentSize, Size(50, 40));
    // Strange sizes give an empty measure, not a crash.
    EXPECT_EQ(library.layout(style(-5), "abc").contentSize.width, 0);
    EXPECT_EQ(library.layout(style(std::nanf("")), "abc").contentSize.width, 0);
}

TEST_F(TextLayoutTest, MalformedUtf8AndUnknownCharactersStillMeasure) {
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"a\xFF" "b", "a" + replacement + "b"},             // a byte that never starts a sequence
        {"a\xC3", "a" + replacement},                       // cut off at the end
        {"\xE2\x82" "x", replacement + "x"},                // cut off mid-text: one replacement
        {"\xC0\xAF", replacement + replacement},            // overlong slash
        {"\xED\xA0\x80", replacement + replacement + replacement}, // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement}, // above U+10FFFF
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},                   // a well-formed euro sign stays
    };
    for (const auto& c : cases) {
        const TextLayout layout = library.layout(style(20), c.bytes);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0].text, c.shown);
        EXPECT_GT(layout.lines[0].width, 0);
        EXPECT_EQ(engine::Utf8::encode(engine::Utf8::decode(layout.lines[0].text)), layout.lines[0].text);
    }
    // A character the font lacks takes the width of its .notdef glyph.
    EXPECT_GT(widthOf("\xEE\x80\x80"), 0);
}

TEST_F(TextLayoutTest, MissingFontFallsBackAndLogsOncePerName) {
    texttest::LogCapture logged;
    engine::FontLibrary fallingBack([](const std::string&) { return std::string(); }, {"/nonexistent/font.ttf", texttest::fontPath});
    const float width = fallingBack.layout(style(20), "Okay").contentSize.width;
    fallingBack.layout(style(30), "Okay");
    fallingBack.render(fallingBack.layout(style(20), "Okay"), style(20), {}, 1);
    EXPECT_FLOAT_EQ(width, widthOf("Okay"));
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].find("GROBOLD.ttf"), std::string::npos);
    EXPECT_EQ(fallingBack.fontPath("GROBOLD.ttf"), texttest::fontPath);

    // A second unknown name gets its own line; a file that is not a font is a missing font too.
    engine::TextStyle arial = style(20);
    arial.fontName = "Arial-BoldMT";
    fallingBack.layout(arial, "Okay");
    EXPECT_EQ(logged.lines.size(), 2u);
    const std::string garbage = ::testing::TempDir() + "/not-a-font.ttf";
    std::ofstream(garbage) << "this is no TrueType file";
    engine::FontLibrary notAFont([garbage](const std::string&) { return garbage; }, {texttest::fontPath});
    EXPECT_FLOAT_EQ(notAFont.layout(style(20), "Okay").contentSize.width, widthOf("Okay"));
    EXPECT_EQ(logged.lines.size(), 3u);
}

TEST_F(TextLayoutTest, WithoutAnyFontSizesAreEstimated) {
    texttest::LogCapture logged;
    engine::FontLibrary none([](const std::string&) { return std::string(); }, {"/nonexistent/font.ttf"});
    const TextLayout layout = none.layout(style(10, {}, TextHAlignment::Center), "abcd\nab");
    EXPECT_FLOAT_EQ(layout.contentSize.width, 24);
    EXPECT_FLOAT_EQ(layout.lineHeight, 12);
    EXPECT_FLOAT_EQ(layout.contentSize.height, 24);
    EXPECT_FLOAT_EQ(layout.lines[1].x, 6);
    EXPECT_EQ(none.fontPath("GROBOLD.ttf"), "");
    EXPECT_TRUE(none.render(layout, style(10), {}, 2).empty());
    // Wrapping works on estimates too.
    EXPECT_EQ(none.layout(style(10, {13, 0}), "ab cd").lines.size(), 2u);
    EXPECT_EQ(logged.lines.size(), 1u);
}

TEST_F(TextLayoutTest, TextChangesEveryFrameWithoutStaleResults) {
    // A counting label: each text is laid out afresh or found again, never mixed up.
    engine::FontLibrary small(texttest::resolveGameFonts, {}, 4);
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 40; n += 3) {
            const std::string text = std::to_string(n * 111);
            EXPECT_EQ(small.layout(style(20), text).lines[0].text, text);
            EXPECT_FLOAT_EQ(small.layout(style(20), text).contentSize.width, widthOf(text));
        }
    }
}

} // namespace
