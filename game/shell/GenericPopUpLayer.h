#pragma once

#include "engine/scene/LayerColor.h"

#include <functional>
#include <string>

namespace engine {
class Label;
} // namespace engine

// The game's modal question box: a dimmed screen, a framed panel with a title and a message, and
// three buttons (Okay, Cancel, the close cross) that all call one callback with the button tapped
// (tags kOkayTag, kCancelTag, kCloseTag), 0.1 s after the tap. It never closes itself: the
// callback removes it or does something else.
//
// While it is on screen it swallows every touch meant for what was there before it (it registers
// at the menus' priority, after them), while its own buttons, registered after it, still work.
class GenericPopUpLayer : public engine::LayerColor {
public:
    static constexpr int kOkayTag = 50;
    static constexpr int kCancelTag = 51;
    static constexpr int kCloseTag = 52;

    template <class T, class U, class N>
    static GenericPopUpLayer* create(const std::string& title, const std::string& message, T* target,
                                     void (U::*selector)(N*)) {
        U* self = target;
        return create(title, message, self,
                      [self, selector](engine::Node* button) { (self->*selector)(static_cast<N*>(button)); });
    }
    static GenericPopUpLayer* create(const std::string& title, const std::string& message,
                                     engine::Ref* target, std::function<void(engine::Node*)> callback);
    bool initWithTexts(const std::string& title, const std::string& message, engine::Ref* target,
                       std::function<void(engine::Node*)> callback);

    // Claims every touch that reaches it.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    engine::Label* getTitleLabel() const { return titleLabel; }
    // Callers may change its text (the buy popup shows the price on it).
    engine::Label* getOkayLabel() const { return okayLabel; }
    engine::Label* getCancelLabel() const { return cancelLabel; }

protected:
    GenericPopUpLayer() = default;

private:
    engine::Label* titleLabel = nullptr;  // on the panel
    engine::Label* okayLabel = nullptr;   // on the Okay button
    engine::Label* cancelLabel = nullptr; // on the Cancel button
};
