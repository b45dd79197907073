/*
 * Owns the battle's parts and drives them with a frame loop and a one-second timer. Init builds
 * the parts around one shared context, links them, reads the level and puts up the loading panel.
 * The start button begins the frame loop, and a second later the battlefield, the HUD and the
 * timer are added. The timer counts seconds, declares a win or spawns units; the frame loop runs
 * the hit passes in a fixed order. The parts share their data through the battle state, whose
 * halted() holds back the later passes.
 */
#include "game/battle/GamePlayLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleDefences.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattlePictures.h"
#include "game/battle/BattleTutorial.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyDeaths.h"
#include "game/battle/EnemySpawner.h"
#include "game/battle/HitEffects.h"
#include "game/battle/LoadingPanel.h"
#include "game/battle/ProjectileKinds.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"
#include "game/screens/MapLayer.h"
#include "game/shell/ErrorMessageLayer.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/GameSession.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/ProfileKeys.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

// The order decides every battle: a recorded battle replays only while it stays as it is.
const GamePlayLayer::FramePass GamePlayLayer::kFramePasses[5] = {
    // A: the tutorial holds the first approaching enemy, or takes back one that came too close.
    {"tutorial", [](GamePlayLayer& b) { b.tutorial->updateTutorialEnemies(); }, false},
    // B: each spear in flight against the enemies, then against the generals' projectiles.
    {"spear hits", [](GamePlayLayer& b) { b.shots->updateArrowHits(); }, false},
    // C: spears that hit something leave the battle.
    {"spent spears", [](GamePlayLayer& b) { b.shots->removeSpentArrows(); }, false},
    // D to H: the enemies' projectiles, one kind after another in table order (cannon balls,
    // wizard balls, Croctus bolts, ice balls, axes), each kind waiting on a fall before it.
    {"enemy projectiles", [](GamePlayLayer& b) { b.updateProjectiles(); }, true},
    // I: while a hero fights, the enemies of its lane that touch it.
    {"hero contacts", [](GamePlayLayer& b) { b.heroes->updateHeroContacts(); }, true},
};

// --- building the scene ---

