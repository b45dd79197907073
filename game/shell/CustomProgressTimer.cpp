/*
 * Maps a caller's percentage onto a part of the bar picture and reports changes through an
 * optional callback. Both setPercentage and runProgressFromTo convert with barPercentage before
 * they reach the engine. The callback is wrapped in an action by makeCallbackAction, so it arrives
 * from the bar's action steps and not inside the call that caused it.
 */
#include "game/shell/CustomProgressTimer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/RefPtr.h"
#include "engine/widgets/Sprite.h"

CustomProgressTimer* CustomProgressTimer::create(const std::string& backgroundImage,
                                                 const std::string& barImage, float minimumPercentage,
                                                 float maximumPercentage) {
    auto* bar = new CustomProgressTimer();
    // init takes the bar picture first, the reverse of this method's order.
    if (!bar->init(barImage, backgroundImage, minimumPercentage, maximumPercentage)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool CustomProgressTimer::init(const std::string& barImage, const std::string& backgroundImage, float minimum,
                               float maximum) {
    if (!initWithSprite(engine::Sprite::create(barImage))) {
        return false;
    }
    minimumPercentage = minimum;
    maximumPercentage = maximum;
    callbackTarget = nullptr;
    callbackFunction = nullptr;
    // The background is optional: if its sprite can't be made, the bar works without one.
    if (engine::Sprite* background = engine::Sprite::create(backgroundImage)) {
        const engine::Size& size = getContentSize();
        background->setPosition(0.5f * size.width, 0.5f * size.height);
        addChild(background, -1);
    }
    return true;
}

float CustomProgressTimer::barPercentage(float percentage) const {
    // With a range of 12 to 88, 25 % gives 12 + 76 * 0.25 = 31. Nothing is clamped here, so input
    // outside 0 to 100 lands outside the range.
    return minimumPercentage + (maximumPercentage - minimumPercentage) * percentage / 100.0f;
}

// Call it only with a callback set, since calling an empty std::function throws. The action
// carries its own copy, so replacing the callback doesn't affect an animation already started.
engine::FiniteTimeAction* CustomProgressTimer::makeCallbackAction() {
    engine::RefPtr<engine::Ref> keepTarget(callbackTarget != this ? callbackTarget : nullptr);
    auto callback = callbackFunction;
    return engine::CallFuncN::create([keepTarget, callback](engine::Node* bar) {
        (void)keepTarget;
        callback(bar);
    });
}

void CustomProgressTimer::setPercentage(float percentage) {
    engine::ProgressTimer::setPercentage(barPercentage(percentage));
    if (callbackFunction) {
        // Each call queues its own callback, so a callback that always calls setPercentage again
        // would keep itself going without end.
        runAction(makeCallbackAction());
    }
}

void CustomProgressTimer::runProgressFromTo(float duration, float from, float to) {
    engine::ProgressFromTo* progress =
        engine::ProgressFromTo::create(duration, barPercentage(from), barPercentage(to));
    if (callbackFunction) {
        runAction(engine::Sequence::create({progress, makeCallbackAction()}));
    } else {
        runAction(progress);
    }
}

// An empty function turns the reports off.
void CustomProgressTimer::setCallBackOnPercentageChanged(engine::Ref* target,
                                                         std::function<void(engine::Node*)> callback) {
    callbackTarget = target;
    callbackFunction = std::move(callback);
}
