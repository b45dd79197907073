/*
 * Moves a label's number towards a target, one step a frame, and marks a change with a short-lived
 * floating text. With a followed store, update polls the stored integer and hands a new value to
 * countTo, which sets where the count starts and ends and calls markChange; the same update then
 * takes the first step through showNumber. showValue is the quiet way in: it makes start, target
 * and shown number equal, so nothing is left to count. While a store is followed its integer wins,
 * so a different value passed to countTo or showValue is counted back from at the next update.
 */
#include "game/shell/CountingLabel.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/GameAudio.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <cstdlib>

using engine::Vec2;

namespace {

// A credit in light green, a spend in light red: both read on the mark's dark plate.
constexpr engine::Color3B kRiseColour{140, 235, 120};
constexpr engine::Color3B kFallColour{255, 150, 120};
// The mark's text against the counter's.
constexpr float kMarkSize = 0.8f;
// Room around the mark's text on its plate, as a share of the text's height.
constexpr float kPlatePadding = 0.35f;

} // namespace

CountingLabel* CountingLabel::create(int value, const std::string& format, const std::string& fontName,
                                     float fontSize) {
    auto* label = new CountingLabel();
    if (!label->initWithString("", fontName, fontSize, engine::Size(), engine::TextHAlignment::Center,
                               engine::TextVAlignment::Top)) {
        delete label;
        return nullptr;
    }
    label->format = format;
    label->baseFontSize = fontSize;
    // The format must be set before this, since showNumber builds the text from it.
    label->showValue(value);
    label->scheduleUpdate();
    label->autorelease();
    return label;
}

void CountingLabel::follow(engine::KeyValueStore* profile, const std::string& profileKey) {
    // An empty key counts as no store, so the other methods need to test only the pointer.
    store = profileKey.empty() ? nullptr : profile;
    key = store ? profileKey : std::string();
    if (store) {
        showValue(store->getIntegerForKey(key));
    }
}

void CountingLabel::onEnter() {
    // A count still under way when the label enters again is left to finish rather than cut short.
    engine::Label::onEnter();
    // What the profile holds when the screen shows is the starting point, not a change.
    if (store && !isCounting()) {
        showValue(store->getIntegerForKey(key));
    }
}

void CountingLabel::countTo(int value) {
    if (value == target) {
        return;
    }
    // Measured from the number on screen, not from the old target: if a count from 100 to 150 has
    // reached 125 and the new value is 160, the mark says +35. The subtraction is done in long
    // long because two ints can differ by more than an int holds.
    const long long difference = static_cast<long long>(value) - shown;
    from = shown;
    target = value;
    framesCounted = 0;
    // The difference is zero when the value returns, in mid-count, to the number now on screen;
    // the count then just ends there, with no mark.
    if (difference != 0) {
        markChange(static_cast<int>(std::clamp<long long>(difference, INT32_MIN, INT32_MAX)));
    }
    if (difference > 0 && audio && !riseEffect.empty()) {
        audio->playEffect(riseEffect);
    }
}

void CountingLabel::showValue(int value) {
    from = target = value;
    framesCounted = kCountFrames;
    showNumber(value);
}

void CountingLabel::setWidestText(float width) {
    widest = width;
    showNumber(shown);
}

void CountingLabel::setRiseSound(const GameAudio* gameAudio, const std::string& effect) {
    audio = gameAudio;
    riseEffect = effect;
}

// Looks the mark up by tag instead of keeping a pointer, which would dangle once the fade's last
// action has removed the mark.
engine::Node* CountingLabel::getChangeMark() const {
    for (engine::Node* child : getChildren()) {
        if (child->getTag() == kChangeMarkTag) {
            return child;
        }
    }
    return nullptr;
}

void CountingLabel::update(float) {
    if (store) {
        // Reading once a frame merges all writes made between two frames into one count and one
        // mark.
        const int stored = store->getIntegerForKey(key);
        if (stored != target) {
            countTo(stored);
        }
    }
    if (shown == target) {
        return;
    }
    framesCounted = std::min(kCountFrames, framesCounted + 1);
    // A count from 100 to 172 shows 102 after the first frame, 136 after 18 and 172 after 36. The
    // cast drops the fraction, so a count down between positive numbers can reach its target some
    // frames early, and the test above then ends it.
    const double progress = static_cast<double>(framesCounted) / kCountFrames;
    const double value = from + (static_cast<double>(target) - from) * progress;
    showNumber(framesCounted >= kCountFrames ? target : static_cast<int>(value));
}

