#include "game/battle/GamePlayLayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/BezierBy.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowIconMenuItemImage.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleDefences.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattlePictures.h"
#include "game/battle/BattleTips.h"
#include "game/battle/BattleTutorial.h"
#include "game/battle/DailyKillCounter.h"
#include "game/battle/DefenceIconMenuItemImage.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyDeaths.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/EnemySpawner.h"
#include "game/battle/FrostGiantEnemy.h"
#include "game/battle/HeroLayer.h"
#include "game/battle/HitEffects.h"
#include "game/battle/ItemStats.h"
#include "game/battle/LadyArcherLayer.h"
#include "game/battle/LevelLine.h"
#include "game/battle/LoadingPanel.h"
#include "game/battle/MoustacheLayer.h"
#include "game/battle/ProjectileKinds.h"
#include "game/battle/SaveMeLayer.h"
#include "game/battle/SpearKinds.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"
#include "game/battle/WallDamageLabel.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/ItemCatalogue.h"
#include "game/screens/MapLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/ErrorMessageLayer.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/GameSession.h"
#include "game/shell/GenericPopUpLayer.h"
#include "game/shell/HitRects.h"
#include "game/shell/Labels.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/ProfileKeys.h"
#include "game/shell/Purchases.h"
#include "game/shell/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using engine::Color3B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// The day of the last general; winning it unlocks nothing more.
constexpr int kLastDay = 15;

Size visibleSize() {
    engine::Director* director = engine::Director::current();
    return director ? director->getVisibleSize() : Size();
}

engine::Array* newList() { return engine::Array::create(); }

// Tag of the archer's arrows in flight.
constexpr int kArrowTag = 1;
// The aiming window, degrees from pointing right (both edges fire). The tolerance absorbs only the
// rounding of a touch point converted into the layer.
constexpr float kLowestAim = -65;
constexpr float kHighestAim = 50;
constexpr float kAimTolerance = 1e-4f;
// Seconds the life saver offer waits for a life saver before the battle is lost.
constexpr float kSaveMeCountdown = 3.2f;
// The in-app pack of ten life savers.
constexpr int kLifeSaverPack = 9;

} // namespace

// --- building the scene ---

engine::Scene* GamePlayLayer::createScene(GameSession& session) {
    GamePlayLayer* layer = create(session);
    if (!layer) {
        engine::log("The battle of level %d cannot start; back to the campaign map", session.currentLevel);
        return MapLayer::createScene(session);
    }
    engine::Scene* scene = engine::Scene::create();
    if (engine::Director* director = engine::Director::current()) {
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
    }
    scene->addChild(layer);
    return scene;
}

GamePlayLayer::GamePlayLayer(GameSession& session) : session(session) {}

GamePlayLayer* GamePlayLayer::create(GameSession& session) {
    auto* layer = new GamePlayLayer(session);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GamePlayLayer::~GamePlayLayer() = default;

bool GamePlayLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    setKeypadEnabled(true);
    // Every part first, then the links between them: no part runs before all exist.
    context = std::make_unique<BattleContext>(BattleContext{*this, session, state, events});
    loading = std::make_unique<LoadingPanel>(*context);
    hud = std::make_unique<BattleHud>(*context);
    effects = std::make_unique<HitEffects>(*context);
    attacks = std::make_unique<EnemyAttacks>(*context);
    spawner = std::make_unique<EnemySpawner>(*context);
    deaths = std::make_unique<EnemyDeaths>(*context);
    heroes = std::make_unique<BattleHeroes>(*context);
    defences = std::make_unique<BattleDefences>(*context);
    shots = std::make_unique<ArcherShots>(*context);
    end = std::make_unique<BattleEnd>(*context);
    tutorial = std::make_unique<BattleTutorial>(*context);
    context->loading = loading.get();
    context->hud = hud.get();
    context->effects = effects.get();
    context->attacks = attacks.get();
    context->spawner = spawner.get();
    context->deaths = deaths.get();
    context->heroes = heroes.get();
    context->defences = defences.get();
    context->shots = shots.get();
    context->end = end.get();
    context->tutorial = tutorial.get();
    events.addListener(*hud);
    events.addListener(*tutorial);
    events.addListener(*heroes);
    ArcherShots::Guide guide;
    guide.mayShoot = [this](const Vec2& p) { return tutorial->mayShoot(p); };
    guide.iconTapped = [this](ArrowIconMenuItemImage* icon) { tutorial->arrowIconTapped(icon); };
    guide.lockTapped = [this] { tutorial->lockTapped(); };
    guide.lockOffered = [this] { return tutorial->lockOffered(); };
    shots->setGuide(std::move(guide));
    if (!initializeComponents()) {
        return false;
    }
    alignComponents();
    errorMessages = ErrorMessageLayer::create(session.audio);
    if (errorMessages) {
        addChild(errorMessages, 9999);
    }
    return true;
}

