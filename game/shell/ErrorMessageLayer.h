#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"

#include <string>

namespace engine {
class Array;
class Label;
} // namespace engine

class GameAudio;

// Short warnings as a stack of at most three extruded labels, the newest lowest, fading out one
// after another, each on a dark plate that keeps it readable over any screen. It takes no touches.
//
// Idle (nothing queued, no timer) or showing (a 2 s timer running). The first message in the idle
// state starts the timer; each tick fades the oldest queued message over 1 s and takes it out of
// the queue; the first tick that finds the queue empty stops the timer. A message posted while the
// timer runs keeps its rhythm, so it may start fading sooner than 2 s after it appeared.
class ErrorMessageLayer : public engine::LayerColor {
public:
    static constexpr int kMaxMessages = 3;
    static constexpr float kFadeInterval = 2.0f;
    static constexpr float kFadeDuration = 1.0f;
    // The widest a message may be, as a share of the visible width.
    static constexpr float kWidestMessage = 0.95f;
    // Room around a message on its plate, as a share of the font size.
    static constexpr float kPlatePadding = 0.3f;

    // The messages' sound plays through `audio`, which outlives the layer.
    static ErrorMessageLayer* create(GameAudio& audio);
    bool init() override;

    // Plays "error.mp3" and shows one more message at height y (the newest, lowest); a fourth
    // queued message removes the oldest at once.
    void makeErrorMessageLabel(const std::string& message, float y, const std::string& fontFile,
                               float fontSize, const engine::Color3B& color);
    // The widest a message may be, as a share of the visible width (kWidestMessage unless told):
    // a layer over a popup keeps its messages to the popup's frame.
    void setWidestMessage(float share) { widestMessage = share; }
    // Removes every queued message at once and stops the timer.
    void resetErrorMsgLabelArray();
    // One extruded label: the text in the shadow colour with three shadow copies and the face copy
    // drawn over it. Not added to the layer.
    engine::Label* addLabelWithStroke(const std::string& text, const std::string& fontFile, float fontSize,
                                      const engine::Vec2& position, const engine::Color3B& faceColor,
                                      const engine::Color3B& shadowColor);

    // The labels shown and not yet fading, oldest first.
    const engine::Array* getMessageQueue() const { return messageQueue.get(); }
    // True while the fading timer runs.
    bool isShowing() const { return isScheduled(&ErrorMessageLayer::fadeOutErrorMessage); }

protected:
    explicit ErrorMessageLayer(GameAudio& audio);
    ~ErrorMessageLayer() override;

private:
    // The dark plate under a message, a child drawn before the message itself.
    void addPlate(engine::Label* label, float fontSize);
    // Lays the queue out from the newest (at y) upwards.
    void showErrorMessage(float y);
    // Fades the label and each of its children; the faded label then leaves the layer.
    void fadeOutLabel(engine::Node* label, float duration);
    // The timer tick.
    void fadeOutErrorMessage(float dt);

    engine::RefPtr<engine::Array> messageQueue; // labels shown and not fading, oldest first
    GameAudio& audio;                           // the screen's sounds
    float widestMessage = kWidestMessage;       // of the visible width
};
