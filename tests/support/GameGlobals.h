#pragma once

#include "game/shell/Common.h"
#include "game/shell/GlobalCommon.h"

namespace testsupport {

// The game's shared flags back at their start values, so one test's screens leave nothing for the
// next.
inline void resetGameGlobals() {
    GlobalCommon::isSoundOn = 1;
    GlobalCommon::isBackgroundMusic = false;
    GlobalCommon::isRewardPopupOpen = false;
    GlobalCommon::isShopPopupOpen = false;
    GlobalCommon::isQuitPopupOpen = false;
    Common::isGameOver = 2;
    Common::currentLevel = 0;
    Common::selectedPopUpType = 0;
    Common::selectedPopUpTypeNumber = 0;
    Common::gameWinTimeRemain = 0;
    Common::isTutorial = false;
    Common::isGameWinLoseContinueClick = false;
}

} // namespace testsupport