GamePlayLayer* GamePlayLayer::inScene(const engine::Scene* scene) {
    // Only direct children are looked at, and the first match is returned; a missing scene or one
    // without a battle gives null.
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GamePlayLayer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

engine::Scene* GamePlayLayer::createScene(GameSession& session) {
    GamePlayLayer* layer = create(session);
    // Creation fails when the level script has no line for the session's level. The caller then
    // gets the map's scene in place of the battle's.
    if (!layer) {
        engine::log("The battle of level %d cannot start; back to the campaign map", session.currentLevel);
        return MapLayer::createScene(session);
    }
    engine::Scene* scene = engine::Scene::create();
    if (engine::Director* director = engine::Director::current()) {
        layer->setContentSize(director->getVisibleSize());
        // The visible area may start away from the origin, so the layer is shifted there and its
        // own coordinates run from 0 to the visible size.
        layer->setPosition(director->getVisibleOrigin());
    }
    scene->addChild(layer);
    return scene;
}

GamePlayLayer::GamePlayLayer(GameSession& gameSession) : session(gameSession) {}

GamePlayLayer* GamePlayLayer::create(GameSession& session) {
    auto* layer = new GamePlayLayer(session);
    if (!layer->init()) {
        // A layer whose init failed was never handed out, so it is deleted directly. A good one is
        // autoreleased and lives on only if someone retains it, as the scene does when it is
        // added.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Defined here, where the parts' headers are included, because unique_ptr needs complete types to
// delete them.
GamePlayLayer::~GamePlayLayer() = default;

bool GamePlayLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    setKeypadEnabled(true);
    // Every part first, then the links between them: no part runs before all exist.
    context = std::make_unique<BattleContext>(BattleContext{*this, session, state, events});
    // Each constructor gets the context while its links are still null, so it may store the
    // reference but not call another part.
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
    // These are plain pointers; the layer's unique_ptr members stay the owners.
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
    // The order of the listeners is the order each hears of a kill: the tutorial's lesson before
    // the hero lets the unit go.
    events.addListener(*hud);
    events.addListener(*tutorial);
    events.addListener(*heroes);
    // The shots ask the tutorial through these calls instead of knowing it. Capturing this layer
    // is enough, since it owns both parts.
    ArcherShots::Guide guide;
    guide.mayShoot = [this](const Vec2& p) { return tutorial->mayShoot(p); };
    guide.iconTapped = [this](ArrowIconMenuItemImage* icon) { tutorial->arrowIconTapped(icon); };
    guide.lockTapped = [this] { tutorial->lockTapped(); };
    guide.lockOffered = [this] { return tutorial->lockOffered(); };
    shots->setGuide(std::move(guide));

    if (!initializeComponents()) {
        return false;
    }
    // Comes after the level is read, because the pictures to preload are chosen from the spawn
    // names.
    alignComponents();
    errorMessages = ErrorMessageLayer::create(session.audio);
    if (errorMessages) {
        addChild(errorMessages, 9999);
    }
    return true;
}

bool GamePlayLayer::initializeComponents() {
    setTouchEnabled(true);
    engine::Director* director = engine::Director::current();
    state.profile = director ? director->getUserDefault() : nullptr;
    state.enemies = engine::Array::create();
    state.arrows = engine::Array::create();
    // Read before the level is marked as played below, so a level that cannot start is neither
    // logged nor marked.
    if (!spawner->readLevel()) {
        return false;
    }
    const std::string playedKey = ProfileKeys::itemKey("LEVEL_PLAYED", session.currentLevel);
    // A stored value other than 0 means this profile has already played the level, so the event is
    // sent once per level. Without a profile nothing is sent or stored.
    if (state.profile && state.profile->getIntegerForKey(playedKey) == 0) {
        GameAnalytics::logEvent("ACTUAL_LEVEL_PLAYED",
                                engine::String::createWithFormat("LEVEL_%d", session.currentLevel),
                                "ACTUAL_LEVELS_PLAYED");
        state.profile->setIntegerForKey(playedKey, 1);
    }
    return true;
}

void GamePlayLayer::alignComponents() {
    const Size visible = BattleLayout::visibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (engine::Sprite* background = engine::Sprite::create("game_bg.jpg")) {
        const Size picture = background->getContentSize();
        background->setPosition(0.5f * w, 0.5f * h);
        // Width and height are stretched separately to fill the screen, so the proportions may
        // change: a 1024 x 768 picture on 1136 x 640 is scaled by about 1.11 and 0.83. An empty
        // picture keeps scale 1 instead of dividing by zero.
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
        // Hidden behind the loading panel until addGamePlayContentItems shows him.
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
    const Size visible = BattleLayout::visibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (state.archer) {
        state.archer->setVisible(true);
    }
    // The field begins at the wall's right edge. The fallback matches a wall centred at 0.15 of
    // the width and 0.02 wide: at a width of 1000 that is 160, leaving a field of 840.
    const float fieldX = state.wall ? state.wall->boundingBox().getMaxX() : 0.16f * w;
    state.battlefield = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), w - fieldX, 0.7f * h);
    state.battlefield->setPosition(fieldX, 0.15f * h);
    addChild(state.battlefield, BattleLayout::kBattlefieldZOrder);

    hud->addTopBar();
    hud->startFooterIcons();
    // Has to run before the selected hero is asked for; 0 means none, and then neither the icon
    // nor the placement points are added.
    heroes->readHire();
    if (heroes->getSelectedHero() != 0) {
        heroes->addHeroIcon();
        heroes->addPlacementPoints();
    }
    hud->addArrowIcons();
    hud->addDefenceIcons();
    // The per-frame mine check is scheduled only when mines were laid.
    if (defences->layMines()) {
        schedule(&GamePlayLayer::updateLandMine);
    }
    hud->addStatistics();
    // The clock starts only here, so time spent on the loading panel and the one-second delay
    // after it do not count towards the game time.
    schedule(&GamePlayLayer::timerTick, 1.0f);
}

// --- the battle's life ---

void GamePlayLayer::loadingScreenContinueClicked(engine::Node*) {
    session.audio.playEffect("button.mp3");
    // True means the tutorial used this press for itself, so the panel stays and the battle does
    // not begin yet.
    if (tutorial->startPressed()) {
        return;
    }
    // A second press would otherwise add another battlefield and HUD.
    if (hasStarted()) {
        return;
    }
    loading->dismissTip();
    loading->remove();
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFunc::create(this, &GamePlayLayer::addGamePlayContentItems)}));
    // Scheduled at once, not after the delay, so hasStarted() is true from this press on. The
    // passes therefore run for about a second before the battlefield exists.
    schedule(&GamePlayLayer::updateGame);
}

// The schedule itself serves as the started flag; unscheduling updateGame would make the battle
// count as not started.
bool GamePlayLayer::hasStarted() const { return isScheduled(&GamePlayLayer::updateGame); }

void GamePlayLayer::incrementTimerValue() {
    state.elapsedSeconds += 1;
    // A tutorial has neither a time limit nor a win by kills here; it only counts seconds and
    // spawns.
    if (!session.isTutorial) {
        hud->showTimeLeft(state.gameTime - state.elapsedSeconds);
        heroes->secondPassed();
        // Tested before the kills, so when the last enemy dies in the final second the outcome is
        // a win by time.
        if (state.elapsedSeconds == state.gameTime) {
            engine::log("Game Win");
            state.outcome = BattleOutcome::WonByTime;
            // The pause comes before gameWin, so it does not reach nodes that gameWin adds
            // afterwards.
            NodeAnimations::pauseActionsAndSchedulers(this);
            end->gameWin();
            // A won battle spawns nothing more.
            return;
        }
        // Compared with every entry of the script, not with the units spawned so far: with 12
        // entries, killing the first 7 before the eighth appears does not end the battle.
        if (static_cast<size_t>(state.killedCount) == state.spawnNames.size()) {
            engine::log("All enemies died game win");
            state.outcome = BattleOutcome::WonByKills;
            NodeAnimations::pauseActionsAndSchedulers(this);
            end->gameWin();
            return;
        }
    }
    // The second was counted at the top, so the first tick asks for second 1.
    spawner->spawnAt(state.elapsedSeconds);
}