bool GamePlayLayer::initializeComponents() {
    setTouchEnabled(true);
    state.elapsedSeconds = 0;
    state.killedCount = 0;
    state.canFire = true;
    engine::Director* director = engine::Director::current();
    state.profile = director ? director->getUserDefault() : nullptr;
    state.selectedArrowType = 5;

    state.enemies = newList();
    state.arrows = newList();

    if (!spawner->readLevel()) {
        return false;
    }
    const std::string playedKey = ProfileKeys::itemKey("LEVEL_PLAYED", session.currentLevel);
    if (state.profile && state.profile->getIntegerForKey(playedKey) == 0) {
        GameAnalytics::logEvent("ACTUAL_LEVEL_PLAYED",
                                engine::String::createWithFormat("LEVEL_%d", session.currentLevel),
                                "ACTUAL_LEVELS_PLAYED");
        state.profile->setIntegerForKey(playedKey, 1);
    }
    return true;
}

void GamePlayLayer::alignComponents() {
    const Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (engine::Sprite* background = engine::Sprite::create("game_bg.jpg")) {
        const Size picture = background->getContentSize();
        background->setPosition(0.5f * w, 0.5f * h);
        background->setScale(picture.width > 0 ? w / picture.width : 1.0f,
                             picture.height > 0 ? h / picture.height : 1.0f);
        addChild(background);
    }

    state.wall = Wall::create();
    if (state.wall) {
        state.wall->setContentSize(Size(0.02f * w, h));
        state.wall->initWall();
        state.wall->setPosition(0.15f * w, 0.5f * h);
        addChild(state.wall);
    }

    tutorial->addHelpArrow();

    state.archer = TavrokLayer::create();
    if (state.archer) {
        state.archer->setPosition(0.06f * w, 0.55f * h);
        state.archer->setVisible(false);
        addChild(state.archer);
        const engine::SkeletonNode* skeleton = state.archer->getSkeleton();
        engine::log("SCALE OF TAVROK :: %f", skeleton ? static_cast<double>(skeleton->getScaleX()) : 0.0);
    }

    // Named while the loading panel is up, so they are loaded before the battle shows them.
    BattlePictures::preload(state.spawnNames);
    loading->show(LoadingPanel::kStartPanel);
}

void GamePlayLayer::addGamePlayContentItems() {
    engine::log("IS Tutorial ::%d", session.isTutorial ? 1 : 0);
    const Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (state.archer) {
        state.archer->setVisible(true);
    }
    const float fieldX = state.wall ? state.wall->boundingBox().getMaxX() : 0.16f * w;
    state.battlefield = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), w - fieldX, 0.7f * h);
    state.battlefield->setPosition(fieldX, 0.15f * h);
    addChild(state.battlefield, 1);

    hud->addTopBar();
    hud->startFooterIcons();
    heroes->readHire();
    if (heroes->getSelectedHero() != 0) {
        heroes->addHeroIcon();
        heroes->addPlacementPoints();
    }
    hud->addArrowIcons();
    addDefenceIconsToScreen();

    if (defences->layMines()) {
        schedule(&GamePlayLayer::updateLandMine);
    }
    hud->addStatistics();
    schedule(&GamePlayLayer::timerTick, 1.0f);
}

