/*
 * Runs one battle from its loading panel to the result scene. Setup reads the current level's line
 * into spawn lists and shows the panel; its button schedules the frame update at once and, a
 * second later, builds the field and starts a one-second clock. That clock spawns units, counts
 * down and declares a win, while units walk to a stop point and call back to strike the wall. A
 * win or a fallen wall pays the collected rewards once and replaces the scene. The field must
 * exist before the clock runs, because spawning needs it.
 */
#include "battle/_GamePlayLayer.h"

#include "battle/BattleTips.h"
#include "battle/CannonLayer.h"
#include "battle/CroctusEnemy.h"
#include "battle/EnemyLayer.h"
#include "battle/Footman.h"
#include "battle/FrostGiantLayer.h"
#include "battle/Gaint.h"
#include "battle/Knight.h"
#include "battle/LevelLine.h"
#include "battle/Mace.h"
#include "battle/TavrokLayer.h"
#include "battle/ThrakusLayer.h"
#include "battle/Wall.h"
#include "battle/WizardLayer.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "screens/_GameWinLooseLayer.h"
#include "screens/_HomeLayer.h"
#include "screens/_MapLayer.h"
#include "shell/Common.h"
#include "shell/CustomMenuItemImage.h"
#include "shell/CustomProgressTimer.h"
#include "shell/ErrorMessageLayer.h"
#include "shell/GlobalCommon.h"
#include "shell/ProfileKeys.h"

using engine::Color3B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";
// The day of the last general; winning it unlocks nothing more.
constexpr int kLastDay = 15;
// The loading panel argument of a battle's start.
constexpr int kStartPanel = -1;

Size visibleSize() {
    engine::Director* director = engine::Director::current();
    return director ? director->getVisibleSize() : Size();
}

engine::Array* newList() { return engine::Array::create(); }

} // namespace

// --- building the scene ---

engine::Scene* _GamePlayLayer::createScene() {
    // Creation fails when levels.txt has no line for the current level, among other reasons; the
    // campaign map then stands in, so the caller still has a scene to show.
    _GamePlayLayer* layer = create();
    if (!layer) {
        engine::log("The battle of level %d cannot start; back to the campaign map", Common::currentLevel);
        return _MapLayer::createScene();
    }
    engine::Scene* scene = engine::Scene::create();
    if (engine::Director* director = engine::Director::current()) {
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
    }
    scene->addChild(layer);
    return scene;
}

_GamePlayLayer* _GamePlayLayer::create() {
    auto* layer = new _GamePlayLayer();
    // A failed init deletes the layer here, as it has not yet reached the autorelease pool. A good
    // one is owned by the pool until the scene retains it.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

_GamePlayLayer::~_GamePlayLayer() = default;

bool _GamePlayLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    setKeypadEnabled(true);
    // Runs before anything is drawn, so a level without a script line fails early. It must also
    // precede alignComponents, whose loading panel may set tipShowing, a flag that is cleared
    // here.
    if (!initializeComponents()) {
        return false;
    }
    alignComponents();
    // At z-order 9999 messages are drawn over the loading panel, which sits at 1000.
    errorMessages = ErrorMessageLayer::create();
    if (errorMessages) {
        addChild(errorMessages, 9999);
    }
    return true;
}

bool _GamePlayLayer::initializeComponents() {
    setTouchEnabled(true);
    tutorialStep = 1;
    elapsedSeconds = 0;
    killedCount = 0;
    canFire = true;
    heroActive = false;
    // No hero placement is under way.
    heroPlacementMode = false;
    tutorialWaitingForTap = false;
    tutorialMayFire = false;
    saveMeClosed = false;
    saveMeShown = false;
    tipShowing = false;
    engine::Director* director = engine::Director::current();
    store = director ? director->getUserDefault() : nullptr;
    selectedArrowType = 5;

    // The lists are made before any unit can spawn or die: createEmemy, killEnemy and
    // removeEnemyAfterDie use theirs without a null check.
    enemies = newList();
    arrows = newList();
    arrowIcons = newList();
    defenceIcons = newList();
    cannonBombs = newList();
    croctusProjectiles = newList();
    frostGiantProjectiles = newList();
    thrackusProjectiles = newList();
    wizardProjectiles = newList();
    heroArrows = newList();
    heroEngagedEnemies = newList();
    landmines = newList();
    armedLandmines = newList();
    landmineTriggeredEnemies = newList();

    // Checked before the level is marked as played below, so a level that cannot start is not
    // counted.
    if (!readContentFile()) {
        return false;
    }
    const std::string playedKey = ProfileKeys::itemKey("LEVEL_PLAYED", Common::currentLevel);
    // The key is built per level and reads 0 until the first battle there. Writing 1 afterwards
    // makes the event go out once for each level of a profile.
    if (store && store->getIntegerForKey(playedKey) == 0) {
        GlobalCommon::logFlurryEventWithParameters(
            "ACTUAL_LEVEL_PLAYED", engine::String::createWithFormat("LEVEL_%d", Common::currentLevel),
            "ACTUAL_LEVELS_PLAYED");
        store->setIntegerForKey(playedKey, 1);
    }
    return true;
}

