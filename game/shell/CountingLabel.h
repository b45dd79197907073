#pragma once

#include "engine/widgets/Label.h"

#include <string>

namespace engine {
class KeyValueStore;
} // namespace engine

class GameAudio;

// A number that answers every change of what it counts: given a new value, it counts there over
// kCountFrames frames and lets a short "+N" or "-N" on a dark plate rise above it and fade, so a
// credit or a spend shows where the number stands. It may follow an integer of the player profile
// and then answers a change made anywhere (a purchase the store completes, a claim, a spend).
//
// The text is `format` with the shown number (one %d); with a width set, a text that grows wider
// is drawn smaller to keep to it. Counting runs on the label's own frame callback, so it stops
// with the label's screen.
class CountingLabel : public engine::Label {
public:
    // Frames a count takes, and seconds a "+N" takes to rise and fade.
    static constexpr int kCountFrames = 36;
    static constexpr float kRiseSeconds = 1.2f;
    // The mark's tag among the label's children.
    static constexpr int kChangeMarkTag = 7301;

    static CountingLabel* create(int value, const std::string& format, const std::string& fontName, float fontSize);

    // Follows the profile integer: a change of it is counted to and shown. Null or "" stops.
    void follow(engine::KeyValueStore* store, const std::string& key);
    // Counts from the shown number to `value`, showing the difference.
    void countTo(int value);
    // Shows `value` at once, with no count and no mark (the first value, or a page redrawn).
    void showValue(int value);
    // What the label shows now, and what it counts to.
    int getShownValue() const { return shown; }
    int getValue() const { return target; }
    bool isCounting() const { return shown != target; }
    // The text keeps to this width (points, before any scale), 0 for none.
    void setWidestText(float width);
    // The mark rises above the number where the screen has room for it, else it sinks below; with
    // `below`, it always sinks below (where something sits above the number).
    void setMarkBelow(bool below) { markBelow = below; }
    // Played when the value rises (a credit), when sound is on; none by default.
    void setRiseSound(const GameAudio* audio, const std::string& effect);
    // The "+N" or "-N" mark while it shows, else null.
    engine::Node* getChangeMark() const;

    void update(float dt) override;
    void onEnter() override;

protected:
    CountingLabel() = default;

private:
    void showNumber(int value);
    void markChange(int difference);

    std::string format;                       // with one %d
    float baseFontSize = 0;                   // the size it was made with
    float widest = 0;                         // 0: no width to keep to
    int shown = 0;                            // the number on screen
    int from = 0;                             // where the running count started
    int target = 0;                           // where it counts to
    int framesCounted = 0;                    // of the running count
    engine::KeyValueStore* store = nullptr;   // followed profile, not owned
    std::string key;                          // followed key
    const GameAudio* audio = nullptr;         // for the rise sound, not owned
    std::string riseEffect;                   // "" for none
    bool markBelow = false;                   // the mark always goes below the number
};