// --- loading panel ---

void GamePlayLayer::addLoadingLayerToScreen(engine::Integer* number) {
    loading->show(number ? number->getValue() : LoadingPanel::kStartPanel);
}

void GamePlayLayer::loadingScreenContinueClicked(engine::Node*) {
    session.audio.playEffect("button.mp3");
    if (tutorial->startPressed()) {
        return;
    }
    if (hasStarted()) {
        return;
    }
    loading->dismissTip();
    removeLoadingLayer();
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFunc::create(this, &GamePlayLayer::addGamePlayContentItems)}));
    schedule(&GamePlayLayer::updateGame);
}

// --- time and frames ---

void GamePlayLayer::incrementTimerValue() {
    state.elapsedSeconds += 1;
    if (!session.isTutorial) {
        hud->showTimeLeft(state.gameTime - state.elapsedSeconds);
        heroes->secondPassed();
        if (state.elapsedSeconds == state.gameTime) {
            engine::log("Game Win");
            state.outcome = BattleOutcome::WonByTime;
            NodeAnimations::pauseActionsAndSchedulers(this);
            gameWin();
            // A won battle spawns nothing more.
            return;
        }
        if (static_cast<size_t>(state.killedCount) == state.spawnNames.size()) {
            engine::log("All enemies died game win");
            state.outcome = BattleOutcome::WonByKills;
            NodeAnimations::pauseActionsAndSchedulers(this);
            gameWin();
            return;
        }
    }
    spawner->spawnAt(state.elapsedSeconds);
}

void GamePlayLayer::updateGame(float) {
    // The time step is not used: every pass works on this frame's positions.
    tutorial->updateTutorialEnemies();
    shots->updateArrowHits();
    shots->removeSpentArrows();
    // A wall or archer that falls pauses the battle at once: the rest of this frame waits with it,
    // so one frame cannot both offer a life saver and lose the battle another way. The enemies'
    // projectiles are tested kind by kind in the table's order.
    for (const ProjectileKind* kind = ProjectileKinds::begin(); kind != ProjectileKinds::end(); ++kind) {
        if (battleHalted()) {
            return;
        }
        attacks->updateProjectiles(*kind);
    }
    if (battleHalted()) {
        return;
    }
    heroes->updateHeroContacts();
}

void GamePlayLayer::pauseGamePlay() { NodeAnimations::pauseActionsAndSchedulers(this); }

void GamePlayLayer::resumeGamePlay() { NodeAnimations::resumeActionsAndSchedulers(this); }

// --- enemies ---

void GamePlayLayer::killEnemy(EnemyLayer* unit) { deaths->killEnemy(unit); }

void GamePlayLayer::updateScore(EnemyLayer* unit) { deaths->updateScore(unit); }

// --- death and loot ---

// --- the archer's shots ---

bool GamePlayLayer::tapBattlefield(const Vec2& p) { return shots->tapBattlefield(p); }

void GamePlayLayer::fireArrow(int kind, const Vec2& start, const Vec2& target) { shots->fireArrow(kind, start, target); }

void GamePlayLayer::raiseFrostGiantShields(const Vec2& point) { shots->raiseFrostGiantShields(point); }

void GamePlayLayer::arrowIconClicked(ArrowIconMenuItemImage* icon) { shots->arrowIconClicked(icon); }

void GamePlayLayer::arrowLockBtnClicked(CustomMenuItemImage* button) { shots->arrowLockBtnClicked(button); }

void GamePlayLayer::unselectSelectedArrow() { shots->unselectSelectedArrow(); }

