/*
 * Keeps a single line of text and mirrors it into a child label. Set or typed text passes through
 * sanitize before it is stored, and refreshLabel then chooses what the label shows, where it sits
 * and whether it overflows; visit reads that overflow result to decide on clipping. A tap asks the
 * director's text input dispatcher for focus, and the dispatcher reports back through the editing
 * and return callbacks, which are passed on to the delegate. Typed edits notify the delegate,
 * while setText changes the text silently.
 */
#include "engine/widgets/EditBox.h"

#include "engine/input/TextInputDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Director.h"
#include "engine/text/Utf8.h"
#include "engine/widgets/EditBoxDelegate.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Scale9Sprite.h"

#include <limits>

namespace engine {

namespace {
constexpr char32_t kBullet = 0x2022;
} // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* frame) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, frame)) {
        // Plain delete is right here because the box has not been handed to autorelease yet.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* frame) {
    if (!Layer::init()) {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    if (frame) {
        background = frame;
        background->setPreferredSize(size);
        background->setAnchorPoint(Vec2(0.5f, 0.5f));
        background->setPosition(Vec2(size.width / 2, size.height / 2));
        addChild(background, -1);
    }
    // The font size follows the box height: a box 40 points high gets 24-point text until a font
    // setter changes it.
    label = Label::create("", "", size.height * 0.6f);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setHorizontalAlignment(TextHAlignment::Left);
    addChild(label, 1);
    setTouchPriority(Menu::kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    refreshLabel();
    return true;
}

// --- text ---

size_t EditBox::getTextLength() const { return Utf8::decode(text).size(); }

size_t EditBox::room() const {
    if (maxLength <= 0) {
        return std::numeric_limits<size_t>::max();
    }
    size_t length = getTextLength();
    size_t limit = static_cast<size_t>(maxLength);
    // Text at or over the limit leaves no room; subtracting without this test would wrap the
    // unsigned value to a huge one.
    return length >= limit ? 0 : limit - length;
}

std::string EditBox::sanitize(const std::string& utf8, size_t roomInCharacters) const {
    std::string out;
    size_t taken = 0;
    for (char32_t c : Utf8::decode(utf8)) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            continue; // a one-line box has no use for control characters
        }
        // Tested after the control filter, so dropped characters use no room: with room for 3,
        // "a", tab, "bcd" gives "abc".
        if (taken == roomInCharacters) {
            break;
        }
        Utf8::append(out, c);
        ++taken;
    }
    return out;
}

void EditBox::setText(const std::string& value) {
    size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : std::numeric_limits<size_t>::max();
    text = sanitize(value, limit);
    refreshLabel();
}

void EditBox::insertText(const std::string& utf8) {
    std::string accepted = sanitize(utf8, room());
    // Input that was all control characters, or that found the box full, changes nothing and so is
    // not reported to the delegate.
    if (accepted.empty()) {
        return;
    }
    text += accepted;
    refreshLabel();
    notifyTextChanged();
}

void EditBox::deleteBackward() {
    if (text.empty()) {
        return;
    }
    // The text is valid UTF-8: step back over continuation bytes to the last lead byte.
    size_t end = text.size() - 1;
    // For "aé" (61 C3 A9) end starts on A9, steps back to C3, and the erase leaves "a". One code
    // point goes per call, so a combining accent is removed separately from its base letter.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.erase(end);
    refreshLabel();
    notifyTextChanged();
}

void EditBox::notifyTextChanged() {
    if (delegate) {
        // Holds a reference to the box until the callback returns, in case the delegate lets go of
        // the last other one. The string passed on is the member itself, so a delegate that calls
        // setText inside the callback sees its argument change.
        RefPtr<EditBox> keepSelf(this);
        delegate->editBoxTextChanged(this, text);
    }
}

void EditBox::setMaxLength(int length) {
    maxLength = length;
    if (maxLength > 0 && getTextLength() > static_cast<size_t>(maxLength)) {
        // setText cuts to the new limit. Passing the member to itself works because sanitize
        // builds a separate string before the assignment. The delegate is not told of this cut.
        setText(text);
    }
}