void _GamePlayLayer::alignComponents() {
    const Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (engine::Sprite* background = engine::Sprite::create("game_bg.jpg")) {
        const Size picture = background->getContentSize();
        background->setPosition(0.5f * w, 0.5f * h);
        // Each axis is scaled on its own, so the picture fills the screen even if its proportions
        // change: 800 wide on a 960 wide screen gives 1.2. A picture of zero size keeps scale 1
        // instead of dividing by zero.
        background->setScale(picture.width > 0 ? w / picture.width : 1.0f,
                             picture.height > 0 ? h / picture.height : 1.0f);
        addChild(background);
    }

    wall = Wall::create();
    if (wall) {
        // The size has to be in place before initWall, which scales the wall picture to this
        // height; with a height of 0 the picture would be scaled to nothing.
        wall->setContentSize(Size(0.02f * w, h));
        wall->initWall();
        wall->setPosition(0.15f * w, 0.5f * h);
        addChild(wall);
    }

    helpArrow = engine::Sprite::create("help_arrow.png");
    if (helpArrow) {
        helpArrow->setPosition(0.68f * w, 0.92f * h);
        helpArrow->setScale(0.9f);
        helpArrow->setRotation(45);
        helpArrow->setVisible(false);
        addChild(helpArrow, 9999);
    }

    archer = TavrokLayer::create();
    if (archer) {
        archer->setPosition(0.06f * w, 0.55f * h);
        // Stays hidden behind the panel until addGamePlayContentItems shows it.
        archer->setVisible(false);
        addChild(archer);
        const engine::SkeletonNode* skeleton = archer->getSkeleton();
        engine::log("SCALE OF TAVROK :: %f", skeleton ? static_cast<double>(skeleton->getScaleX()) : 0.0);
    }

    // The argument is -1, which selects the dark panel with the loading heading and a visible
    // button. The battle goes no further until that button is pressed.
    addLoadingLayerToScreen(engine::Integer::create(kStartPanel));
}

void _GamePlayLayer::addGamePlayContentItems() {
    // Runs one second after the panel closes and must run once per battle: a second call would add
    // another field and use up another unit of mine stock.
    engine::log("IS Tutorial ::%d", Common::isTutorial ? 1 : 0);
    const Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (archer) {
        archer->setVisible(true);
    }
    // The field begins at the wall's right edge. The fallback is the same edge for a strip 0.02 w
    // wide centred at 0.15 w: 0.15 + 0.01 = 0.16.
    const float fieldX = wall ? wall->boundingBox().getMaxX() : 0.16f * w;
    // A transparent layer that becomes the parent of the units, so their positions count from its
    // corner and not from the screen's. It covers 0.7 of the height, leaving 0.15 above and below.
    battlefield = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), w - fieldX, 0.7f * h);
    battlefield->setPosition(fieldX, 0.15f * h);
    addChild(battlefield, 1);

    addHudItems();
    iconCursorX = 0.03f * w;
    selectedHero = store ? store->getIntegerForKey("selected_hero") : 0;
    // A stored 0 means that no hero was chosen, so neither the icon nor the positions are set up.
    if (selectedHero != 0) {
        addHeroIconToScreen();
        addHeroPositionsSprite();
    }
    addArrowIconsToScreen();
    addDefenceIconsToScreen();

    const std::string mineStockKey = ProfileKeys::itemKey("defence_count", 3);
    landmineStock = store ? store->getIntegerForKey(mineStockKey) : 0;
    // Mines need at least three unlocked defences and one in stock. landmineStock keeps the count
    // from before the deduction below: with 4 in stock it stays 4 while the profile drops to 3.
    if (store && store->getIntegerForKey("NO_OF_DEFENCE_UNLOCKED") > 2 && landmineStock > 0) {
        addLandMine();
        schedule(&_GamePlayLayer::updateLandMine);
        // One unit of mine stock is used per battle, whether or not the mines go off.
        store->addToIntegerForKey(mineStockKey, -1);
    }
    addGameStatisticsLayer();
    // The clock starts last, when the field exists. Starting it earlier would lose units, because
    // createEmemy returns at once without a battlefield and the entry's second does not come
    // again.
    schedule(&_GamePlayLayer::timerTick, 1.0f);
}

