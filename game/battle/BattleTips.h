#pragma once

#include <string>

namespace engine {
class KeyValueStore;
} // namespace engine

// The texts of the loading panel: the general tips shown in turn before ordinary battles, the
// boss tips of the days a general leads the army, and the guide's prompts of the tutorial battle.
class BattleTips {
public:
    // General tips, counted 0 to 30 by the profile's "tipCounter".
    static constexpr int kGeneralTipCount = 31;
    // Tutorial prompts 0 (the greeting) to 7 (the farewell).
    static constexpr int kTutorialPromptCount = 8;

    BattleTips() = delete;

    // The general tip of a counter value; any value outside 0 to 29 gives the last tip.
    static const char* generalTip(int counter);
    // The next general tip of the loading panel: the tip of the profile's "tipCounter", and the
    // counter moves on by one, from 30 back to 0. No profile: the first tip, nothing written.
    static std::string nextGeneralTip(engine::KeyValueStore* profile);
    // The boss tip of day 5, 10 or 15; null for every other level.
    static const char* bossTip(int level);
    // The tutorial prompt n; n of 0 or less gives the greeting, 7 or more the farewell.
    static const char* tutorialPrompt(int n);
};
