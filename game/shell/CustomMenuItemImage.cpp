/*
 * Turns a menu item's press, release and activation into a scale animation and a delayed callback.
 * The item is its own menu target: activation reaches onMenuItemClicked, which runs a tagged
 * sequence that ends in deliverCallback, and the presence of that tag is what marks a callback as
 * pending. selected and unselected share animationRunning and the saved scale, so a release
 * returns to the scale held before the press. The picture is swapped by the base class with
 * auto-selection on and by showManualImage with it off. The label methods work on one child label,
 * which addLabel has to make first.
 */
#include "game/shell/CustomMenuItemImage.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/widgets/Label.h"
#include "game/shell/TextFit.h"

#include <cassert>

using engine::RefPtr;

CustomMenuItemImage* CustomMenuItemImage::create(const std::string& normalImage,
                                                 const std::string& selectedImage, bool autoSelection,
                                                 engine::Ref* target,
                                                 std::function<void(engine::Node*)> callback) {
    auto* item = new CustomMenuItemImage();
    if (!item->initWithFiles(normalImage, selectedImage, std::string())) {
        delete item;
        return nullptr;
    }
    item->setTarget(item, &CustomMenuItemImage::onMenuItemClicked);
    item->initObject(target, std::move(callback), autoSelection);
    item->autorelease();
    return item;
}

// Call this before addLabel: it forgets the label pointer without removing a label that is already
// a child.
void CustomMenuItemImage::initObject(engine::Ref* target, std::function<void(engine::Node*)> callback,
                                     bool autoSelection) {
    callbackTarget = target;
    callbackFunction = std::move(callback);
    autoSelectionEnabled = autoSelection;
    label = nullptr;
    animationRunning = false;
}

bool CustomMenuItemImage::isCallbackPending() const {
    return getActionByTag(kCallbackActionTag) != nullptr;
}

void CustomMenuItemImage::onMenuItemClicked(engine::Node*) {
    if (isCallbackPending()) {
        return;
    }
    // The capture keeps the target alive until the callback has run or has been cancelled.
    RefPtr<engine::Ref> keepTarget(callbackTarget != this ? callbackTarget : nullptr);
    engine::Sequence* delayed =
        engine::Sequence::create({engine::DelayTime::create(SCALE_ANIM_DURATION),
                                  engine::CallFuncN::create([keepTarget](engine::Node* button) {
                                      (void)keepTarget;
                                      static_cast<CustomMenuItemImage*>(button)->deliverCallback();
                                  })});
    delayed->setTag(kCallbackActionTag);
    runAction(delayed);
}

void CustomMenuItemImage::deliverCallback() {
    if (!callbackFunction) {
        return;
    }
    // The callback may remove this button or the whole screen.
    RefPtr<CustomMenuItemImage> keepSelf(this);
    // Calls a copy, so the function stays whole even if the callback replaces the stored one
    // through initObject.
    auto call = callbackFunction;
    call(this);
}

void CustomMenuItemImage::selected() {
    if (autoSelectionEnabled) {
        engine::MenuItemImage::selected();
    } else {
        // Goes past MenuItemImage to its base, so the press leaves the pictures to
        // showManualImage.
        engine::MenuItem::selected();
    }
    // A press during the release animation must not save the scale again: caught at 0.95 on the
    // way back to 1, the button would take 0.95 as its full size and end up smaller with each such
    // press.
    if (animationRunning) {
        return;
    }
    savedScaleX = getScaleX();
    savedScaleY = getScaleY();
    animationRunning = true;
    // The factor applies to the current scale, so a button shown at 1.2 shrinks to 1.08.
    runAction(engine::ScaleTo::create(SCALE_ANIM_DURATION, 0.9f * savedScaleX, 0.9f * savedScaleY));
}

void CustomMenuItemImage::unselected() {
    if (autoSelectionEnabled) {
        engine::MenuItemImage::unselected();
    } else {
        engine::MenuItem::unselected();
    }
    if (!animationRunning) {
        return; // no press to return from
    }
    // The flag is cleared only after the scale is back, so the next press saves the full scale.
    runAction(engine::Sequence::create(
        {engine::ScaleTo::create(SCALE_ANIM_DURATION, savedScaleX, savedScaleY),
         engine::CallFunc::create(this, &CustomMenuItemImage::unsetAnimationRunningFlag)}));
}

