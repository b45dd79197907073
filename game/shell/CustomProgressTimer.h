#pragma once

#include "engine/widgets/ProgressTimer.h"

#include <functional>
#include <string>

namespace engine {
class FiniteTimeAction;
} // namespace engine

// A progress bar over a background picture whose caller's 0..100 % maps onto a part of the bar
// (minimum..maximum percent of the picture), for fill pictures that only cover part of their
// frame. An optional callback hears of every change made through setPercentage and of the end of
// runProgressFromTo. The engine's own progress actions set the bar directly and do not call it.
class CustomProgressTimer : public engine::ProgressTimer {
public:
    // Note the order: the background picture comes first.
    static CustomProgressTimer* create(const std::string& backgroundImage, const std::string& barImage,
                                       float minimumPercentage, float maximumPercentage);
    // The bar from a sprite of `barImage`, with a sprite of `backgroundImage` behind it (z-order -1)
    // centred on the bar; no callback.
    using engine::ProgressTimer::init;
    bool init(const std::string& barImage, const std::string& backgroundImage, float minimumPercentage,
              float maximumPercentage);

    // Shows p percent of the caller's range (the bar shows min + (max - min) * p / 100). With a
    // callback, it is called with the bar at the next action step.
    virtual void setPercentage(float percentage);
    // Animates the bar from `from` to `to` percent of the caller's range over `duration` seconds,
    // then calls the callback once (when there is one).
    void runProgressFromTo(float duration, float from, float to);

    // Stores or replaces the callback, target->selector(bar). The target is not retained: it is
    // usually the screen that owns the bar.
    template <class T, class U, class N>
    void setCallBackOnPercentageChanged(T* target, void (U::*selector)(N*)) {
        U* self = target;
        setCallBackOnPercentageChanged(
            self, [self, selector](engine::Node* bar) { (self->*selector)(static_cast<N*>(bar)); });
    }
    void setCallBackOnPercentageChanged(engine::Ref* target, std::function<void(engine::Node*)> callback);

    float getMinimumPercentage() const { return minimumPercentage; }
    float getMaximumPercentage() const { return maximumPercentage; }

protected:
    CustomProgressTimer() = default;

private:
    // The bar's own percentage for a caller's percentage.
    float barPercentage(float percentage) const;
    // A call-back action that calls the callback with the bar, keeping its target alive meanwhile.
    engine::FiniteTimeAction* makeCallbackAction();

    float minimumPercentage = 0;                         // bar percentage shown for 0 %
    float maximumPercentage = 100;                       // bar percentage shown for 100 %
    engine::Ref* callbackTarget = nullptr;               // what the callback works on
    std::function<void(engine::Node*)> callbackFunction; // none until set
};
