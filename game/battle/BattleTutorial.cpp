#include "game/battle/BattleTutorial.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/ItemStats.h"
#include "game/battle/LoadingPanel.h"
#include "game/battle/SpearKinds.h"
#include "game/screens/HomeLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/GameSession.h"
#include "game/shell/CustomProgressTimer.h"

#include <string>

using engine::Rect;
using engine::Size;
using engine::Vec2;

BattleTutorial::BattleTutorial(BattleContext& context)
    : battle(context), layer(context.layer), session(context.session), state(context.state) {}

void BattleTutorial::addHelpArrow() {
    const Size visible = BattleLayout::visibleSize();
    helpArrow = engine::Sprite::create("help_arrow.png");
    if (helpArrow) {
        helpArrow->setPosition(0.77f * visible.width, 0.76f * visible.height);
        helpArrow->setScale(0.9f);
        helpArrow->setRotation(45);
        helpArrow->setVisible(false);
        layer.addChild(helpArrow, 9999);
    }
}

bool BattleTutorial::mayShoot(const Vec2& point) { return !session.isTutorial || tutorialAllowsTap(point); }

void BattleTutorial::arrowIconTapped(ArrowIconMenuItemImage* icon) {
    engine::log("HELP COUNTER::%d,,,%d", tutorialStep, tutorialWaitingForTap ? 1 : 0);
    if (session.isTutorial) {
        tutorialArrowIconTapped(icon);
    }
}

void BattleTutorial::lockTapped() {
    if (session.isTutorial) {
        tutorialLockTapped();
    }
}

bool BattleTutorial::lockOffered() const { return !(session.isTutorial && tutorialStep <= 2); }

bool BattleTutorial::startPressed() {
    engine::log("Is tutorial::%d,Loading Enable::%d", session.isTutorial ? 1 : 0, tutorialPromptShown ? 1 : 0);
    if (session.isTutorial && tutorialPromptShown) {
        endTutorial();
        return true;
    }
    return false;
}

void BattleTutorial::onUnitKilled(EnemyLayer& unit) {
    if (session.isTutorial) {
        tutorialEnemyKilled(&unit);
    }
}

void BattleTutorial::updateTutorialEnemies() {
    if (!session.isTutorial || !state.battlefield || state.enemies->empty()) {
        return;
    }
    const float w = BattleLayout::visibleSize().width;
    // Taking a unit back restarts the spawn clock, which may add a unit to the list mid-walk.
    for (engine::Ref* object : state.enemies->snapshot()) {
        auto* unit = static_cast<EnemyLayer*>(object);
        if (!state.enemies->containsObject(unit)) {
            continue;
        }
        const float left = layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer).getMinX();
        if (left < 0.8f * w && !unit->isPaused() && tutorialStep == 1) {
            holdForFirstShot(unit);
        }
        if (left < 0.3f * w) {
            takeBackTooCloseEnemy(unit);
        }
    }
}

void BattleTutorial::endTutorial() {
    GameAnalytics::logEvent("HELP", engine::String::create("HELP_END"), "HELP_ANALYTICS");
    if (engine::Director* director = engine::Director::current()) {
        director->replaceScene(HomeLayer::createScene(session));
    }
    session.isTutorial = false;
    session.audio.playMusic("Tavrok_Menu_Loop.mp3", true);
    session.audio.setMusicStarted(true);
    if (state.profile) {
        state.profile->setBoolForKey("is_tutorial_show", true);
        state.profile->flush();
    }
}

bool BattleTutorial::tutorialAllowsTap(const Vec2& p) {
    const Size visible = BattleLayout::visibleSize();
    const Rect aimZone(0.65f * visible.width, 0.5f * visible.height, 0.35f * visible.width, 0.35f * visible.height);
    engine::log("IS enemy PAsuse::%d,,,%d", tutorialMayFire ? 1 : 0, tutorialWaitingForTap ? 1 : 0);
    // A prompt still sliding in has not been read yet: the tap neither dismisses it nor fires.
    if (battle.loading->getLayer() && !battle.loading->hasSettled()) {
        return false;
    }
    if (tutorialWaitingForTap) {
        if (!aimZone.containsPoint(p) || state.enemies->empty()) {
            return false;
        }
        for (engine::Ref* object : state.enemies->snapshot()) {
            tutorialWaitingForTap = false;
            if (helpArrow) {
                helpArrow->setVisible(false);
            }
            battle.attacks->resumeEnemy(static_cast<EnemyLayer*>(object));
            battle.loading->remove();
            tutorialMayFire = true;
        }
        return true;
    }
    if (!tutorialMayFire) {
        return false;
    }
    if (tutorialPromptShown) {
        battle.loading->remove();
        tutorialPromptShown = false;
    }
    return true;
}