void CustomMenuItemImage::unsetAnimationRunningFlag() {
    animationRunning = false;
}

void CustomMenuItemImage::setEnabled(bool enabled) {
    engine::MenuItemImage::setEnabled(enabled);
    // Comes after the base call so that the choice made by setSelected has the last word on the
    // picture.
    showManualImage();
}

// The base call comes first so that no running action can change the scale after it is restored
// here.
void CustomMenuItemImage::cleanup() {
    engine::MenuItemImage::cleanup();
    // The stopped animation would otherwise leave the button shrunk and unable to animate again.
    if (animationRunning) {
        animationRunning = false;
        setScaleX(savedScaleX);
        setScaleY(savedScaleY);
    }
}

void CustomMenuItemImage::setSelected(bool selected) {
    if (autoSelectionEnabled) {
        // The choice isn't even stored in this mode, so turning auto-selection off later brings
        // back the last choice made while it was off.
        return;
    }
    manualSelected = selected;
    showManualImage();
}

void CustomMenuItemImage::setAutoSelectionEnabled(bool enabled) {
    autoSelectionEnabled = enabled;
    if (enabled) {
        updateImagesVisibility();
    } else {
        showManualImage();
    }
}

// Leaves one picture visible. Being disabled outranks the manual choice: a disabled button shows
// its disabled picture, or the normal one if it has none, even when manualSelected is true.
void CustomMenuItemImage::showManualImage() {
    if (autoSelectionEnabled) {
        return;
    }
    engine::Node* shown = getNormalImage();
    if (!isEnabled() && getDisabledImage()) {
        shown = getDisabledImage();
    } else if (isEnabled() && manualSelected && getSelectedImage()) {
        shown = getSelectedImage();
    }
    for (engine::Node* image : {getNormalImage(), getSelectedImage(), getDisabledImage()}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

void CustomMenuItemImage::addLabel(const std::string& text, const std::string& fontFile, float fontSize,
                                   const engine::Color3B& color) {
    if (label) {
        engine::log("Label already added");
        return;
    }
    engine::Label* made = engine::Label::create(text, fontFile, fontSize);
    if (!made) {
        return;
    }
    // The label is placed in the button's own coordinates, so it shrinks and moves along with the
    // button.
    const engine::Size& size = getContentSize();
    made->setPosition(0.5f * size.width, 0.5f * size.height);
    made->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    made->setColor(color);
    addChild(made, 1);
    label = made;
    labelFontSize = fontSize;
    fitLabel();
}

void CustomMenuItemImage::fitLabel() {
    // The button pictures keep their size while fonts follow the screen's height, so a long text on
    // a 4:3 screen is made smaller rather than run over the button's ends.
    TextFit::fitWidth(label, kLabelRoom * getContentSize().width);
}

void CustomMenuItemImage::setText(const std::string& text) {
    assert(label && "CustomMenuItemImage::setText needs addLabel first");
    if (label) {
        // The size is reset before the new text is fitted; otherwise a short text following a long
        // one would keep the reduced size.
        label->setFontSize(labelFontSize);
        label->setString(text);
        fitLabel();
    }
}

std::string CustomMenuItemImage::getText() const {
    assert(label && "CustomMenuItemImage::getText needs addLabel first");
    // The assert is gone in builds with NDEBUG, and there this test keeps a missing label from
    // being used.
    return label ? label->getString() : std::string();
}

// The position is in the button's coordinates and replaces the centre set by addLabel; setText
// doesn't move the label again.
void CustomMenuItemImage::setLabelPosition(const engine::Vec2& position) {
    assert(label && "CustomMenuItemImage::setLabelPosition needs addLabel first");
    if (label) {
        label->setPosition(position);
    }
}

void CustomMenuItemImage::setLabelStroke(const engine::Color3B& color, float width) {
    assert(label && "CustomMenuItemImage::setLabelStroke needs addLabel first");
    if (label) {
        label->enableStroke(color, width, true);
    }
}