ArrowIconMenuItemImage* GamePlayLayer::getSelectedArrowIcon() const { return shots->getSelectedArrowIcon(); }

bool GamePlayLayer::isArrowLocked() const { return shots->isArrowLocked(); }


float GamePlayLayer::findAngleToRotate(const Vec2& from, const Vec2& to) {
    return BattleGeometry::angleBetween(from, to);
}

Vec2 GamePlayLayer::screenEdgePoint(const Vec2& start, const Vec2& target) {
    return BattleGeometry::screenEdgePoint(start, target);
}

// --- arrow icons, selection and lock ---

ArrowIconMenuItemImage* GamePlayLayer::arrowIconOfKind(int kind) const { return hud->arrowIconOfKind(kind); }

// --- hit effects ---

void GamePlayLayer::effectEnemiesInVicinity(EnemyLayer*, const Rect& arrowBox, engine::Array* killed, int damage,
                                             int level) {
    effects->blast(arrowBox, killed, damage, level);
}

void GamePlayLayer::animateEnemyJumpByBombEffect(EnemyLayer* unit, int level) { effects->stun(unit, level); }

void GamePlayLayer::freezeEnemy(EnemyLayer* unit, int level) { effects->freeze(unit, level); }

void GamePlayLayer::bloodAnimation(EnemyLayer* unit, const Vec2& at) { effects->blood(unit, at); }

void GamePlayLayer::collideAnimation(const Vec2& at) { effects->flash(at); }

void GamePlayLayer::shakeAnimation(engine::Node* target) { effects->shake(target); }

// --- the wall and the enemies' ranged attacks ---

void GamePlayLayer::createEnemy(int index) { spawner->createEnemy(index); }

bool GamePlayLayer::readContentFile() { return spawner->readLevel(); }

// --- the enemies' attacks ---

void GamePlayLayer::enemyReachedDestination(EnemyLayer* unit) { attacks->enemyReachedDestination(unit); }

void GamePlayLayer::onEnemyReadyToAttack(EnemyLayer* unit) { attacks->onEnemyReadyToAttack(unit); }

void GamePlayLayer::resumeEnemy(EnemyLayer* unit) { attacks->resumeEnemy(unit); }

void GamePlayLayer::unFreezeEnemy(EnemyLayer* unit) { attacks->unFreezeEnemy(unit); }

void GamePlayLayer::decreaseWallHealth(int damage) { attacks->decreaseWallHealth(damage); }

void GamePlayLayer::decreaseArcherHealth(int damage) { attacks->decreaseArcherHealth(damage); }

void GamePlayLayer::launchProjectile(EnemyLayer* unit) { attacks->launchProjectile(unit); }

void GamePlayLayer::fireCroctusArrow(EnemyLayer* unit) { attacks->fireCroctusArrow(unit); }

void GamePlayLayer::addProjectile(int kind, engine::Node* node) { attacks->addProjectile(kind, node); }

std::vector<engine::Node*> GamePlayLayer::getProjectiles(int kind) const { return attacks->getProjectiles(kind); }

// --- heads-up display and quitting ---

void GamePlayLayer::updateScoreOnLabels(float) {
    if (!hud->countUpScore()) {
        unschedule(&GamePlayLayer::updateScoreOnLabels);
    }
}

// --- heroes ---

void GamePlayLayer::heroIconClicked(CustomMenuItemImage* button) { heroes->heroIconClicked(button); }

void GamePlayLayer::placeHero(engine::Node* button) { heroes->placeHero(button); }

void GamePlayLayer::removeHero() { heroes->removeHero(); }

void GamePlayLayer::removeEnemyFromHeroHitArray(EnemyLayer* unit) { heroes->removeEnemyFromHeroHitArray(unit); }

engine::MenuItem* GamePlayLayer::getHeroPointButton(int lane) const { return heroes->getHeroPointButton(lane); }

