#pragma once

#include "engine/scene/LayerColor.h"

#include <functional>
#include <string>

namespace engine {
class KeyValueStore;
class Label;
class ProgressTimer;
} // namespace engine

class CustomMenuItemImage;

// The life saver offer shown over the paused battle when the wall falls: a panel titled with what
// happened, a radial countdown picture with the seconds left under it, the number of life savers
// owned, and three buttons (each but the close button captioned with what it does) (use a life saver, buy
// more, close) that all call one callback with the button tapped (tags USE_LIFE_TAG,
// BUY_MORE_TAG, CLOSE_TAG). It decides nothing itself; the battle layer's callback does.
//
// While it is up it claims and swallows every touch at the most urgent priority, so only its own
// buttons (registered after it, at the same priority) react. It is transparent: the battle stays
// visible behind the panel.
class SaveMeLayer : public engine::LayerColor {
public:
    static constexpr int USE_LIFE_TAG = 1;
    static constexpr int BUY_MORE_TAG = 2;
    static constexpr int CLOSE_TAG = 3;
    // Seconds the countdown picture takes to go round once.
    static constexpr float TIMER_PICTURE_SECONDS = 3.0f;

    template <class T, class U, class N> static SaveMeLayer* create(T* target, void (U::*selector)(N*)) {
        U* self = target;
        return create(self,
                      [self, selector](engine::Node* button) { (self->*selector)(static_cast<N*>(button)); });
    }
    // `target`, when given, is kept alive while a tap's callback is pending.
    static SaveMeLayer* create(engine::Ref* target, std::function<void(engine::Node*)> callback);
    using engine::LayerColor::init;
    bool init(engine::Ref* target, std::function<void(engine::Node*)> callback);
    // Builds the panel, the countdown picture, the count badge and the buttons.
    bool alignComponents(engine::Ref* target, std::function<void(engine::Node*)> callback);

    // The most urgent swallowing registration.
    void registerWithTouchDispatcher() override;
    // Claims every touch that reaches it.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    CustomMenuItemImage* getUseLifeButton() const { return useLifeButton; }
    CustomMenuItemImage* getBuyMoreButton() const { return buyMoreButton; }
    CustomMenuItemImage* getCloseButton() const { return closeButton; }
    // The life saver count shown on the badge.
    engine::Label* getCountLabel() const { return countLabel; }
    engine::ProgressTimer* getTimerPicture() const { return timerPicture; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getUseLifeLabel() const { return useLifeLabel; }
    engine::Label* getBuyMoreLabel() const { return buyMoreLabel; }
    // The whole seconds left of the countdown picture's round.
    engine::Label* getCountdownLabel() const { return countdownLabel; }

protected:
    SaveMeLayer() = default;

private:
    static constexpr const char* kFont = "GROBOLD.ttf";

    // The title on the panel's bar, the buttons' captions and the running seconds.
    void addWords(engine::Node* panel, int lifeSavers);

    engine::KeyValueStore* store = nullptr;        // the player profile
    CustomMenuItemImage* useLifeButton = nullptr;  // tag USE_LIFE_TAG
    CustomMenuItemImage* buyMoreButton = nullptr;  // tag BUY_MORE_TAG
    CustomMenuItemImage* closeButton = nullptr;    // tag CLOSE_TAG
    engine::Label* countLabel = nullptr;           // life savers owned
    engine::ProgressTimer* timerPicture = nullptr; // the radial countdown
    engine::Label* titleLabel = nullptr;           // "The wall has fallen!"
    engine::Label* useLifeLabel = nullptr;         // under the use button
    engine::Label* buyMoreLabel = nullptr;         // under the buy button
    engine::Label* countdownLabel = nullptr;       // "3 s" down to "0 s"
};
