#pragma once

#include "engine/base/Color.h"
#include "engine/widgets/MenuItemImage.h"

#include <functional>
#include <string>

namespace engine {
class Label;
} // namespace engine

// The game's image button: a press animation (shrink to 0.9 of its scale while pressed), an
// optional text label, a choice whether pressing swaps to the selected picture, and a callback
// that arrives SCALE_ANIM_DURATION after the tap with the button as its argument.
//
// While that callback is pending, further taps on the same button are ignored (their press
// animation still plays), so two quick taps on a confirmation cannot act twice. Removing the
// button with cleanup before the callback arrives cancels it. The callback's target is kept
// alive while the callback is pending.
class CustomMenuItemImage : public engine::MenuItemImage {
public:
    // Seconds of the press and release animations and of the delay before a tap calls back.
    static constexpr float SCALE_ANIM_DURATION = 0.1f;

    // A button with the two pictures (no disabled one) calling target->selector(button).
    template <class T, class U, class N>
    static CustomMenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                       bool autoSelection, T* target, void (U::*selector)(N*)) {
        U* self = target;
        return create(normalImage, selectedImage, autoSelection, self,
                      [self, selector](engine::Node* sender) { (self->*selector)(static_cast<N*>(sender)); });
    }
    // The same with a plain function; `target`, when given, is what the function works on.
    static CustomMenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                       bool autoSelection, engine::Ref* target,
                                       std::function<void(engine::Node*)> callback);
    // Stores the callback and the auto-selection flag; no label, no animation running.
    void initObject(engine::Ref* target, std::function<void(engine::Node*)> callback, bool autoSelection);

    // The menu's activation: starts the delayed callback unless one is already pending.
    void onMenuItemClicked(engine::Node* sender);
    // Press hook: the selected picture (with auto-selection), then the shrink.
    void selected() override;
    // Release hook: the normal picture (with auto-selection), then back to the saved scale.
    void unselected() override;
    void setEnabled(bool enabled) override;
    void cleanup() override;

    // With auto-selection off, shows the selected (true) or normal (false) picture until changed;
    // with auto-selection on it does nothing.
    void setSelected(bool selected);
    void setAutoSelectionEnabled(bool enabled);
    bool isAutoSelectionEnabled() const { return autoSelectionEnabled; }
    // True from a press until the release animation has finished.
    bool isAnimationRunning() const { return animationRunning; }
    // True between a tap and its callback.
    bool isCallbackPending() const;

    // The share of the button's width a label may take: the picture's ends hold its studs, and a
    // caption keeps a little room (and its drop shadow) off them.
    static constexpr float kLabelRoom = 0.68f;
    // A label at the button's centre at z-order 1; a second call logs "Label already added" and
    // keeps the first label. A text wider than kLabelRoom of the button is made smaller to fit.
    void addLabel(const std::string& text, const std::string& fontFile, float fontSize,
                  const engine::Color3B& color);
    // These need addLabel first (asserted; otherwise they do nothing and getText gives "").
    void setText(const std::string& text);
    std::string getText() const;
    void setLabelPosition(const engine::Vec2& position);
    void setLabelStroke(const engine::Color3B& color, float width);
    engine::Label* getLabel() const { return label; }

protected:
    CustomMenuItemImage() = default;

private:
    // Tags the delayed-callback sequence so a pending callback can be recognised.
    static constexpr int kCallbackActionTag = 0x7fff0c11;

    void deliverCallback();
    void unsetAnimationRunningFlag();
    // With auto-selection off: shows the picture setSelected chose (or the disabled one).
    void showManualImage();
    // Brings the label's text within kLabelRoom of the button's width.
    void fitLabel();

    engine::Label* label = nullptr;   // child at z-order 1, none until addLabel
    float labelFontSize = 0;          // the size addLabel was given; each new text is fitted from it
    bool autoSelectionEnabled = true; // pressing swaps the pictures
    bool manualSelected = false;      // setSelected's choice (auto-selection off)
    bool animationRunning = false;    // press or release animation under way
    float savedScaleX = 1;            // scale when the press animation began
    float savedScaleY = 1;
    engine::Ref* callbackTarget = nullptr;               // what the callback works on (not retained)
    std::function<void(engine::Node*)> callbackFunction; // what a tap finally calls
};