void BattleTutorial::tutorialArrowIconTapped(ArrowIconMenuItemImage*) {
    if (!tutorialWaitingForTap) {
        return;
    }
    battle.loading->remove();
    const float w = BattleLayout::visibleSize().width;
    if (tutorialStep == 2) {
        engine::log("HELP COUNTER::%d", tutorialStep);
        // The Firehead is in hand: a new footman to try it on.
        state.elapsedSeconds = 0;
        layer.incrementTimerValue();
        battle.loading->show(4);
        tutorialPromptShown = true;
        tutorialWaitingForTap = false;
        if (helpArrow) {
            helpArrow->setVisible(false);
        }
    } else if (tutorialStep == 3) {
        if (helpArrow) {
            helpArrow->setVisible(false);
        }
        battle.loading->show(6);
        // The pointer moves on to the lock button beside the icons.
        pointHelpArrow(0.3f * w, 180, 1);
        // Still waiting: this time for the lock.
        if (helpArrow) {
            helpArrow->setVisible(true);
        }
    }
}

void BattleTutorial::tutorialLockTapped() {
    if (!tutorialWaitingForTap) {
        return;
    }
    tutorialWaitingForTap = false;
    if (helpArrow) {
        helpArrow->setVisible(false);
    }
    battle.loading->remove();
    // The lock is on: a last footman to spend the locked Fireheads on.
    state.elapsedSeconds = 0;
    layer.incrementTimerValue();
}

void BattleTutorial::tutorialEnemyKilled(EnemyLayer*) {
    // Every lesson waits for the player's next action after its kill.
    tutorialWaitingForTap = true;
    const float w = BattleLayout::visibleSize().width;
    const std::string fireheads = SpearKinds::stockKey(*SpearKinds::find(ItemStats::FIRE_ARROW));
    switch (tutorialStep) {
    case 1:
        tutorialMayFire = true;
        // Ten Fireheads for the lesson; the footer shows them at once.
        if (state.profile) {
            state.profile->setIntegerForKey(fireheads, 10);
        }
        battle.shots->rebuildIcons();
        // The pointer turns round to the Firehead icon at the left of the footer.
        pointHelpArrow(0.25f * w, 180, 1);
        // The prompt comes with the next frame, after the kill's frame is done.
        layer.runAction(engine::CallFunc::create(&layer, [this] { battle.loading->show(3); }));
        tutorialStep = 2;
        break;
    case 2:
        // The lock lesson needs a Firehead to select: a player who fired all ten elsewhere gets ten
        // again, or the guide would wait for an icon that is gone.
        if (state.profile && state.profile->getIntegerForKey(fireheads) <= 0) {
            state.profile->setIntegerForKey(fireheads, 10);
            battle.shots->rebuildIcons();
        }
        if (helpArrow) {
            helpArrow->setVisible(true);
        }
        layer.runAction(engine::CallFunc::create(&layer, [this] { battle.loading->show(5); }));
        tutorialStep = 3;
        break;
    case 3:
        // The lesson's Fireheads go back.
        if (state.profile) {
            state.profile->setIntegerForKey(fireheads, 0);
        }
        layer.runAction(engine::Sequence::create({engine::CallFunc::create(&layer, [this] { battle.loading->show(7); }),
                                                  engine::CallFunc::create(&layer, [this] { disableArrowHelp(); })}));
        tutorialStep = 4;
        if (battle.hud->getArrowIconMenu()) {
            battle.hud->getArrowIconMenu()->setVisible(false);
        }
        if (battle.hud->getLockButton()) {
            battle.hud->getLockButton()->setVisible(false);
        }
        // The farewell panel's START is all that is left to press.
        tutorialPromptShown = true;
        layer.setTouchEnabled(false);
        break;
    default:
        break;
    }
}