void CountingLabel::showNumber(int value) {
    shown = value;
    const std::string text = engine::format(format.c_str(), value);
    // Fitting starts from the original size each time, not from the size a longer text was reduced
    // to.
    if (widest > 0) {
        TextFit::setStringWithin(this, text, baseFontSize, widest);
    } else if (text != getString()) {
        setString(text);
    }
}

void CountingLabel::markChange(int difference) {
    // One mark at a time: a new change replaces the mark of the last one, even if the new mark
    // then can't be made.
    if (engine::Node* old = getChangeMark()) {
        old->removeFromParentAndCleanup(true);
    }
    engine::Director* director = engine::Director::current();
    engine::Sprite* plate = engine::Sprite::create("change_plate.png");
    // A negative number brings its own minus sign, so only a rise needs one added to the format.
    engine::Label* text =
        engine::Label::create(engine::format(difference > 0 ? "+%d" : "%d", difference), getFontName(),
                              kMarkSize * baseFontSize);
    if (!director || !plate || !text) {
        return;
    }
    text->setColor(difference > 0 ? kRiseColour : kFallColour);
    const engine::Size textSize = text->getContentSize();
    const engine::Size plateSize = plate->getContentSize();
    const float padding = kPlatePadding * textSize.height;
    if (plateSize.width <= 0 || plateSize.height <= 0) {
        return;
    }
    // For text 20 high the padding is 7, which makes the plate 14 wider and 7 higher than the
    // text. The sizes were checked above because they are divisors here.
    plate->setScale((textSize.width + 2 * padding) / plateSize.width, (textSize.height + padding) / plateSize.height);
    // The plate is stretched around the text; the text keeps its own proportions.
    text->setScale(1 / plate->getScaleX(), 1 / plate->getScaleY());
    // Children are placed in the plate's unscaled coordinates, hence half of the picture's own
    // size.
    text->setPosition(0.5f * plateSize.width, 0.5f * plateSize.height);
    plate->addChild(text);
    // The fade runs on the plate alone; cascading carries it over to the text.
    plate->setCascadeOpacityEnabled(true);
    plate->setTag(kChangeMarkTag);

    // Above the number where the screen has room for it, else below it; it drifts a little
    // further the same way while it fades.
    const engine::Size own = getContentSize();
    const float markHeight = textSize.height + padding;
    const float top = convertToWorldSpace(Vec2(0, own.height)).y;
    const float bottom = convertToWorldSpace(Vec2(0, 0)).y;
    // World units for each of the label's own points, so a label drawn at half scale gives 0.5. It
    // falls back to 1 when the label has no height or its top isn't above its bottom in the world.
    const float worldPerPoint = own.height > 0 && top > bottom ? (top - bottom) / own.height : 1.0f;
    const float screenTop = director->getVisibleOrigin().y + director->getVisibleSize().height;
    // The 1.6 is the mark's highest reach in mark heights: its centre starts 0.6 above the number,
    // drifts up 0.5, and half the plate adds another 0.5.
    const bool above = !markBelow && top + 1.6f * markHeight * worldPerPoint < screenTop;
    const float y = above ? own.height + 0.6f * markHeight : -0.6f * markHeight;
    plate->setPosition(0.5f * own.width, y);
    addChild(plate, 10);
    const float drift = (above ? 0.5f : -0.5f) * markHeight;
    // The mark stays opaque for 0.72 s and fades for 0.48 s, which together fill the 1.2 s of the
    // drift, so it is removed just as both end.
    plate->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::MoveBy::create(kRiseSeconds, Vec2(0, drift)),
                                engine::Sequence::create({engine::DelayTime::create(0.6f * kRiseSeconds),
                                                          engine::FadeOut::create(0.4f * kRiseSeconds)})}),
         engine::CallFuncN::create(&NodeAnimations::removeNodeFromParentWithCleanUp)}));
}
