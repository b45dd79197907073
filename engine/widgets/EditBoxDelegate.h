#pragma once

#include <string>

namespace engine {

class EditBox;

// Told by an edit box as the player edits it. Not retained by the box.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    // The box got the keyboard focus.
    virtual void editBoxEditingDidBegin(EditBox*) {}
    // The box lost it (return key, another box focused, the box left the screen).
    virtual void editBoxEditingDidEnd(EditBox*) {}
    // The player typed or deleted; `text` is the box's new text.
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    // The return key was pressed; editing ends right after.
    virtual void editBoxReturn(EditBox*) {}
};

} // namespace engine