bool _GamePlayLayer::readContentFile() {
    keyCarrierIndex = 0;
    const std::vector<std::string> lines = GlobalCommon::fileReader("levels.txt");
    // The level is used directly as a zero-based index: level 3 reads the fourth line, and with 16
    // lines the levels 0 to 15 can be played.
    const int level = Common::currentLevel;
    // A day the script does not describe cannot be played: no spawn table, no end but defeat.
    if (level < 0 || static_cast<size_t>(level) >= lines.size()) {
        engine::log("levels.txt has no line for level %d (it has %zu lines); the battle does not start", level,
                    lines.size());
        return false;
    }
    GlobalCommon::logFlurryEventWithParameters("DAYS", engine::String::createWithFormat("DAY%d", level),
                                               "LEVELS_ANALYTICS");
    engine::log("Current Level::%d", level);

    LevelLine line = LevelLine::parse(lines[static_cast<size_t>(level)], level);
    // The three lists are read with one shared index: entry i gives a unit's name, its second and
    // its lane. They must keep equal lengths and the same order, since createEmemy checks the
    // index against the names alone.
    spawnNames = std::move(line.spawnNames);
    spawnSeconds = std::move(line.spawnSeconds);
    spawnRows = std::move(line.spawnRows);
    keyCarrierIndex = line.keyCarrierIndex;
    gameTime = line.gameTime;
    scoreValue = line.scoreValue;
    return true;
}

// --- loading panel ---

void _GamePlayLayer::addLoadingLayerToScreen(engine::Integer* number) {
    // A null number counts as the start panel.
    const int n = number ? number->getValue() : kStartPanel;
    const Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;
    // One panel at a time: a new prompt replaces whatever panel is still up.
    removeLoadingLayer();

    // Zero and below get a dimmed backdrop with the heading; positive numbers, the later prompts,
    // get a fully transparent one that leaves the battle in view.
    if (n <= 0) {
        loadingLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150));
        loadingLabel = GlobalCommon::makeLabel("Loading...", kFont, h / 10, Vec2(0.5f * w, 0.65f * h),
                                               Color3B(255, 255, 255), false);
        if (loadingLabel) {
            loadingLabel->enableStroke(Color3B(0, 0, 0), 2);
            loadingLabel->setDimensions(Size(0.5f * w, 0.2f * h));
            loadingLabel->setHorizontalAlignment(engine::TextHAlignment::Center);
            loadingLabel->setVerticalAlignment(engine::TextVAlignment::Center);
            loadingLayer->addChild(loadingLabel, 1);
        }
    } else {
        loadingLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    }
    loadingLayer->setContentSize(visible);
    loadingLayer->setPosition(0, 0);
    addChild(loadingLayer, 1000);

    engine::Sprite* hammer = engine::Sprite::create("hammer_help_image.png");
    hammer->setScale(1.4f);
    hammer->setAnchorPoint(Vec2(1, 0));
    const float hammerHeight = hammer->getContentSize().height * hammer->getScaleY();
    // Anchored at its lower right corner and parked one full height below the screen, so the move
    // by hammerHeight further down ends exactly at the bottom edge.
    hammer->setPosition(w, -hammerHeight);
    loadingLayer->addChild(hammer);

    engine::Sprite* chatBox = engine::Sprite::create("help_chat_box.png");
    const Size chatSize = chatBox->getContentSize();
    chatBox->setScale(chatSize.width > 0 ? 0.7f * w / chatSize.width : 1.0f);
    chatBox->setAnchorPoint(Vec2(1, 0));
    const float chatHeight = chatSize.height * chatBox->getScaleY();
    // The box's right edge lies 80% of the hammer's drawn width in from the screen edge, so the
    // two overlap by the remaining 20%. It too starts wholly below the screen.
    chatBox->setPosition(w - hammer->getContentSize().width * hammer->getScaleX() * 0.8f, -chatHeight);
    loadingLayer->addChild(chatBox);

    std::string text;
    // The tutorial takes its text from the panel number. Otherwise a tip for this level comes
    // first, and a general tip is used when bossTip gives null.
    if (Common::isTutorial) {
        text = BattleTips::tutorialPrompt(n);
    } else {
        tipShowing = true;
        const char* bossTip = BattleTips::bossTip(Common::currentLevel);
        text = bossTip ? bossTip : Common::getCurrentGeneralTip();
    }
    // Placed with the box's unscaled size, because the label becomes its child and is scaled along
    // with it.
    loadingText = GlobalCommon::makeLabel(text, kFont, h / 10 * 0.35f,
                                          Vec2(chatSize.width * 0.48f, chatSize.height * 0.5f), Color3B(0, 0, 0),
                                          false);
    if (loadingText) {
        loadingText->setDimensions(Size(chatSize.width * 0.9f, chatSize.height));
        loadingText->setHorizontalAlignment(engine::TextHAlignment::Left);
        loadingText->setVerticalAlignment(engine::TextVAlignment::Center);
        chatBox->addChild(loadingText);
    }

    loadingButton = CustomMenuItemImage::create("button.png", "button.png", true, this,
                                                &_GamePlayLayer::loadingScreenContinueClicked);
    const Size buttonSize = loadingButton->getContentSize();
    // The button starts this far below the bottom edge and later rises by twice as much, ending
    // the same distance above it: a drawn height of 100 takes it from -60 to 60.
    const float buttonRise = buttonSize.height * loadingButton->getScaleY() * 0.6f;
    loadingButton->setPosition(0.5f * w, -buttonRise);
    if (engine::Label* start = GlobalCommon::makeLabel("START", kFont, h / 10 * 0.6f,
                                                       Vec2(buttonSize.width * 0.5f, buttonSize.height * 0.48f),
                                                       Color3B(255, 198, 0), false)) {
        start->enableStroke(Color3B(0, 0, 0), 2);
        start->setDimensions(buttonSize);
        start->setHorizontalAlignment(engine::TextHAlignment::Center);
        start->setVerticalAlignment(engine::TextVAlignment::Center);
        loadingButton->addChild(start);
    }
    loadingMenu = engine::Menu::create({loadingButton});
    loadingMenu->setTouchEnabled(true);
    loadingMenu->setPosition(0, 0);
    // Panels 1 to 6 hide the button, so they cannot be dismissed with it; the start panel and
    // those from 7 on show it.
    loadingMenu->setVisible(n < 1 || n > 6);
    loadingLayer->addChild(loadingMenu, 1);

    // The parts arrive in turn: the hammer at once, the chat box after 1 s and the button after 2
    // s. The box's move cancels its starting depth and adds half the hammer's height, so it comes
    // to rest at 0.5 * hammerHeight.
    hammer->runAction(engine::MoveBy::create(0.12f, Vec2(0, hammerHeight)));
    chatBox->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::MoveBy::create(0.15f, Vec2(0, chatHeight + 0.5f * hammerHeight))}));
    loadingButton->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::MoveBy::create(0.11f, Vec2(0, 2 * buttonRise))}));

    // Skipped in the tutorial. Elsewhere the registration follows one second after the panel
    // appears.
    if (!Common::isTutorial) {
        GlobalCommon::showVistrelAds();
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(1.0f),
             engine::CallFunc::create(this, &_GamePlayLayer::sendRequestForVistrelRegistration)}));
    }
}

