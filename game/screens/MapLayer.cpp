#include "game/screens/MapLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/screens/DailyTaskLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/PrepareForWarLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <string>

using engine::Color3B;
using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";
const char* const kButtonSound = "button.mp3";
// The day shields drift up to this far sideways, each out of step with its neighbours. A shield's
// disc leaves 0.12 of its picture's width free at the sides (17 points at scale 0.7); with this
// gap between the pictures, two discs drifting towards each other still keep apart.
constexpr float kShieldDrift = 20;
constexpr float kShieldGap = 8;
// The shields' scale, unless five of them with their gaps would reach past 0.98 of the width.
constexpr float kShieldScale = 0.7f;
// The day number's font, at most this share of the height of the dark plate it stands on (0.36
// of the shield picture's height).
constexpr float kNumberOfPlate = 0.85f;

engine::Size visibleSize() {
    engine::Director* director = engine::Director::current();
    return director ? director->getVisibleSize() : engine::Size();
}

// The theme's title ribbon and general; any theme but 1 and 2 uses the third theme's pictures.
const char* titleBackgroundOf(int theme) {
    switch (theme) {
    case 1:
        return "map_title1_bg.png";
    case 2:
        return "map_title2_bg.png";
    default:
        return "map_title3_bg.png";
    }
}

const char* generalIconOf(int theme) {
    switch (theme) {
    case 1:
        return "map_general_icon.png";
    case 2:
        return "map_frost_icon.png";
    default:
        return "map_thrakus_icon.png";
    }
}

// The theme that holds a campaign day (day 0, the tutorial, counts as theme 1).
int themeOfDay(int day) {
    return (day - 1) / MapLayer::kDaysPerTheme + 1;
}

// Scale that gives a node of `contentWidth` the width `width` (1 for an empty picture).
float scaleToWidth(float width, float contentWidth) {
    return contentWidth > 0 ? width / contentWidth : 1.0f;
}

// A bottom-row button: "button.png" scaled to 0.17 of the visible width, with a centred, shadowed
// label boxed to the button.
CustomMenuItemImage* makeBarButton(MapLayer* map, void (MapLayer::*callback)(engine::Node*),
                                   const std::string& text, const Color3B& color, const Vec2& position) {
    const engine::Size visible = visibleSize();
    CustomMenuItemImage* button =
        CustomMenuItemImage::create("button.png", "button.png", true, map, callback);
    if (!button) {
        return nullptr;
    }
    const engine::Size size = button->getContentSize();
    button->setPosition(position);
    button->setScale(scaleToWidth(0.17f * visible.width, size.width));
    engine::Label* label =
        Labels::make(text, kFont, visible.height / 10 * 0.5f, Vec2(0.5f * size.width, 0.5f * size.height), color, true);
    if (label) {
        label->setDimensions(size);
        label->setHorizontalAlignment(engine::TextHAlignment::Center);
        label->setVerticalAlignment(engine::TextVAlignment::Center);
        // Boxed to the whole picture, the text would run over the button's studs on 4:3 screens.
        TextFit::fitWidth(label, CustomMenuItemImage::kLabelRoom * size.width);
        button->addChild(label, 1);
    }
    return button;
}

} // namespace

engine::Scene* MapLayer::createScene(GameSession& session) {
    engine::Scene* scene = engine::Scene::create();
    if (MapLayer* layer = create(session)) {
        engine::Director* director = engine::Director::current();
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
        scene->addChild(layer);
    }
    return scene;
}

MapLayer::MapLayer(GameSession& session) : session(session) {}

MapLayer* MapLayer::create(GameSession& session) {
    auto* layer = new MapLayer(session);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MapLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    setKeypadEnabled(true);
    engine::Director* director = engine::Director::current();
    store = director ? director->getUserDefault() : nullptr;
    initializeComponents();
    createComponents();
    ActivityCalls::showVistrelAds();
    updateDailyTask();
    return true;
}