int GamePlayLayer::getSelectedHero() const { return heroes->getSelectedHero(); }

engine::Label* GamePlayLayer::getHeroInstructionLabel() const { return heroes->getHeroInstructionLabel(); }

bool GamePlayLayer::isHeroPlacementMode() const { return heroes->isHeroPlacementMode(); }

bool GamePlayLayer::isHeroActive() const { return heroes->isHeroActive(); }

HeroLayer* GamePlayLayer::getHero() const { return heroes->getHero(); }

int GamePlayLayer::getHeroTime() const { return heroes->getHeroTime(); }

int GamePlayLayer::getHeroTimeLeft() const { return heroes->getHeroTimeLeft(); }

engine::Label* GamePlayLayer::getHeroTimerLabel() const { return heroes->getHeroTimerLabel(); }

CustomProgressTimer* GamePlayLayer::getHeroTimerBar() const { return heroes->getHeroTimerBar(); }

engine::Array* GamePlayLayer::getHeroEngagedEnemies() const { return heroes->getHeroEngagedEnemies(); }

engine::Array* GamePlayLayer::getHeroArrows() const { return heroes->getHeroArrows(); }


// --- defences ---

void GamePlayLayer::defenceIconClicked(DefenceIconMenuItemImage* icon) { defences->defenceIconClicked(icon); }

void GamePlayLayer::updateLandMine(float) { defences->updateLandMines(); }

int GamePlayLayer::getLandmineStock() const { return defences->getLandmineStock(); }

engine::Array* GamePlayLayer::getLandmines() const { return defences->getLandmines(); }

engine::Array* GamePlayLayer::getArmedLandmines() const { return defences->getArmedLandmines(); }

engine::LayerColor* GamePlayLayer::getLandmineZone() const { return defences->getLandmineZone(); }

void GamePlayLayer::addDefenceIconsToScreen() { hud->addDefenceIcons(); }

DefenceIconMenuItemImage* GamePlayLayer::getPotionIcon() const { return hud->getPotionIcon(); }

// --- the tutorial ---

int GamePlayLayer::getTutorialStep() const { return tutorial->getTutorialStep(); }

bool GamePlayLayer::getTutorialMayFire() const { return tutorial->getTutorialMayFire(); }

bool GamePlayLayer::isTutorialWaitingForTap() const { return tutorial->isTutorialWaitingForTap(); }

bool GamePlayLayer::isTutorialPromptShown() const { return tutorial->isTutorialPromptShown(); }

engine::Sprite* GamePlayLayer::getHelpArrow() const { return tutorial->getHelpArrow(); }

// --- the end of a battle ---

void GamePlayLayer::gameWin() { end->gameWin(); }

void GamePlayLayer::gameOver() { end->gameOver(); }

void GamePlayLayer::showLifeSaverPopUp() { end->showLifeSaverPopUp(); }

void GamePlayLayer::saveMeButtonClick(engine::Node* button) { end->saveMeButtonClick(button); }

void GamePlayLayer::resetWallHealthPoint() { end->resetWallHealthPoint(); }

void GamePlayLayer::removeSaveMeLayer() { end->removeSaveMeLayer(); }

void GamePlayLayer::openGameQuitPopUp(CustomMenuItemImage* button) { end->openGameQuitPopUp(button); }

void GamePlayLayer::quitPopUpBtnClicked(engine::Node* button) { end->quitPopUpBtnClicked(button); }

void GamePlayLayer::onKeyBackClicked() { end->backKey(); }

GenericPopUpLayer* GamePlayLayer::getQuitPopUp() const { return end->getQuitPopUp(); }

SaveMeLayer* GamePlayLayer::getSaveMeLayer() const { return end->getSaveMeLayer(); }

bool GamePlayLayer::isSaveMeShown() const { return end->isSaveMeShown(); }

bool GamePlayLayer::isSaveMeClosed() const { return end->isSaveMeClosed(); }