void _GamePlayLayer::loadingScreenContinueClicked(engine::Node*) {
    GlobalCommon::playEffectSound("button.mp3");
    engine::log("Is tutorial::%d,Loading Enable::%d", Common::isTutorial ? 1 : 0, tutorialPromptShown ? 1 : 0);
    // The same button serves two panels, and this case must be tested first: by the closing
    // tutorial prompt the battle may already be running, and the check below would then swallow
    // the tap.
    if (Common::isTutorial && tutorialPromptShown) {
        endTutorial();
        return;
    }
    // Ignores a repeated tap, which would otherwise queue addGamePlayContentItems a second time.
    if (hasStarted()) {
        return;
    }
    tipShowing = false;
    removeLoadingLayer();
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFunc::create(this, &_GamePlayLayer::addGamePlayContentItems)}));
    // Scheduling this marks the battle as started, since hasStarted looks for it. The field is
    // built a second later, so frame passes must cope with a null battlefield until then.
    schedule(&_GamePlayLayer::updateGame);
}

void _GamePlayLayer::sendRequestForVistrelRegistration() { GlobalCommon::registerOnVistrel(); }

// --- time and frames ---

void _GamePlayLayer::incrementTimerValue() {
    elapsedSeconds += 1;
    // In the tutorial the clock only spawns units: there is no countdown, no hero timer and no win
    // by time or by kills.
    if (!Common::isTutorial) {
        if (timerLabel) {
            timerLabel->setString(engine::format("%d s", gameTime - elapsedSeconds));
        }
        if (heroActive) {
            heroTimeLeft -= 1;
            if (heroTimerLabel) {
                heroTimerLabel->setString(engine::format("%d s", heroTimeLeft));
            }
            if (heroTimerBar && heroTime > 0) {
                // Whole-number percentage, multiplied before dividing: 7 of 30 seconds left gives
                // 700 / 30 = 23. Dividing first would give 0 for anything below the full time.
                heroTimerBar->setPercentage(static_cast<float>(heroTimeLeft * 100 / heroTime));
            }
        }
        // Holding out for the whole time is a win. Equality is enough because the count grows by
        // one per tick, and this test comes first, so a last kill in the final second still counts
        // as a win by time.
        if (elapsedSeconds == gameTime) {
            engine::log("Game Win");
            outcome = BattleOutcome::WonByTime;
            GlobalCommon::pauseActionsAndSchedulers(this);
            gameWin();
            // A won battle spawns nothing more.
            return;
        }
        // Compared with the length of the whole script and not with the units spawned so far, so
        // clearing the field between waves does not end the battle: 3 kills out of 10 entries play
        // on.
        if (static_cast<size_t>(killedCount) == spawnNames.size()) {
            engine::log("All enemies died game win");
            outcome = BattleOutcome::WonByKills;
            GlobalCommon::pauseActionsAndSchedulers(this);
            gameWin();
            return;
        }
    }
    // The whole list is searched each second, so entries need no order and several may share a
    // second. The count is already 1 on the first tick, which makes 1 the earliest second that can
    // match.
    for (size_t i = 0; i < spawnSeconds.size(); ++i) {
        if (spawnSeconds[i] == elapsedSeconds) {
            createEmemy(static_cast<int>(i));
        }
    }
}

