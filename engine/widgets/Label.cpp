/*
 * Holds a label's text, style and paint and turns them into a shared run for the renderer. Changes
 * that move glyphs go through relayout, which measures the text and updates the node's size at
 * once; changes to shadow, outline or fill only drop the run. The next draw, or a direct
 * getTextRun call, builds a fresh run from the current members, and an unchanged label keeps
 * handing out the same one.
 */
#include "engine/widgets/Label.h"

#include "engine/render/RenderContext.h"
#include "engine/scene/Director.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRun.h"

#include <algorithm>

namespace engine {

Label* Label::create() {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::init() {
    return initWithString("", "", 12, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

bool Label::initWithString(const std::string& s, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text = s;
    style.fontName = fontName;
    style.fontSize = std::max(0.0f, fontSize);
    style.dimensions = dimensions;
    style.hAlignment = hAlignment;
    style.vAlignment = vAlignment;
    relayout();
    return true;
}

void Label::relayout() {
    Director* d = director();
    // With no director there is no font library to measure with, so the layout stays a default one
    // until a later change runs this again.
    layout = d ? d->getFontLibrary().layout(style, text) : TextLayout{};
    Node::setContentSize(layout.contentSize);
    run.reset();
}

void Label::setString(const std::string& s) {
    // Setting the same string keeps the layout and the run, so a renderer's picture cached by the
    // run's address stays usable. EditBox relies on this being cheap, as it sets the string on
    // each refresh.
    if (s == text) {
        return;
    }
    text = s;
    relayout();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == style.fontName) {
        return;
    }
    style.fontName = fontName;
    relayout();
}

void Label::setFontSize(float fontSize) {
    // Clamped before the comparison, so a negative size on a label already at 0 counts as no
    // change.
    fontSize = std::max(0.0f, fontSize);
    if (fontSize == style.fontSize) {
        return;
    }
    style.fontSize = fontSize;
    relayout();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == style.dimensions) {
        return;
    }
    style.dimensions = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == style.hAlignment) {
        return;
    }
    style.hAlignment = alignment;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == style.vAlignment) {
        return;
    }
    style.vAlignment = alignment;
    relayout();
}

void Label::enableShadow(const Size& offset, float opacity, float blur, bool) {
    paint.shadow = true;
    paint.shadowOffset = Vec2(offset.width, offset.height);
    // Clamping comes before the cast because converting an out-of-range float to uint8_t is
    // undefined; 300 becomes 255 and -5 becomes 0.
    paint.shadowOpacity = static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f));
    paint.shadowBlur = std::max(0.0f, blur);
    run.reset();
}

void Label::disableShadow(bool) {
    paint.shadow = false;
    run.reset();
}

void Label::enableStroke(const Color3B& color, float width, bool) {
    paint.outlineColor = color;
    // The width lives in the style but does not affect the content size, so the existing layout is
    // kept and only the run is dropped.
    style.outlineWidth = std::max(0.0f, width);
    run.reset();
}

void Label::disableStroke(bool) {
    style.outlineWidth = 0;
    run.reset();
}

void Label::setFontFillColor(const Color3B& color, bool) {
    paint.fillColor = color;
    run.reset();
}

std::shared_ptr<const TextRun> Label::getTextRun() {
    if (!run) {
        // A new object is made instead of editing the old one: renderers may still hold the
        // previous run, and a new address tells them to rasterise again.
        auto built = std::make_shared<TextRun>();
        built->text = text;
        built->style = style;
        built->layout = layout;
        built->paint = paint;
        // The node's opacity travels with the draw command and is multiplied in by paintFor: 255 *
        // 128 / 255 = 128. Any lower value here would fade the label twice.
        built->paint.opacity = 255;
        run = std::move(built);
    }
    return run;
}

void Label::draw(RenderContext& context) {
    if (text.empty()) {
        return;
    }
    context.getDrawList().addText(this, getTextRun(), context.getTransform(), context.getDisplayedColor(),
                                  context.getDisplayedOpacity());
}

} // namespace engine
