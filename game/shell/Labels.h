#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

#include <string>

namespace engine {
class Label;
} // namespace engine

// The label factories every screen uses. The labels are not added to any parent; null when the
// engine cannot make the label.
class Labels {
public:
    Labels() = delete;

    // A label of the text in the font and size, coloured and placed; with `shadow`, a drop shadow
    // offset (3, 3), opacity 255 and blur 1.
    static engine::Label* make(const std::string& text, const std::string& fontFile, float fontSize,
                               const engine::Vec2& position, const engine::Color3B& color, bool shadow);
    // As make, then an outline of `strokeColor` and `strokeWidth` (the shadow goes on first).
    static engine::Label* makeWithStroke(const std::string& text, const std::string& fontFile, float fontSize,
                                         const engine::Vec2& position, float strokeWidth,
                                         const engine::Color3B& fillColor, const engine::Color3B& strokeColor,
                                         bool shadow);
};