void _GamePlayLayer::updateGame(float) {
    // The time step is not used: every pass works on this frame's positions.
    updateTutorialEnemies();
    updateArrowHits();
    removeSpentArrows();
    updateCannonBombs();
    updateWizardProjectiles();
    updateCroctusProjectiles();
    updateFrostGiantProjectiles();
    updateThrackusProjectiles();
    updateHeroContacts();
}

void _GamePlayLayer::pauseGamePlay() { GlobalCommon::pauseActionsAndSchedulers(this); }

void _GamePlayLayer::resumeGamePlay() { GlobalCommon::resumeActionsAndSchedulers(this); }

// --- enemies ---

void _GamePlayLayer::createEmemy(int index) {
    // Without a field there is no parent to hold the unit, so the entry is dropped.
    if (index < 0 || static_cast<size_t>(index) >= spawnNames.size() || !battlefield) {
        return;
    }
    const std::string& name = spawnNames[static_cast<size_t>(index)];
    const int row = spawnRows[static_cast<size_t>(index)];
    const Size visible = visibleSize();
    // Given in the field's coordinates: a tenth of the screen width beyond its right edge, and one
    // of five lanes high. At a screen height of 640 a lane is 89.6, so row 2 starts at 12.8 +
    // 179.2 = 192.
    const Vec2 spawn(battlefield->getContentSize().width + 0.1f * visible.width,
                     static_cast<float>(0.02 * visible.height + row * (0.7 * visible.height / 5)));
    engine::log("Create Enemy::%f", static_cast<double>(spawn.y));

    EnemyLayer* unit = nullptr;
    // The names are those written in the level script and must match exactly; any other name
    // leaves the unit null, which is logged below.
    if (name == "footman") {
        unit = Footman::create(spawn, row);
    } else if (name == "knight") {
        unit = Knight::create(spawn, row);
    } else if (name == "giant") {
        unit = Gaint::create(spawn, row);
    } else if (name == "cannon") {
        unit = CannonLayer::create(spawn, row);
    } else if (name == "croctus") {
        unit = CroctusEnemy::create(spawn, row);
    } else if (name == "mace") {
        unit = Mace::create(spawn, row);
    } else if (name == "frost_giant") {
        unit = FrostGiantLayer::create(spawn, row);
    } else if (name == "thrackus") {
        unit = ThrakusLayer::create(spawn, row);
    } else if (name == "wizard") {
        unit = WizardLayer::create(spawn, row);
    }
    if (!unit) {
        engine::log("No enemy kind \"%s\" (entry %d): nothing spawns", GlobalCommon::printableText(name).c_str(),
                    index);
        return;
    }
    // Lower lanes are drawn in front.
    battlefield->addChild(unit, 5 - row);
    enemies->addObject(unit);
    ++spawnedCount;

    // Kinds without a case walk until half their own width from the field's left edge, which is
    // the wall. The cases below stop earlier: on a field 1000 wide at 800, 700 or 600.
    float stopX = 0.5f * unit->boundingBox().size.width;
    const float fieldWidth = battlefield->getContentSize().width;
    switch (unit->getEnemyType()) {
    case EnemyLayer::CANNON:
    case EnemyLayer::WIZARD:
        stopX = 0.8f * fieldWidth;
        break;
    case EnemyLayer::CROCTUS:
    case EnemyLayer::FROST_GIANT:
        stopX = 0.7f * fieldWidth;
        break;
    case EnemyLayer::THRACKUS:
        stopX = 0.6f * fieldWidth;
        break;
    default:
        break;
    }
    // The target keeps the unit's own height, so it walks straight along its lane, and arrival is
    // reported to enemyReachedDestination.
    unit->moveEnemyTowardsDestination(Vec2(stopX, unit->getPositionY()), this,
                                      &_GamePlayLayer::enemyReachedDestination);
    // Matched by position in the script, not by order of appearance, so a unit that spawns late
    // can still be the carrier.
    if (index == keyCarrierIndex) {
        unit->setKeyCarrier(true);
    }
}