// --- helpers ---

void GamePlayLayer::removeNodeFromParent(engine::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

Rect GamePlayLayer::getBoundingBoxToNodeSpace(engine::Node* from, engine::Node* node, engine::Node* to) const {
    if (!from || !node || !to) {
        return Rect();
    }
    const Vec2 world = from->convertToWorldSpace(node->getPosition());
    return Rect(to->convertToNodeSpace(world), node->boundingBox().size);
}

// --- touches ---

void GamePlayLayer::registerWithTouchDispatcher() {
    if (engine::Director* director = engine::Director::current()) {
        director->getTouchDispatcher().addTargetedDelegate(this, engine::Menu::kHandlerPriority, true);
    }
}

bool GamePlayLayer::onTouchBegan(engine::Touch*) { return true; }

void GamePlayLayer::cleanup() {
    engine::LayerColor::cleanup();
    heroes->cleanup();
}

void GamePlayLayer::onTouchEnded(engine::Touch* touch) {
    if (touch) {
        tapBattlefield(convertTouchToNodeSpace(touch));
    }
}

engine::Label* GamePlayLayer::getTimerLabel() const { return hud->getTimerLabel(); }

CustomMenuItemImage* GamePlayLayer::getSurrenderButton() const { return hud->getSurrenderButton(); }

CustomProgressTimer* GamePlayLayer::getWaveProgressBar() const { return hud->getWaveProgressBar(); }

engine::Sprite* GamePlayLayer::getWaveFlag() const { return hud->getWaveFlag(); }

engine::Node* GamePlayLayer::getStatisticsPanel() const { return hud->getStatisticsPanel(); }

engine::Sprite* GamePlayLayer::getGoldIcon() const { return hud->getGoldIcon(); }

engine::Sprite* GamePlayLayer::getGemsIcon() const { return hud->getGemsIcon(); }

engine::Sprite* GamePlayLayer::getLifeIcon() const { return hud->getLifeIcon(); }

engine::Label* GamePlayLayer::getGoldLabel() const { return hud->getGoldLabel(); }

engine::Label* GamePlayLayer::getGemsLabel() const { return hud->getGemsLabel(); }

engine::Label* GamePlayLayer::getLifeLabel() const { return hud->getLifeLabel(); }

CustomMenuItemImage* GamePlayLayer::getLockButton() const { return hud->getLockButton(); }

engine::Menu* GamePlayLayer::getArrowIconMenu() const { return hud->getArrowIconMenu(); }

CustomMenuItemImage* GamePlayLayer::getHeroIcon() const { return hud->getHeroIcon(); }

engine::Array* GamePlayLayer::getArrowIcons() const { return hud->getArrowIcons(); }

engine::Array* GamePlayLayer::getDefenceIcons() const { return hud->getDefenceIcons(); }

engine::LayerColor* GamePlayLayer::getLoadingLayer() const { return loading->getLayer(); }

engine::Menu* GamePlayLayer::getLoadingMenu() const { return loading->getMenu(); }

CustomMenuItemImage* GamePlayLayer::getLoadingButton() const { return loading->getButton(); }

engine::Label* GamePlayLayer::getLoadingText() const { return loading->getText(); }

bool GamePlayLayer::isTipShowing() const { return loading->isTipShowing(); }

bool GamePlayLayer::hasStarted() const { return isScheduled(&GamePlayLayer::updateGame); }

// --- the passes of a frame ---

void GamePlayLayer::timerTick(float) { incrementTimerValue(); }

void GamePlayLayer::removeLoadingLayer() { loading->remove(); }

// --- combat helpers ---

bool GamePlayLayer::battleHalted() const { return state.halted(); }

Vec2 GamePlayLayer::battlefieldToLayer(const Vec2& point) const {
    return state.battlefield ? convertToNodeSpace(state.battlefield->convertToWorldSpace(point)) : point;
}

// --- tutorial branch points ---

