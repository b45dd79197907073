#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

#include <string>

namespace engine {

class EditBoxDelegate;
class Label;
class Scale9Sprite;

// A one-line text field on a nine-slice background. It shows its text, or the placeholder in its
// own colour while the text is empty, in a label inside the background (the end of the text when
// it is too long for the box). A tap inside the box focuses it through the director's text input
// dispatcher, which then feeds it the host's typing.
//
// Text is UTF-8. Whatever arrives, typed or set, is repaired first: malformed sequences become
// U+FFFD, control characters (line breaks, tabs, NUL) are dropped, and the text is cut to the
// maximum length in characters. Valid text is kept byte for byte.
//
// It is a swallowing touch handler at Menu::kHandlerPriority unless told otherwise, claiming only
// touches that start inside it while it and its ancestors are visible. Positioned by its anchor,
// (0.5, 0.5).
class EditBox : public Layer {
public:
    enum class ReturnType { Default, Done, Send, Search, Go };
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    enum class InputFlag { None, Password, Sensitive, InitialCapsWord, InitialCapsSentence, InitialCapsAllCharacters };

    // Room between the box's left edge and the text, in points.
    static constexpr float kTextPadding = 6;

    // `background` may be null (no frame is drawn); it is stretched to the box's size.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    virtual bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);

    void setText(const std::string& text);
    const std::string& getText() const { return text; }
    // Characters (code points) in the text.
    size_t getTextLength() const;
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder; }
    void setFont(const std::string& fontName, float fontSize);
    void setFontName(const std::string& fontName);
    void setFontSize(float fontSize);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor; }
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor; }
    // In characters; 0 or less means no limit. A shorter limit cuts the current text.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return maxLength; }
    void setReturnType(ReturnType type) { returnType = type; }
    ReturnType getReturnType() const { return returnType; }
    void setInputMode(InputMode mode) { inputMode = mode; }
    InputMode getInputMode() const { return inputMode; }
    // Password shows every character as a bullet; the other flags are hints for the keyboard.
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag; }
    void setDelegate(EditBoxDelegate* d) { delegate = d; }
    EditBoxDelegate* getDelegate() const { return delegate; }

    // Has the keyboard focus.
    bool isEditing() const { return editing; }
    // Typing at the end of the text, as the dispatcher delivers it; the delegate hears each change.
    void insertText(const std::string& utf8);
    void deleteBackward();

    // The label showing the text or the placeholder, and the frame.
    Label* getDisplayLabel() const { return label; }
    Scale9Sprite* getBackground() const { return background; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onExit() override;
    void visit(RenderContext& context) override;

protected:
    EditBox() = default;

private:
    friend class TextInputDispatcher;
    // Calls from the dispatcher.
    void editingDidBegin();
    void editingDidEnd();
    void returnPressed();

    // What the text may hold: repaired, without controls, within the limit.
    std::string sanitize(const std::string& utf8, size_t roomInCharacters) const;
    size_t room() const;
    void refreshLabel();
    bool containsWorldPoint(const Vec2& point) const;
    void notifyTextChanged();

    std::string text;                                   // the box's text, valid UTF-8
    std::string placeholder;                            // shown while the text is empty
    Color3B fontColor = Color3B::white();               // text colour
    Color3B placeholderColor = Color3B(128, 128, 128);  // placeholder colour
    int maxLength = 0;                                  // characters, 0 = unlimited
    ReturnType returnType = ReturnType::Default;        // keyboard return key label
    InputMode inputMode = InputMode::Any;               // keyboard kind
    InputFlag inputFlag = InputFlag::None;              // keyboard hints / password display
    EditBoxDelegate* delegate = nullptr;                // told of edits (not retained)
    bool editing = false;                               // focused
    Label* label = nullptr;                             // child showing text or placeholder
    Scale9Sprite* background = nullptr;                 // child frame, or null
    bool textOverflows = false;                         // the label is wider than the box
};

} // namespace engine