void _GamePlayLayer::enemyReachedDestination(EnemyLayer* unit) {
    // Also handed to resume and unFreeze as their callback, so a unit that was stopped on its way
    // comes back into the attack through this method.
    unit->setAttacking(true);
    unit->startAttackingWall(this, &_GamePlayLayer::onEnemyReadyToAttack);
}

void _GamePlayLayer::onEnemyReadyToAttack(EnemyLayer* unit) {
    // Ranged kinds release their projectile part-way into the attack animation; the launch runs on
    // the battle layer, so it happens even if the unit dies meanwhile.
    auto launchLater = [this, unit](void (_GamePlayLayer::*launch)(EnemyLayer*)) {
        // The wait is the unit's own projectile delay, read now, when the attack begins; the unit
        // is then passed to the launch method.
        runAction(engine::Sequence::create({engine::DelayTime::create(unit->getProjectileDelay()),
                                            engine::CallFuncO::create(this, launch, unit)}));
    };
    switch (unit->getEnemyType()) {
    case EnemyLayer::CANNON:
        unit->playAttackSkeletonAnimation();
        launchLater(&_GamePlayLayer::fireCannonBomb);
        break;
    case EnemyLayer::CROCTUS:
        unit->playAttackSkeletonAnimation();
        fireCroctusArrow(unit);
        break;
    case EnemyLayer::FROST_GIANT:
        // No ice ball for an archer who is already frozen: this attack is skipped entirely.
        if (archer && archer->isFrozen()) {
            break;
        }
        engine::log("Throw Ice Ball");
        unit->playAttackSkeletonAnimation();
        launchLater(&_GamePlayLayer::throwFrostGaintWeapon);
        break;
    case EnemyLayer::THRACKUS:
        unit->playAttackSkeletonAnimation();
        launchLater(&_GamePlayLayer::throwThrackusWeapon);
        break;
    case EnemyLayer::WIZARD:
        unit->playAttackSkeletonAnimation();
        launchLater(&_GamePlayLayer::throwWizardWeapon);
        break;
    default: {
        // The remaining kinds strike by hand: damage lands as the animation starts, without a
        // delay or a projectile. The number is placed at the top left of the unit's box, converted
        // from the field to this layer, and is shown before the wall is hurt because that call can
        // end the battle.
        unit->playAttackSkeletonAnimation();
        const Rect box = getBoundingBoxToNodeSpace(battlefield, unit, this);
        Common::animatePointLabelOnWallAttack(Vec2(box.getMinX(), box.getMaxY()), this, unit->getAttack());
        decreaseWallHealth(unit->getAttack());
        break;
    }
    }
}

void _GamePlayLayer::resumeEnemy(EnemyLayer* unit) {
    engine::log("Resume Enemy");
    // A frozen unit stays where it is; it gets going again through unFreezeEnemy.
    if (!unit->isFrozen()) {
        unit->resume(this, &_GamePlayLayer::enemyReachedDestination);
    }
}

void _GamePlayLayer::unFreezeEnemy(EnemyLayer* unit) { unit->unFreeze(this, &_GamePlayLayer::enemyReachedDestination); }

void _GamePlayLayer::raiseFrostGiantShields(const Vec2& point) {
    // Walks a snapshot, so a change to the list during the loop does not disturb it.
    for (engine::Ref* object : enemies->snapshot()) {
        auto* unit = static_cast<EnemyLayer*>(object);
        if (unit->getEnemyType() != EnemyLayer::FROST_GIANT) {
            continue;
        }
        auto* giant = static_cast<FrostGiantLayer*>(unit);
        if (!giant->getShieldZone()) {
            continue;
        }
        Rect zone = getBoundingBoxToNodeSpace(giant, giant->getShieldZone(), this);
        // The helper returns a rectangle that starts at the zone's position, and this moves it by
        // half its size: at (100, 50) with size 40 by 60 it then covers x from 120 to 160 and y
        // from 80 to 140. The point must be in this layer's coordinates.
        zone.origin.x += 0.5f * zone.size.width;
        zone.origin.y += 0.5f * zone.size.height;
        if (zone.containsPoint(point)) {
            giant->startDefence();
        }
    }
}