void EditBox::setPlaceHolder(const std::string& value) {
    placeholder = sanitize(value, std::numeric_limits<size_t>::max());
    refreshLabel();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    label->setFontName(fontName);
    label->setFontSize(fontSize);
    refreshLabel();
}

void EditBox::setFontName(const std::string& fontName) {
    label->setFontName(fontName);
    refreshLabel();
}

void EditBox::setFontSize(float fontSize) {
    label->setFontSize(fontSize);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor = color;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor = color;
    refreshLabel();
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag = flag;
    refreshLabel();
}

void EditBox::refreshLabel() {
    // The label is null until initialisation creates it; text set earlier is only stored, and the
    // refresh at the end of initialisation shows it.
    if (!label) {
        return;
    }
    if (text.empty()) {
        label->setString(placeholder);
        label->setColor(placeholderColor);
    } else if (inputFlag == InputFlag::Password) {
        // One bullet per code point, not per byte. Only the label is masked: getText still returns
        // the real text.
        label->setString(Utf8::encode(std::u32string(getTextLength(), kBullet)));
        label->setColor(fontColor);
    } else {
        label->setString(text);
        label->setColor(fontColor);
    }
    const Size& size = getContentSize();
    const float room = size.width - 2 * kTextPadding;
    // Read after setString, since the label measures itself again whenever its string changes.
    const float width = label->getContentSize().width;
    textOverflows = width > room;
    // Too long: keep the end, where the typing happens, in view.
    float x = textOverflows ? kTextPadding + room - width : kTextPadding;
    label->setPosition(Vec2(x, size.height / 2));
}

// --- focus ---

void EditBox::editingDidBegin() {
    // Set before the callback, so a delegate that asks isEditing gets the new state; editingDidEnd
    // keeps the same order.
    editing = true;
    if (delegate) {
        RefPtr<EditBox> keepSelf(this);
        delegate->editBoxEditingDidBegin(this);
    }
}

void EditBox::editingDidEnd() {
    editing = false;
    if (delegate) {
        RefPtr<EditBox> keepSelf(this);
        delegate->editBoxEditingDidEnd(this);
    }
}

void EditBox::returnPressed() {
    if (delegate) {
        RefPtr<EditBox> keepSelf(this);
        delegate->editBoxReturn(this);
    }
}

// --- touches ---

bool EditBox::containsWorldPoint(const Vec2& point) const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(point));
}

bool EditBox::onTouchBegan(Touch* touch) {
    // The walk starts at the box itself and climbs to the root, so one hidden ancestor is enough
    // to refuse the touch.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return containsWorldPoint(touch->getLocation());
}

void EditBox::onTouchEnded(Touch* touch) {
    if (!containsWorldPoint(touch->getLocation())) {
        return; // the finger slid off: not a tap
    }
    if (Director* d = director()) {
        d->getTextInputDispatcher().focus(this);
    }
}

void EditBox::onExit() {
    // Gives up the focus that a tap may have requested, so a box that has left the scene does not
    // stay the target of typing.
    if (Director* d = director()) {
        d->getTextInputDispatcher().unfocus(this);
    }
    Layer::onExit();
}

// --- drawing ---

void EditBox::visit(RenderContext& context) {
    if (!isVisible() || !textOverflows) {
        Layer::visit(context);
        return;
    }
    // Only an overflowing text needs a clip, which would otherwise replace an enclosing one.
    const Size& size = getContentSize();
    // The clip is the box's own rectangle carried into world space. It must be popped after the
    // children are drawn, or it would go on cutting whatever is drawn next.
    context.getDrawList().pushClip(this, nodeToWorldTransform().apply(Rect(0, 0, size.width, size.height)));
    Layer::visit(context);
    context.getDrawList().popClip(this);
}

} // namespace engine
