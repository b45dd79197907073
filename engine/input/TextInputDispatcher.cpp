/*
 * Moves the keyboard focus between edit boxes and forwards typing to the focused one. Each path
 * holds its own reference to the box, since callbacks may change the focus while it is in use.
 */
#include "engine/input/TextInputDispatcher.h"

#include "engine/widgets/EditBox.h"

namespace engine {

TextInputDispatcher::TextInputDispatcher() = default;

TextInputDispatcher::~TextInputDispatcher() = default;

void TextInputDispatcher::focus(EditBox* box) {
    if (box == focused.get()) {
        return;
    }
    // Delegates may move the focus again from their callbacks; the latest request wins.
    RefPtr<EditBox> previous = focused;
    RefPtr<EditBox> next(box);
    focused = box;
    if (previous) {
        previous->editingDidEnd();
    }
    // Skipped when the previous box's callback moved the focus elsewhere; that nested call has
    // already notified the box it chose.
    if (next && focused.get() == next.get()) {
        next->editingDidBegin();
    }
    if (focusListener && focused.get() == next.get()) {
        focusListener(focused.get());
    }
}

void TextInputDispatcher::unfocus(EditBox* box) {
    if (box && box == focused.get()) {
        focus(nullptr);
    }
}

void TextInputDispatcher::insertText(const std::string& utf8) {
    if (RefPtr<EditBox> box = focused) {
        box->insertText(utf8);
    }
}

void TextInputDispatcher::deleteBackward() {
    if (RefPtr<EditBox> box = focused) {
        box->deleteBackward();
    }
}

void TextInputDispatcher::submit() {
    RefPtr<EditBox> box = focused;
    if (!box) {
        return;
    }
    box->returnPressed();
    // Has no effect if returnPressed already moved the focus, so a handler can pass it on to
    // another box.
    unfocus(box.get());
}

} // namespace engine