void _GamePlayLayer::killEnemy(EnemyLayer* unit) {
    // The list and the parent both let go of the unit below, and either may hold the last
    // reference. This one keeps it alive until the method returns.
    engine::RefPtr<EnemyLayer> keep(unit);
    unit->stopAllActions();
    enemies->removeObject(unit);
    updateScore(unit);
    removeEnemyAfterDie(unit);
}

void _GamePlayLayer::updateScore(EnemyLayer* unit) {
    // Rewards gather here during the battle and reach the profile only in gameWin or gameOver.
    battleGold += unit->getGoldReward();
    battleGems += unit->getGemReward();
}

void _GamePlayLayer::removeEnemyAfterDie(EnemyLayer* unit) {
    // Taken out of the hero's list as well, so that no entry for a dead unit stays there.
    heroEngagedEnemies->removeObject(unit);
    // The next clock tick compares this count with the script's length, so a win by kills is
    // noticed up to a second after the last death.
    killedCount += 1;
    unit->removeFromParentAndCleanup(true);
}

// --- the wall and the enemies' ranged attacks ---

void _GamePlayLayer::decreaseWallHealth(int damage) {
    // A wall already down takes no more blows, so its fall is handled once.
    if (!wall || wall->getHealth() == 0) {
        return;
    }
    // Health is clamped at 0, so the equality also catches a blow larger than what was left.
    if (wall->decreaseHealth(damage) == 0) {
        engine::log("Game Defeat");
        GlobalCommon::pauseActionsAndSchedulers(this);
        showLifeSaverPopUp();
    }
}

void _GamePlayLayer::fireCannonBomb(EnemyLayer*) {}

void _GamePlayLayer::fireCroctusArrow(EnemyLayer*) {}

void _GamePlayLayer::throwFrostGaintWeapon(EnemyLayer*) {}

void _GamePlayLayer::throwThrackusWeapon(EnemyLayer*) {}

void _GamePlayLayer::throwWizardWeapon(EnemyLayer*) {}

// --- heads-up display, icons, heroes and defences ---

void _GamePlayLayer::addHudItems() {}

void _GamePlayLayer::addGameStatisticsLayer() {}

void _GamePlayLayer::addHeroIconToScreen() {}

void _GamePlayLayer::addHeroPositionsSprite() {}

void _GamePlayLayer::addArrowIconsToScreen() {}

void _GamePlayLayer::addDefenceIconsToScreen() {}

void _GamePlayLayer::addLandMine() {}

void _GamePlayLayer::updateLandMine(float) {}

// --- the end of a battle ---

void _GamePlayLayer::gameWin() {
    // Shared with gameOver: whichever end comes first pays out, and a later call of either does
    // nothing.
    if (battleEnded) {
        return;
    }
    battleEnded = true;
    // Clearing the field at second 60 of 90 leaves 30; a win by time leaves 0.
    Common::gameWinTimeRemain = gameTime - elapsedSeconds;
    const int unlocked = store ? store->getIntegerForKey("level_unlock_number") : 0;
    engine::log("UNLOCK LEVEL::%d", unlocked);
    // The first win of the highest unlocked day opens the next day and, on the early days, an item.
    if (store && unlocked == Common::currentLevel && unlocked != kLastDay) {
        engine::log("UNLOCK LEVEL AFter::%d", unlocked);
        // Days 8 to 14 match no case, so they open the next day without an item.
        switch (unlocked) {
        case 1:
        case 4:
        case 5:
        case 6:
            store->addToIntegerForKey("NO_OF_ARROW_UNLOCKED", 1);
            break;
        case 2:
        case 7:
            store->addToIntegerForKey("NO_OF_DEFENCE_UNLOCKED", 1);
            break;
        case 3:
            store->addToIntegerForKey("NO_OF_HERO_UNLOCKED", 1);
            break;
        default:
            break;
        }
        store->setIntegerForKey("level_unlock_number", unlocked + 1);
        const long long minutes =
            (static_cast<long long>(GlobalCommon::getElapsedTime()) -
             static_cast<long long>(store->getDoubleForKey("DAILY_TASK_TIME"))) /
            60;
        // Whole minutes since the stored time: a difference of 3600 gives 60 and adds to the daily
        // count. Below one minute, from 1440 on (86400 / 60) or with a stored time in the future,
        // the count starts again at 1.
        if (minutes >= 1 && minutes <= 1439) {
            store->addToIntegerForKey("UNLOCK_LEVEL_COUNT_DAILY", 1);
        } else {
            store->setIntegerForKey("UNLOCK_LEVEL_COUNT_DAILY", 1);
        }
    }
    // Moved on only after the unlock test above, which needs the day just played.
    Common::currentLevel += 1;
    GlobalCommon::pauseActionsAndSchedulers(this);
    if (store) {
        store->addToIntegerForKey("total_gold", battleGold);
        store->addToIntegerForKey("total_gems", battleGems);
    }
    // The argument is 1 for a win and 0 for a loss.
    loadGameWinLooseScene(1);
}

