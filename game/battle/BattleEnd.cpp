#include "game/battle/BattleEnd.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/HitEffects.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/SaveMeLayer.h"
#include "game/battle/Wall.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/ItemCatalogue.h"
#include "game/screens/MapLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/GameSession.h"
#include "game/shell/GenericPopUpLayer.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/Purchases.h"

#include <cmath>

using engine::Size;

namespace {
// The day of the last general; winning it unlocks nothing more.
constexpr int kLastDay = 15;
// Seconds the life saver offer waits for a life saver before the battle is lost.
constexpr float kSaveMeCountdown = 3.2f;
// The in-app pack of ten life savers.
constexpr int kLifeSaverPack = 9;
} // namespace

BattleEnd::BattleEnd(BattleContext& context)
    : battle(context), layer(context.layer), session(context.session), state(context.state) {}

void BattleEnd::openGameQuitPopUp(CustomMenuItemImage*) {
    session.audio.playEffect("button.mp3");
    // One popup at a time, and none over the life saver offer or a battle already decided (a
    // surrender tap still on its way when the wall fell).
    if (quitPopUp || saveMeShown || state.battleEnded) {
        return;
    }
    NodeAnimations::pauseActionsAndSchedulers(&layer);
    quitPopUp = GenericPopUpLayer::create("Quit ?",
                                          "You will loose all the gold and war\ngems earned in this battle so far.",
                                          &layer, [this](engine::Node* button) { quitPopUpBtnClicked(button); });
    if (quitPopUp) {
        layer.addChild(quitPopUp, 1000);
    } else {
        NodeAnimations::resumeActionsAndSchedulers(&layer);
    }
}

void BattleEnd::quitPopUpBtnClicked(engine::Node* button) {
    session.audio.playEffect("button.mp3");
    if (!button || !quitPopUp || state.battleEnded) {
        return;
    }
    switch (button->getTag()) {
    case GenericPopUpLayer::kOkayTag:
        // Nothing earned in the battle is kept.
        state.battleEnded = true;
        state.outcome = BattleOutcome::Quit;
        session.isGameWinLoseContinueClick = true;
        if (engine::Director* director = engine::Director::current()) {
            director->replaceScene(MapLayer::createScene(session));
        }
        break;
    case GenericPopUpLayer::kCancelTag:
    case GenericPopUpLayer::kCloseTag:
        closeQuitPopUp();
        break;
    default:
        break;
    }
}

void BattleEnd::closeQuitPopUp() {
    if (!quitPopUp) {
        return;
    }
    quitPopUp->removeFromParentAndCleanup(true);
    quitPopUp = nullptr;
    NodeAnimations::resumeActionsAndSchedulers(&layer);
}

void BattleEnd::backKey() {
    engine::log("Key Back Button function called ...........");
    if (session.isTutorial || saveMeShown || state.battleEnded) {
        return;
    }
    if (quitPopUp) {
        closeQuitPopUp();
    } else {
        openGameQuitPopUp(battle.hud->getSurrenderButton());
    }
}

void BattleEnd::gameWin() {
    if (state.battleEnded) {
        return;
    }
    state.battleEnded = true;
    session.gameWinTimeRemain = state.gameTime - state.elapsedSeconds;
    const int unlocked = state.profile ? state.profile->getIntegerForKey("level_unlock_number") : 0;
    engine::log("UNLOCK LEVEL::%d", unlocked);
    // The first win of the highest unlocked day opens the next day and, on the early days, an item.
    if (state.profile && unlocked == session.currentLevel && unlocked != kLastDay) {
        engine::log("UNLOCK LEVEL AFter::%d", unlocked);
        // The day unlocks the next item of the group whose item the catalogue unlocks on it.
        if (const int group = ItemCatalogue::unlockGroupForDay(unlocked)) {
            state.profile->addToIntegerForKey(ItemCatalogue::unlockCounterKey(group), 1);
        }
        state.profile->setIntegerForKey("level_unlock_number", unlocked + 1);
        // A damaged stored day start (NaN, infinite, huge) counts as outside the day's window.
        const double dayStart = state.profile->getDoubleForKey("DAILY_TASK_TIME");
        long long minutes = -1;
        if (std::isfinite(dayStart) && std::fabs(dayStart) < 1e15) {
            minutes = (static_cast<long long>(ActivityCalls::getElapsedTime()) - static_cast<long long>(dayStart)) / 60;
        }
        if (minutes >= 1 && minutes <= 1439) {
            state.profile->addToIntegerForKey("UNLOCK_LEVEL_COUNT_DAILY", 1);
        } else {
            state.profile->setIntegerForKey("UNLOCK_LEVEL_COUNT_DAILY", 1);
        }
    }
    session.currentLevel += 1;
    NodeAnimations::pauseActionsAndSchedulers(&layer);
    if (state.profile) {
        state.profile->addToIntegerForKey("total_gold", state.battleGold);
        state.profile->addToIntegerForKey("total_gems", state.battleGems);
    }
    loadGameWinLoseScene(1);
}