void MapLayer::initializeComponents() {
    const int unlocked = store ? store->getIntegerForKey("level_unlock_number", 1) : 1;
    // The rest of the game keeps the unlocked level within the campaign; a damaged profile value
    // is kept there too, so the page and the day numbers stay meaningful.
    unlockedLevel = std::clamp(unlocked, 1, kDaysPerTheme * kThemeCount);
    if (session.isGameWinLoseContinueClick) {
        // Back from a battle or the results screen: the menu tune once, and the page of the day
        // just played.
        session.audio.playMusic("Tavrok_Menu_Loop.mp3", false);
        session.audio.setMusicStarted(true);
        currentTheme = themeOfDay(session.currentLevel);
    } else {
        currentTheme = themeOfDay(unlockedLevel);
        session.currentLevel = unlockedLevel;
        session.audio.resumeMusic();
        engine::log("asdf");
    }
    currentTheme = std::clamp(currentTheme, 1, kThemeCount);
    engine::log("Theme::%d ### unlocked Level::%d,,Current Level::%d", currentTheme, unlockedLevel,
                session.currentLevel);
}

void MapLayer::createComponents() {
    const engine::Size visible = visibleSize();
    const float W = visible.width;
    const float H = visible.height;

    engine::Sprite* background = engine::Sprite::create("map_bg.jpg");
    const engine::Size backgroundSize = background->getContentSize();
    background->setScale(scaleToWidth(W, backgroundSize.width),
                         backgroundSize.height > 0 ? H / backgroundSize.height : 1.0f);
    background->setPosition(0.5f * W, 0.5f * H);
    addChild(background);

    pageContainer = engine::LayerColor::create(engine::Color4B(255, 0, 0, 0), W, H);
    pageContainer->setPosition(0, 0);
    addChild(pageContainer);

    CustomMenuItemImage* back = makeBarButton(this, &MapLayer::backButtonClicked, "Back",
                                              Color3B(186, 174, 171), Vec2(0.13f * W, -0.5f * H));
    CustomMenuItemImage* next = makeBarButton(this, &MapLayer::continueButtonClicked, "Continue",
                                              Color3B(255, 198, 0), Vec2(0.87f * W, -0.5f * H));
    CustomMenuItemImage* tasks = makeBarButton(this, &MapLayer::openDailyTaskLayer, "Daily Task",
                                               Color3B(255, 198, 0), Vec2(0.5f * W, -0.5f * H));
    session.audio.playEffect("button_animation.mp3");
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    for (auto [button, x] : {std::pair{back, 0.13f}, std::pair{next, 0.87f}, std::pair{tasks, 0.5f}}) {
        if (button) {
            NodeAnimations::buttonBounceAnimation(button, Vec2(x * W, 0.08f * H), "UP", 0.5f, 1.0f);
            menu->addChild(button);
        }
    }
    addChild(menu);

    drawThemeDays();
}