void GamePlayLayer::timerTick(float) { incrementTimerValue(); }

void GamePlayLayer::updateGame(float) {
    // The time step is not used: every pass works on this frame's positions.
    for (const FramePass& pass : kFramePasses) {
        // Leaving the loop instead of skipping one pass is enough because the waiting passes stand
        // last in the table. The first three run even in a halted battle.
        if (pass.waitsOnHalt && battleHalted()) {
            return;
        }
        pass.run(*this);
    }
}

void GamePlayLayer::updateProjectiles() {
    for (const ProjectileKind* kind = ProjectileKinds::begin(); kind != ProjectileKinds::end(); ++kind) {
        // Asked again for each kind, since updateGame asks only once before the whole group and
        // one kind's hits can halt the battle.
        if (battleHalted()) {
            return;
        }
        attacks->updateProjectiles(*kind);
    }
}

bool GamePlayLayer::battleHalted() const { return state.halted(); }

void GamePlayLayer::updateScoreOnLabels(float) {
    // False means the shown score has caught up, and the timer then removes itself; a later change
    // of score needs it scheduled again.
    if (!hud->countUpScore()) {
        unschedule(&GamePlayLayer::updateScoreOnLabels);
    }
}

void GamePlayLayer::updateLandMine(float) { defences->updateLandMines(); }

void GamePlayLayer::pauseGamePlay() { NodeAnimations::pauseActionsAndSchedulers(this); }

void GamePlayLayer::resumeGamePlay() { NodeAnimations::resumeActionsAndSchedulers(this); }

// --- touches and the back key ---

void GamePlayLayer::registerWithTouchDispatcher() {
    if (engine::Director* director = engine::Director::current()) {
        // Registered at the same priority as the menus, as a delegate that swallows the touches it
        // claims.
        director->getTouchDispatcher().addTargetedDelegate(this, engine::Menu::kHandlerPriority, true);
    }
}

// Claiming the touch is what brings its end to onTouchEnded, so a tap acts when the finger lifts.
bool GamePlayLayer::onTouchBegan(engine::Touch*) { return true; }

void GamePlayLayer::onTouchEnded(engine::Touch* touch) {
    if (touch) {
        // Converted because the layer may be shifted by the visible origin, while the shots work
        // in layer coordinates.
        shots->tapBattlefield(convertTouchToNodeSpace(touch));
    }
}

void GamePlayLayer::onKeyBackClicked() { end->backKey(); }

void GamePlayLayer::cleanup() {
    engine::LayerColor::cleanup();
    heroes->cleanup();
}

// --- what the parts share ---

Rect GamePlayLayer::getBoundingBoxToNodeSpace(engine::Node* from, engine::Node* node, engine::Node* to) const {
    if (!from || !node || !to) {
        return Rect();
    }
    // `from` must be the node's parent, since the node's position is read in that space. The
    // rectangle starts at the position itself, not at the bounding box's corner, and its size
    // stays as measured in `from`.
    const Vec2 world = from->convertToWorldSpace(node->getPosition());
    return Rect(to->convertToNodeSpace(world), node->boundingBox().size);
}

Vec2 GamePlayLayer::battlefieldToLayer(const Vec2& point) const {
    // The route goes through world space because the battlefield is offset inside the layer.
    // Before the battlefield exists the point comes back unchanged.
    return state.battlefield ? convertToNodeSpace(state.battlefield->convertToWorldSpace(point)) : point;
}

void GamePlayLayer::removeNodeFromParent(engine::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

// --- the battle as hosts and tests see it ---

std::shared_ptr<const BattleSnapshot::SpawnTable> GamePlayLayer::spawnTable() const {
    // Copied at the first call and shared by all later ones, so the level must have been read by
    // then, and later changes to the state's lists do not show.
    if (!sharedSpawns) {
        sharedSpawns = std::make_shared<const BattleSnapshot::SpawnTable>(
            BattleSnapshot::SpawnTable{state.spawnNames, state.spawnSeconds, state.spawnRows});
    }
    return sharedSpawns;
}

BattleSnapshot GamePlayLayer::snapshot() const {
    // The level and the tutorial flag are filled in here from the layer's own state and session,
    // after the rest has been gathered.
    BattleSnapshot out = BattleSnapshot::of(*this);
    out.level = state.level;
    out.tutorial = session.isTutorial;
    return out;
}