void BattleTutorial::holdForFirstShot(EnemyLayer* unit) {
    if (tutorialPromptShown) {
        battle.loading->remove();
        tutorialPromptShown = false;
    }
    if (engine::SkeletonNode* skeleton = unit->getSkeleton()) {
        skeleton->pauseSchedulerAndActions();
    }
    unit->pause();
    // The pointer starts again from its place above the field: a footman that came back would
    // otherwise add a second bob to the first.
    const Size visible = BattleLayout::visibleSize();
    if (helpArrow) {
        helpArrow->stopAllActions();
        helpArrow->setPosition(0.77f * visible.width, 0.76f * visible.height);
        helpArrow->setScale(0.9f);
        helpArrow->setRotation(45);
    }
    arrowAnimation(0);
    battle.loading->show(1);
    tutorialMayFire = true;
    tutorialWaitingForTap = true;
}

void BattleTutorial::takeBackTooCloseEnemy(EnemyLayer* unit) {
    if (tutorialPromptShown) {
        battle.loading->remove();
        tutorialPromptShown = false;
    }
    // Not a kill: the unit leaves the fight at once (no spear or blow reaches it any more), fades
    // off where it stands so the player sees it go, and only then the "too slow" prompt says why.
    // The spawns of second 1 come again.
    engine::RefPtr<EnemyLayer> keep(unit);
    unit->stopAllActions();
    state.enemies->removeObject(unit);
    battle.heroes->removeEnemyFromHeroHitArray(unit);
    const int step = tutorialStep;
    fadeOff(unit, [this, step] {
        if (tutorialStep == step && !state.battleEnded) {
            battle.loading->show(2);
            tutorialPromptShown = true;
        }
    });
    state.elapsedSeconds = 0;
    layer.incrementTimerValue();
    if (tutorialStep == 1) {
        tutorialMayFire = false;
    }
}

void BattleTutorial::fadeOff(EnemyLayer* unit, std::function<void()> then) {
    auto fade = [](engine::Node* node) { node->runAction(engine::FadeOut::create(kFadeOffSeconds)); };
    fade(unit);
    if (engine::SkeletonNode* skeleton = unit->getSkeleton()) {
        skeleton->pauseSchedulerAndActions();
        fade(skeleton);
    }
    if (unit->getHealthBar()) {
        unit->getHealthBar()->setVisible(false);
    }
    unit->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFadeOffSeconds),
         engine::CallFunc::create(&layer, [unit, then = std::move(then)] {
             engine::RefPtr<EnemyLayer> gone(unit);
             unit->removeFromParentAndCleanup(true);
             then();
         })}));
}

void BattleTutorial::pointHelpArrow(float x, float rotation, int direction) {
    if (!helpArrow) {
        return;
    }
    helpArrow->stopAllActions();
    helpArrow->setScale(0.9f);
    helpArrow->setRotation(rotation);
    helpArrow->setPosition(x, 0.5f * helpArrow->getContentSize().height * helpArrow->getScaleY());
    arrowAnimation(direction);
}
void BattleTutorial::arrowAnimation(int direction) {
    if (!helpArrow) {
        return;
    }
    const float w = BattleLayout::visibleSize().width;
    const float h = BattleLayout::visibleSize().height;
    helpArrow->setVisible(true);
    const Vec2 at = helpArrow->getPosition();
    const Vec2 to = direction != 0 ? Vec2(at.x - 0.05f * w, at.y) : Vec2(at.x + 0.05f * w, at.y - 0.05f * h);
    helpArrow->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(0.5f, to), engine::MoveTo::create(0.5f, at)})));
    const float scale = helpArrow->getScaleX();
    helpArrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, scale - 0.05f), engine::ScaleTo::create(0.5f, scale + 0.05f)})));
}

void BattleTutorial::disableArrowHelp() {
    if (helpArrow) {
        helpArrow->stopAllActions();
        helpArrow->setVisible(false);
    }
}