void MapLayer::drawThemeDays() {
    const engine::Size visible = visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    pageChanging = false;
    pageContainer->removeAllChildren();

    engine::Sprite* title = engine::Sprite::create(titleBackgroundOf(currentTheme));
    title->setPosition(0.49f * W, 0.9f * H);
    title->setScale(0.5f);
    pageContainer->addChild(title);

    CustomMenuItemImage* previous = CustomMenuItemImage::create("map_previous.png", "map_previous.png", true,
                                                                this, &MapLayer::clickOnPreBtn);
    CustomMenuItemImage* following =
        CustomMenuItemImage::create("map_next.png", "map_next.png", true, this, &MapLayer::clickOnNextBtn);
    engine::Menu* arrows = engine::Menu::create();
    arrows->setPosition(0, 0);
    if (previous) {
        previous->setPosition(0.12f * W, 0.5f * H);
        previous->setScale(scaleToWidth(0.1f * W, previous->getContentSize().width));
        if (currentTheme <= 1) {
            previous->setDisabledImageFile("map_previous_gray.png");
            previous->setEnabled(false);
        }
        arrows->addChild(previous);
    }
    if (following) {
        following->setPosition(0.93f * W, 0.5f * H);
        following->setScale(scaleToWidth(0.1f * W, following->getContentSize().width));
        following->setAnchorPoint(Vec2(1, 0.5f));
        if (currentTheme >= kThemeCount) {
            following->setDisabledImageFile("map_next_gray.png");
            following->setEnabled(false);
        }
        arrows->addChild(following);
    }
    pageContainer->addChild(arrows);

    heroIcon = engine::Sprite::create("map_tavrok_icon.png");
    heroIcon->setScale(0.8f);
    const float heroY = H - 0.5f * heroIcon->boundingBox().size.height;
    heroIcon->setPosition(-1.5f * W, heroY);
    pageContainer->addChild(heroIcon);
    NodeAnimations::buttonBounceAnimation(heroIcon, Vec2(0.25f * W, heroY), "LEFT", 0.5f, 0);

    generalIcon = engine::Sprite::create(generalIconOf(currentTheme));
    generalIcon->setScale(0.8f);
    const float generalY = H - 0.5f * generalIcon->boundingBox().size.height;
    generalIcon->setPosition(1.5f * W, generalY);
    pageContainer->addChild(generalIcon);
    NodeAnimations::buttonBounceAnimation(generalIcon, Vec2(0.7f * W, generalY), "RIGHT", 0.5f, 0);

    titleText = engine::Sprite::create("map_tavrok_text.png");
    titleText->setPosition(0.45f * W, 1.5f * H);
    titleText->setScale(0.8f);
    pageContainer->addChild(titleText);
    NodeAnimations::buttonBounceAnimation(titleText, Vec2(0.45f * W, 0.6f * H), "DOWN", 0.5f, 0.5f);

    // The day buttons, side by side from 0.2 W. Which one is selected: back from a battle, the day
    // just played; otherwise the highest unlocked day, or on a fully open earlier theme its last day.
    dayMenu = engine::Menu::create();
    dayMenu->setPosition(0, 0);
    const bool continueFlag = session.isGameWinLoseContinueClick;
    float x = 0.2f * W;
    // Five shields side by side from 0.2 W with a gap between each two: on a narrow screen (896
    // points wide) they are drawn a little smaller so the fifth keeps on the screen.
    float shieldScale = kShieldScale;
    if (engine::Sprite* measure = engine::Sprite::create("day.png")) {
        const float pictureWidth = measure->getContentSize().width;
        const float widest = (0.78f * W - static_cast<float>(kDaysPerTheme - 1) * kShieldGap - kShieldDrift) /
                             (static_cast<float>(kDaysPerTheme) - 0.5f);
        if (pictureWidth > 0) {
            shieldScale = std::min(kShieldScale, widest / pictureWidth);
        }
    }
    selectedDay = 0;
    bool matched = false;
    for (int i = 1; i <= kDaysPerTheme; ++i) {
        const int day = kDaysPerTheme * (currentTheme - 1) + i;
        const bool locked = day > unlockedLevel;
        std::string picture = "day.png";
        if (locked) {
            picture = "day_locked.png";
        } else if (day == unlockedLevel && !continueFlag) {
            selectedDay = i;
            picture = "day_selected.png";
            session.currentLevel = day;
            matched = true;
        }
        if (continueFlag) {
            if (day == session.currentLevel) {
                selectedDay = i;
                picture = "day_selected.png";
            }
        } else if (!locked && i == kDaysPerTheme && !matched) {
            selectedDay = kDaysPerTheme;
            picture = "day_selected.png";
            session.currentLevel = day;
        }

        CustomMenuItemImage* button =
            CustomMenuItemImage::create(picture, picture, true, this, &MapLayer::clickOnDayBtn);
        if (!button) {
            continue;
        }
        button->setPosition(x, 0.32f * H);
        button->setScale(shieldScale);
        button->setTag(i);
        dayMenu->addChild(button);
        if (locked) {
            button->setEnabled(false);
        } else {
            const engine::Size size = button->getContentSize();
            // On a tall screen the number's size would outgrow its plate and reach its rim.
            button->addLabel(std::to_string(i), kFont, std::min(H / 10 * 1.1f, kNumberOfPlate * 0.36f * size.height),
                             Color3B(186, 174, 171));
            button->setLabelPosition(Vec2(0.5f * size.width, 0.21f * size.height));
        }
        NodeAnimations::buttonBezierAnimation(session.random.numberBetween(10, 20) * 0.1f, button);
        x += button->boundingBox().size.width + kShieldGap;
    }
    session.isGameWinLoseContinueClick = false;
    pageContainer->addChild(dayMenu);
}