void BattleEnd::gameOver() {
    if (state.battleEnded) {
        return;
    }
    state.battleEnded = true;
    engine::log("Game Over This");
    if (state.profile) {
        // Half the gold, truncated; all the gems.
        state.profile->addToIntegerForKey("total_gold", static_cast<int>(state.battleGold * 0.5));
        state.profile->addToIntegerForKey("total_gems", state.battleGems);
    }
    loadGameWinLoseScene(0);
}

void BattleEnd::showLifeSaverPopUp() {
    engine::log("Show Life Saver Pop UP %d", saveMeShown ? 1 : 0);
    // A battle already lost another way in this frame has no offer.
    if (saveMeShown || state.battleEnded) {
        return;
    }
    saveMeLayer = SaveMeLayer::create(&layer, [this](engine::Node* button) { saveMeButtonClick(button); });
    if (!saveMeLayer) {
        state.outcome = BattleOutcome::LostByWall;
        gameOver();
        return;
    }
    saveMeShown = true;
    const Size visible = BattleLayout::visibleSize();
    const Size size = saveMeLayer->getContentSize();
    saveMeLayer->setPosition((visible.width - size.width) * 0.5f, (visible.height - size.height) * 0.5f);
    // Added after the battle was paused, so its own animations run.
    layer.addChild(saveMeLayer, 15000);
    saveMeClosed = false;
    Purchases::sendConsumptionRequestBeforePurchase();
    // The countdown runs on the offer itself: the paused battle layer would hold it back if it was
    // paused in the middle of an action of its own (a screen shake), and closing the offer cancels
    // it with the offer's other actions.
    saveMeLayer->runAction(
        engine::Sequence::create({engine::DelayTime::create(kSaveMeCountdown),
                                  engine::CallFunc::create(&layer, [this] { saveMeCountdownOver(); })}));
}

void BattleEnd::saveMeCountdownOver() {
    removeSaveMeLayer();
}

void BattleEnd::saveMeButtonClick(engine::Node* button) {
    // A tap that arrives after the offer closed (its countdown ran out meanwhile) changes nothing.
    if (!button || saveMeClosed || !saveMeShown) {
        return;
    }
    switch (button->getTag()) {
    case SaveMeLayer::USE_LIFE_TAG:
        GameAnalytics::logEvent("LIFE_ANALYTICS", engine::String::create("LIFE_USE"), "LIFE_ANALYTICS");
        resetWallHealthPoint();
        break;
    case SaveMeLayer::BUY_MORE_TAG:
        GameAnalytics::logEvent("LIFE_ANALYTICS", engine::String::create("LIFE_BUY"), "LIFE_ANALYTICS");
        // The pack serves later battles: this one is lost whatever the purchase does.
        Purchases::startInAppPurchaseWithSku(kLifeSaverPack);
        removeSaveMeLayer();
        break;
    default:
        removeSaveMeLayer();
        break;
    }
}

void BattleEnd::resetWallHealthPoint() {
    if (!state.profile || !saveMeShown || saveMeClosed || state.battleEnded) {
        return;
    }
    if (state.profile->getIntegerForKey("life_saver_count") < 1) {
        return;
    }
    saveMeClosed = true;
    saveMeShown = false;
    if (saveMeLayer) {
        saveMeLayer->removeFromParentAndCleanup(true);
        saveMeLayer = nullptr;
    }
    const int left = state.profile->addToIntegerForKey("life_saver_count", -1);
    battle.events.lifeSaversChanged(left);
    NodeAnimations::resumeActionsAndSchedulers(&layer);
    if (state.wall) {
        state.wall->resetWallHealth();
    }
    // The crowd that brought the wall down is still at it: the units at their stop points reel
    // back for a moment, or the repaired wall would fall again within a second or two.
    if (state.enemies && battle.effects && state.reviveStunSeconds > 0) {
        for (engine::Ref* object : state.enemies->snapshot()) {
            auto* unit = static_cast<EnemyLayer*>(object);
            if (unit->isAttacking() && !unit->getActionByTag(HitEffects::kStunActionTag)) {
                battle.effects->stunFor(unit, static_cast<float>(state.reviveStunSeconds));
            }
        }
    }
}

void BattleEnd::removeSaveMeLayer() {
    engine::log("Remove Layer This %d", saveMeClosed ? 1 : 0);
    // Once: the countdown that ends after a life was used, or a second close, finds it closed.
    if (saveMeClosed) {
        return;
    }
    saveMeShown = false;
    saveMeClosed = true;
    if (saveMeLayer) {
        engine::RefPtr<SaveMeLayer> keep(saveMeLayer);
        saveMeLayer->removeFromParentAndCleanup(true);
        saveMeLayer = nullptr;
    }
    state.outcome = BattleOutcome::LostByWall;
    gameOver();
}

void BattleEnd::loadGameWinLoseScene(int result) {
    session.isGameOver = result;
    if (engine::Director* director = engine::Director::current()) {
        director->replaceScene(GameWinLoseLayer::createScene(session));
    }
}
