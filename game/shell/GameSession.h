#pragma once

#include "game/shell/GameAudio.h"
#include "game/shell/RandomSource.h"

#include <cstdint>

// What one launch of the game carries from screen to screen: the day being played, what the last
// battle ended with, the item the buy/upgrade popup opens on, which overlay of the home screen is
// up, the sound setting and music, and the random numbers. The application delegate owns the one
// session of a launch and makes it afresh at every launch; each screen that reads or writes it is
// handed it when it is built. Never persisted; used on the engine's thread only.
struct GameSession {
    // Outcome code of the last finished battle (starts at 2, not 0): 1 won, 0 lost.
    int32_t isGameOver = 2;
    // The day being played, 1-based once the map sets it; 0 is the tutorial.
    int32_t currentLevel = 0;
    // What the buy/upgrade popup opens on: 100 heroes, 200 defences, 300 attack items, and the
    // item's number within that group.
    int32_t selectedPopUpType = 0;
    int32_t selectedPopUpTypeNumber = 0;
    // Battle seconds left when the last battle was won.
    int32_t gameWinTimeRemain = 0;
    // True while the first-run tutorial battle runs.
    bool isTutorial = false;
    // Set when the player leaves a battle or the results screen towards the campaign map.
    bool isGameWinLoseContinueClick = false;
    // True while the daily reward calendar, the shop, or the home screen's quit popup is open.
    bool isRewardPopupOpen = false;
    bool isShopPopupOpen = false;
    bool isQuitPopupOpen = false;

    GameAudio audio;     // sounds and music, as the sound setting allows
    RandomSource random; // the launch's random numbers
};
