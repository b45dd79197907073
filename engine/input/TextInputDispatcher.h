#pragma once

#include "engine/base/RefPtr.h"

#include <functional>
#include <string>

namespace engine {

class EditBox;

// Routes the host's text input (a soft or hardware keyboard) to the edit box that has the focus.
// A tap on an edit box focuses it; the return key (submit) tells that box's delegate and drops the
// focus; a box that leaves the running scene loses it. At most one box is focused. The focused
// box is retained while it has the focus.
//
// Host entry points do nothing while no box is focused. Text from the host may be anything: it is
// repaired into valid UTF-8 by the box, never trusted.
class TextInputDispatcher {
public:
    // Called after the focus changed (null: none), so a host can show or hide its keyboard.
    using FocusListener = std::function<void(EditBox* focused)>;

    TextInputDispatcher();
    ~TextInputDispatcher();
    TextInputDispatcher(const TextInputDispatcher&) = delete;
    TextInputDispatcher& operator=(const TextInputDispatcher&) = delete;

    // Moves the focus (null drops it): the old box's delegate hears editing end, then the new
    // box's hears editing begin. Focusing the focused box again does nothing.
    void focus(EditBox* box);
    // Drops the focus if `box` has it.
    void unfocus(EditBox* box);
    EditBox* getFocused() const { return focused.get(); }
    void setFocusListener(FocusListener listener) { focusListener = std::move(listener); }

    // --- host entry points ---
    // Characters typed, as UTF-8 (possibly malformed).
    void insertText(const std::string& utf8);
    // The backspace key: removes the last character.
    void deleteBackward();
    // The return key: tells the focused box's delegate, then drops the focus.
    void submit();

private:
    RefPtr<EditBox> focused;     // the box that receives typing
    FocusListener focusListener; // the host's hook
};

} // namespace engine