void MapLayer::updateDailyTask() {
    // Renews the tasks once their day is over and shows them when one was newly met.
    dailyTaskNewlyMet = DailyTaskLayer::checkTaskDay(store);
    if (dailyTaskNewlyMet) {
        openDailyTaskLayer(nullptr);
    }
}

void MapLayer::backButtonClicked(engine::Node*) {
    session.audio.playEffect(kButtonSound);
    engine::Director::current()->replaceScene(HomeLayer::createScene(session));
}

void MapLayer::continueButtonClicked(engine::Node*) {
    if (selectedDay == 0) {
        return;
    }
    session.audio.playEffect(kButtonSound);
    engine::Director::current()->replaceScene(PrepareForWarLayer::createScene(session));
}

void MapLayer::openDailyTaskLayer(engine::Node* sender) {
    if (sender) {
        session.audio.playEffect(kButtonSound);
    }
    for (engine::Node* child : getChildren()) {
        if (dynamic_cast<DailyTaskLayer*>(child)) {
            return; // already open over the map
        }
    }
    DailyTaskLayer* tasks = DailyTaskLayer::create(session);
    if (!tasks) {
        return;
    }
    tasks->setContentSize(visibleSize());
    addChild(tasks, 10);
}

void MapLayer::clickOnPreBtn(engine::Node*) {
    changeTheme(-1);
}

void MapLayer::clickOnNextBtn(engine::Node*) {
    changeTheme(+1);
}

void MapLayer::changeTheme(int step) {
    // A second arrow tap before the new page is drawn would page past the last theme, and a day
    // tap would be counted on the new theme: the outgoing page takes no more taps.
    if (pageChanging) {
        return;
    }
    const int theme = currentTheme + step;
    if (theme < 1 || theme > kThemeCount) {
        return;
    }
    session.audio.playEffect(kButtonSound);
    pageChanging = true;
    currentTheme = theme;
    const engine::Size visible = visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    NodeAnimations::buttonBounceAnimation(heroIcon, Vec2(-1.5f * W, 0.65f * H), "RIGHT", 0.5f, 0);
    NodeAnimations::buttonBounceAnimation(titleText, Vec2(0.49f * W, 1.5f * H), "UP", 0.5f, 0.5f);
    NodeAnimations::buttonBounceAnimation(generalIcon, Vec2(1.5f * W, 0.68f * H), "LEFT", 0.5f, 0);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFunc::create(this, &MapLayer::drawThemeDays)}));
}

void MapLayer::clickOnDayBtn(engine::Node* sender) {
    if (!sender || pageChanging) {
        return;
    }
    session.audio.playEffect(kButtonSound);
    const int day = sender->getTag() + kDaysPerTheme * (currentTheme - 1);
    engine::log("Day No::%d", day);
    session.currentLevel = day;
    if (auto* previous = dynamic_cast<CustomMenuItemImage*>(dayMenu->getChildByTag(selectedDay))) {
        previous->setNormalImageFile("day.png");
        previous->setSelectedImageFile("day.png");
    }
    selectedDay = sender->getTag();
    if (auto* tapped = dynamic_cast<CustomMenuItemImage*>(sender)) {
        tapped->setNormalImageFile("day_selected.png");
        tapped->setSelectedImageFile("day_selected.png");
    }
    continueButtonClicked(sender);
}

void MapLayer::onKeyBackClicked() { engine::Director::current()->replaceScene(HomeLayer::createScene(session)); }
