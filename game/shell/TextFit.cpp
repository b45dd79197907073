#include "game/shell/TextFit.h"

#include "engine/scene/Director.h"
#include "engine/text/FontLibrary.h"
#include "engine/widgets/Label.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each step takes the size down by this factor; small enough that a text ends close to its room.
constexpr float kStep = 0.95f;
// Rounding room, so that a text laid out exactly at its width counts as fitting.
constexpr float kSlack = 0.5f;

float widestLine(const engine::Label* label) {
    float widest = 0;
    for (const engine::TextLine& line : label->getTextLayout().lines) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

} // namespace

void TextFit::setStringWithin(engine::Label* label, const std::string& text, float fontSize, float width) {
    if (!label) {
        return;
    }
    label->setFontSize(fontSize);
    label->setString(text);
    fitWidth(label, width);
}

void TextFit::fitWidth(engine::Label* label, float width) {
    if (!label || width <= 0) {
        return;
    }
    const float original = label->getFontSize();
    const float smallest = kSmallestFactor * original;
    float widest = widestLine(label);
    if (widest <= width + kSlack) {
        return;
    }
    // Advances grow with the size, so one proportional step lands close; kerning and hinting may
    // leave it a little wide, which the small steps take care of.
    float size = std::max(smallest, original * width / widest);
    label->setFontSize(size);
    while (widestLine(label) > width + kSlack && size > smallest) {
        size = std::max(smallest, size * kStep);
        label->setFontSize(size);
    }
}

void TextFit::fitHeight(engine::Label* label, float height) {
    if (!label || height <= 0) {
        return;
    }
    auto linesHeight = [label] {
        const engine::TextLayout& layout = label->getTextLayout();
        return static_cast<float>(layout.lines.size()) * layout.lineHeight;
    };
    const float smallest = kSmallestFactor * label->getFontSize();
    float size = label->getFontSize();
    while (linesHeight() > height + kSlack && size > smallest) {
        size = std::max(smallest, size * kStep);
        label->setFontSize(size);
    }
}

bool TextFit::fitsBox(engine::Label* label) {
    if (!label) {
        return true;
    }
    const engine::TextStyle& style = label->getTextStyle();
    const engine::TextLayout& layout = label->getTextLayout();
    if (style.dimensions.height > 0 && layout.lines.size() > 1 &&
        static_cast<float>(layout.lines.size()) * layout.lineHeight > style.dimensions.height + kSlack) {
        return false;
    }
    if (style.dimensions.width <= 0) {
        return true;
    }
    engine::Director* director = engine::Director::current();
    if (!director) {
        return true;
    }
    // A word wider than the box is cut by the layout; measure each word on its own.
    engine::TextStyle unboxed = style;
    unboxed.dimensions = engine::Size();
    for (const std::string& word : wordsOf(label->getString())) {
        if (director->getFontLibrary().layout(unboxed, word).contentSize.width > style.dimensions.width + kSlack) {
            return false;
        }
    }
    return true;
}

void TextFit::fitBox(engine::Label* label) {
    if (!label || !label->getTextStyle().hasBox()) {
        return;
    }
    const float smallest = kSmallestFactor * label->getFontSize();
    float size = label->getFontSize();
    while (!fitsBox(label) && size > smallest) {
        size = std::max(smallest, size * kStep);
        label->setFontSize(size);
    }
}
