#pragma once

#include "engine/scene/Node.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextPaint.h"
#include "engine/text/TextStyle.h"

#include <memory>
#include <string>

namespace engine {

struct TextRun;

// A TrueType text label. Its content size is the laid-out text's extent, measured by the
// director's font library (the dimensions box instead, when one is set), and is up to date as soon
// as a setter returns. Anchor (0.5, 0.5); lines are centred and the block sits at the top of a box
// unless told otherwise.
//
// Colour: the font fill colour is part of the label's paint; the node colour (setColor) tints it,
// and the node opacity fades the whole label, shadow and outline included. Tint and opacity are
// applied by the draw command, so fades and colour actions never rebuild the text.
class Label : public Node {
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                         TextHAlignment hAlignment, TextVAlignment vAlignment = TextVAlignment::Top);
    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    // Malformed UTF-8 is kept as given and shows as U+FFFD.
    void setString(const std::string& text);
    const std::string& getString() const { return text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return style.fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return style.fontSize; }
    // 0 x 0 removes the box: the label is as big as its text. A width alone wraps at that width.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return style.dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return style.hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return style.vAlignment; }

    // A drop shadow under the text. The offset is in points, x to the right and y down the screen
    // ((3, 3) puts it below and to the right); opacity 0..255 (clamped); blur radius in points.
    // The text is redrawn at the next frame whatever `updateTexture` says: it only exists for
    // callers that pass it.
    void enableShadow(const Size& offset, float opacity, float blur, bool updateTexture = true);
    void disableShadow(bool updateTexture = true);
    // An outline of the colour and width (points) around every glyph; it never changes the size.
    void enableStroke(const Color3B& color, float width, bool updateTexture = true);
    void disableStroke(bool updateTexture = true);
    void setFontFillColor(const Color3B& color, bool updateTexture = true);
    const Color3B& getFontFillColor() const { return paint.fillColor; }
    bool isShadowEnabled() const { return paint.shadow; }
    bool isStrokeEnabled() const { return style.outlineWidth > 0; }

    const TextStyle& getTextStyle() const { return style; }
    const TextPaint& getTextPaint() const { return paint; }
    const TextLayout& getTextLayout() const { return layout; }
    // What draw() hands to renderers; the same object until the label changes.
    std::shared_ptr<const TextRun> getTextRun();

    void draw(RenderContext& context) override;

protected:
    Label() = default;

private:
    // Lays the text out again and adopts its size.
    void relayout();

    std::string text;                   // the label's string
    TextStyle style;                    // font, size, box, alignment, outline width
    TextPaint paint;                    // fill, outline colour, shadow
    TextLayout layout;                  // where the lines go, from the font library
    std::shared_ptr<const TextRun> run; // built on demand, dropped when anything changes
};

} // namespace engine