void _GamePlayLayer::gameOver() {
    if (battleEnded) {
        return;
    }
    battleEnded = true;
    engine::log("Game Over This");
    // With 75 gold collected, 37 reach the profile; a win would pay all 75.
    if (store) {
        // Half the gold, truncated; all the gems.
        store->addToIntegerForKey("total_gold", static_cast<int>(battleGold * 0.5));
        store->addToIntegerForKey("total_gems", battleGems);
    }
    loadGameWinLooseScene(0);
}

void _GamePlayLayer::showLifeSaverPopUp() {
    engine::log("Show Life Saver Pop UP %d", saveMeShown ? 1 : 0);
    if (saveMeShown) {
        return;
    }
    // Until the offer can be shown, a fallen wall loses the battle.
    outcome = BattleOutcome::LostByWall;
    gameOver();
}

void _GamePlayLayer::loadGameWinLooseScene(int result) {
    // Stored before the result scene is created, so the value is in place while that scene is
    // being built.
    Common::isGameOver = result;
    if (engine::Director* director = engine::Director::current()) {
        director->replaceScene(_GameWinLooseLayer::createScene());
    }
}

// --- helpers ---

void _GamePlayLayer::removeNodeFromParent(engine::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

Rect _GamePlayLayer::getBoundingBoxToNodeSpace(engine::Node* from, engine::Node* node, engine::Node* to) const {
    if (!from || !node || !to) {
        return Rect();
    }
    // Goes from the parent's space through world space into the target's. The origin is the node's
    // position and not its box's corner, and the size is not converted: a unit at (300, 50) in a
    // field at (160, 96) gives (460, 146) in the layer. A null node gives an empty rectangle.
    const Vec2 world = from->convertToWorldSpace(node->getPosition());
    return Rect(to->convertToNodeSpace(world), node->boundingBox().size);
}

// --- touches ---

void _GamePlayLayer::registerWithTouchDispatcher() {
    if (engine::Director* director = engine::Director::current()) {
        // Registered at the priority that menus use, so the layer ranks level with them.
        director->getTouchDispatcher().addTargetedDelegate(this, engine::Menu::kHandlerPriority, true);
    }
}

bool _GamePlayLayer::onTouchBegan(engine::Touch*) { return true; }

// Read from the scheduler instead of a flag of its own, so it turns true with the tap that closes
// the start panel, a second before the field exists.
bool _GamePlayLayer::hasStarted() const { return isScheduled(&_GamePlayLayer::updateGame); }

// --- the passes of a frame ---

void _GamePlayLayer::updateTutorialEnemies() {}

void _GamePlayLayer::updateArrowHits() {}

void _GamePlayLayer::removeSpentArrows() {}

void _GamePlayLayer::updateCannonBombs() {}

void _GamePlayLayer::updateWizardProjectiles() {}

void _GamePlayLayer::updateCroctusProjectiles() {}

void _GamePlayLayer::updateFrostGiantProjectiles() {}

void _GamePlayLayer::updateThrackusProjectiles() {}

void _GamePlayLayer::updateHeroContacts() {}

// The measured step is ignored: each call counts as exactly one second, which the equality tests
// on elapsedSeconds rely on.
void _GamePlayLayer::timerTick(float) { incrementTimerValue(); }

void _GamePlayLayer::removeLoadingLayer() {
    if (loadingLayer) {
        loadingLayer->removeFromParentAndCleanup(true);
    }
    // The menu, button and labels are descendants of the panel and go with it, so all five
    // pointers are cleared together; any left set could point at a destroyed node. Calling this
    // with no panel up is harmless.
    loadingLayer = nullptr;
    loadingMenu = nullptr;
    loadingButton = nullptr;
    loadingLabel = nullptr;
    loadingText = nullptr;
}

void _GamePlayLayer::endTutorial() {
    GlobalCommon::logFlurryEventWithParameters("HELP", engine::String::create("HELP_END"), "HELP_ANALYTICS");
    if (engine::Director* director = engine::Director::current()) {
        director->replaceScene(_HomeLayer::createScene());
    }
    // Cleared after the home scene has been created, so the flag is still true while that scene is
    // built.
    Common::isTutorial = false;
    GlobalCommon::playBackGroundSound("Tavrok_Menu_Loop.mp3", true);
    GlobalCommon::isBackgroundMusic = true;
    if (store) {
        // Stored and flushed in one go, not left for a later save.
        store->setBoolForKey("is_tutorial_show", true);
        store->flush();
    }
}
