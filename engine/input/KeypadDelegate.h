#pragma once

namespace engine {

// Receives the device keys from the keypad dispatcher.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void onKeyBackClicked() {}
    virtual void onKeyMenuClicked() {}
};

} // namespace engine
