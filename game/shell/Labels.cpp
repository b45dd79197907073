/*
 * Builds labels in one place: makeWithStroke gets its label from make and only adds the outline,
 * so colour, position and shadow are set the same way for both.
 */
#include "game/shell/Labels.h"

#include "engine/widgets/Label.h"

engine::Label* Labels::make(const std::string& text, const std::string& fontFile, float fontSize,
                            const engine::Vec2& position, const engine::Color3B& color, bool shadow) {
    engine::Label* label = engine::Label::create(text, fontFile, fontSize);
    if (!label) {
        return nullptr;
    }
    label->setColor(color);
    label->setPosition(position);
    if (shadow) {
        label->enableShadow(engine::Size(3, 3), 255.0f, 1.0f, true);
    }
    return label;
}

engine::Label* Labels::makeWithStroke(const std::string& text, const std::string& fontFile, float fontSize,
                                      const engine::Vec2& position, float strokeWidth, const engine::Color3B& fillColor,
                                      const engine::Color3B& strokeColor, bool shadow) {
    // The fill colour goes in as make's text colour; a null from make is passed on, so callers
    // must check the result.
    engine::Label* label = make(text, fontFile, fontSize, position, fillColor, shadow);
    if (label) {
        label->enableStroke(strokeColor, strokeWidth, true);
    }
    return label;
}
