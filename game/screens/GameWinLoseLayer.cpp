#include "game/screens/GameWinLoseLayer.h"

#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleTips.h"
#include "game/battle/GamePlayLayer.h"
#include "game/screens/MapLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/CountingLabel.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/TextColours.h"
#include "game/shell/TextFit.h"
#include "game/shell/TouchDisableLayer.h"

#include <algorithm>
#include <climits>
#include <string>

using engine::Color3B;
using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";
const int kCountUpFrames = 100;
// The numbers count up over the last hundred of the player's coins and gems.
const int kCountUpSpan = 100;
// After winning these days (the value is the next day) the rate-us popup is offered.
const int kRateUsLevels[] = {3, 6, 10, 11, 15, 16};
const int kLastDay = 15;
// The rows stand on a dark plate this opaque, this far round them (a share of the row font's
// size): the stone wall behind is too light in places for the light numbers.
const uint8_t kPlateOpacity = 150;
const float kPlatePadding = 0.6f;
// The rate-us panel fits within these shares of the screen, its buttons stand this high on it.
const float kRateUsHeight = 0.62f;
const float kRateUsWidth = 0.8f;
const float kRateUsButtonY = 0.18f;

engine::Size visibleSize() {
    engine::Director* director = engine::Director::current();
    return director ? director->getVisibleSize() : engine::Size();
}

// Labels of the panel rows stand on their lower-left corner.
engine::Label* placed(engine::Label* label) {
    if (label) {
        label->setAnchorPoint(Vec2(0, 0));
    }
    return label;
}

engine::Sprite* placedSprite(const char* picture, const Vec2& position, float scale) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(position);
    sprite->setScale(scale);
    return sprite;
}

// A centred label boxed to `box`, at `position` on its button.
void boxLabel(engine::Label* label, const engine::Size& box, engine::Node* button) {
    if (!label) {
        return;
    }
    label->setDimensions(box);
    label->setHorizontalAlignment(engine::TextHAlignment::Center);
    label->setVerticalAlignment(engine::TextVAlignment::Center);
    // The box may be the whole picture; the text keeps off the button's studs.
    TextFit::fitWidth(label, CustomMenuItemImage::kLabelRoom * button->getContentSize().width);
    button->addChild(label, 1);
}

} // namespace

engine::Scene* GameWinLoseLayer::createScene(GameSession& session) {
    engine::Scene* scene = engine::Scene::create();
    if (GameWinLoseLayer* layer = create(session)) {
        engine::Director* director = engine::Director::current();
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
        scene->addChild(layer);
    }
    return scene;
}

GameWinLoseLayer::GameWinLoseLayer(GameSession& session) : session(session) {}

GameWinLoseLayer* GameWinLoseLayer::create(GameSession& session) {
    auto* layer = new GameWinLoseLayer(session);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameWinLoseLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    engine::Director* director = engine::Director::current();
    store = director ? director->getUserDefault() : nullptr;
    initializeComponents();
    createComponents();
    schedule(&GameWinLoseLayer::updateLabels);
    return true;
}

void GameWinLoseLayer::initializeComponents() {
    framesLeft = kCountUpFrames;
    gemsTotal = store ? store->getIntegerForKey("total_gems") : 0;
    goldTotal = store ? store->getIntegerForKey("total_gold") : 0;
    gemsShown = gemsTotal > kCountUpSpan ? gemsTotal - kCountUpSpan : 0;
    goldShown = goldTotal > kCountUpSpan ? goldTotal - kCountUpSpan : 0;
}

void GameWinLoseLayer::createComponents() {
    const engine::Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;
    const float PW = 0.6f * w;
    const float PH = 0.5f * h;
    const float fontSize = h / 10 * 0.5f;
    const Color3B white(255, 255, 255);
    const Color3B bonusStroke(16, 31, 51);
    const bool victory = session.isGameOver != 0;

    engine::Sprite* background = engine::Sprite::create("win_popup_bg.jpg");
    const engine::Size backgroundSize = background->getContentSize();
    if (backgroundSize.width > 0 && backgroundSize.height > 0) {
        background->setScale(std::max(w / backgroundSize.width, h / backgroundSize.height));
    }
    background->setPosition(0.5f * w, 0.5f * h);
    addChild(background);

    // A dark plate under the rows and "(By kill)", a little wider than the panel so the texts keep
    // off its edge; it starts just under the lowest row, clear of the buttons.
    const float pad = kPlatePadding * fontSize;
    engine::LayerColor* plate =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kPlateOpacity), PW + 2 * pad, 0.94f * PH + pad);
    plate->setPosition(0.2f * w - pad, 0.15f * h + 0.06f * PH);
    addChild(plate);

    engine::Sprite* title = nullptr;
    if (victory) {
        const bool rateUsDay = std::find(std::begin(kRateUsLevels), std::end(kRateUsLevels), session.currentLevel) !=
                               std::end(kRateUsLevels);
        if (rateUsDay && store && store->getBoolForKey("is_rate_us_show")) {
            makeRateUsPopUp();
        } else {
            ActivityCalls::showVistrelAds();
        }
        title = engine::Sprite::create("victory_text.png");
        session.audio.playMusic("Tavrok_Battle_win.mp3", true);
        engine::Label* how = Labels::make(session.gameWinTimeRemain > 0 ? "(By kill)" : "(By time)", kFont, fontSize,
                                          Vec2(0.7f * w, 0.6f * h), white, false);
        if (how) {
            how->setColor(Color3B(255, 204, 0));
            addChild(how);
        }
    } else {
        title = engine::Sprite::create("defeat_text.png");
        session.audio.playMusic("Tavrok_Battle_Lost.mp3", true);
        ActivityCalls::showVistrelAds();
    }
    title->setPosition(0.5f * w, 0.75f * h);
    addChild(title);

    panel = engine::LayerColor::create(engine::Color4B(255, 0, 0, 0), PW, PH);
    panel->setPosition(0.2f * w, 0.15f * h);
    addChild(panel);

    // Bonus row: the gold picture and the bonus, a line, and the caption above it.
    const float goldScale = 0.5f;
    engine::Sprite* bonusGold = placedSprite("gold.png", Vec2(0, 0.1f * PH), goldScale);
    panel->addChild(bonusGold);
    const engine::Size goldSize = bonusGold->getContentSize();
    // A win by time leaves no seconds; a negative count could only take gold away.
    const int bonus = std::max(0, session.gameWinTimeRemain) * kGoldPerSecondLeft;
    bonusLabel = placed(Labels::makeWithStroke(" " + std::to_string(bonus), kFont, fontSize,
                                               Vec2(goldSize.width * goldScale + PW / 20, 0.12f * PH), 1,
                                               Color3B(255, 204, 0), bonusStroke, false));
    if (bonusLabel) {
        panel->addChild(bonusLabel);
    }
    if (victory) {
        if (session.currentLevel == 2) {
            // Day 1 pays no time bonus.
            bonusGold->setVisible(false);
            if (bonusLabel) {
                bonusLabel->setVisible(false);
            }
            if (engine::Label* none =
                    placed(Labels::makeWithStroke("Bonus not available in first level", kFont, fontSize,
                                                  Vec2(0, 0.12f * PH), 1, white, bonusStroke, false))) {
                panel->addChild(none);
            }
        } else if (store && bonus > 0) {
            store->addToIntegerForKey("total_gold", bonus);
            bonusPaid = bonus;
        }
    }
    const float bonusLineY = bonusGold->getPositionY() + goldSize.height * goldScale + 0.03f * PH;
    engine::Sprite* bonusLine = placedSprite("bg_linr.png", Vec2(0, bonusLineY), 1);
    const float lineWidth = bonusLine->getContentSize().width;
    bonusLine->setScaleX(lineWidth > 0 ? PW / lineWidth : 1.0f);
    panel->addChild(bonusLine);
    engine::Label* bonusCaption =
        placed(Labels::make("Time left bonus", kFont, fontSize, Vec2(0, bonusLineY + PH / 50), white, false));
    engine::Label* bonusRate = placed(Labels::make("(25 gold for each second)", kFont, fontSize,
                                                   Vec2(0, bonusLineY + PH / 50), white, false));
    // The caption and its rate stand side by side, a short space apart, and together keep to the
    // panel's width (on a 4:3 screen they are drawn smaller).
    const float space = 0.3f * fontSize;
    if (bonusCaption && bonusRate) {
        const float together = bonusCaption->getContentSize().width + space + bonusRate->getContentSize().width;
        if (together > PW) {
            const float factor = PW / together;
            bonusCaption->setFontSize(fontSize * factor);
            bonusRate->setFontSize(fontSize * factor);
        }
        bonusRate->setPositionX(bonusCaption->getContentSize().width + space * std::min(1.0f, PW / together));
    }
    for (engine::Label* label : {bonusCaption, bonusRate}) {
        if (label) {
            panel->addChild(label);
        }
    }

    // The loot row stands above the bonus row's caption, shown or not.
    const float rateTop =
        bonusRate ? bonusRate->getPositionY() + bonusRate->getContentSize().height : bonusLineY + PH / 50;
    const float y1 = rateTop + 0.1f * PH;

    if (!victory) {
        // A defeat shows the next general tip where the bonus row would be.
        for (engine::Node* node : std::initializer_list<engine::Node*>{bonusGold, bonusLabel, bonusLine,
                                                                       bonusCaption, bonusRate}) {
            if (node) {
                node->setVisible(false);
            }
        }
        addTip(BattleTips::nextGeneralTip(engine::Director::current()->getUserDefault()), fontSize, Vec2(0, PH / 10),
               PW, y1 - 0.05f * PH - PH / 10);
    }

    // Loot row: the player's whole gold and gems, counting up, under a line and "Loot earned".
    engine::Sprite* lootGold = placedSprite("gold.png", Vec2(0, y1), 0.5f);
    panel->addChild(lootGold);
    const float lootLineY = y1 + lootGold->getContentSize().height * 0.5f + 0.03f * PH;
    engine::Sprite* lootLine = placedSprite("bg_linr.png", Vec2(0, lootLineY), 1);
    lootLine->setScaleX(lineWidth > 0 ? PW / lineWidth : 1.0f);
    panel->addChild(lootLine);
    if (engine::Label* loot =
            placed(Labels::make("Loot earned", kFont, fontSize, Vec2(0, lootLineY + PH / 50), white, false))) {
        panel->addChild(loot);
    }
    goldLabel = CountingLabel::create(goldShown, "%d", kFont, fontSize);
    if (goldLabel) {
        placed(goldLabel);
        goldLabel->setPosition(lootGold->getContentSize().width * 0.5f + 0.05f * PW, y1);
        goldLabel->setColor(Color3B(255, 204, 0));
        goldLabel->enableStroke(Color3B(82, 13, 13), 1, true);
        goldLabel->setRiseSound(&session.audio, "Enemy_die_Gold_Coin.mp3");
        panel->addChild(goldLabel);
    }
    engine::Sprite* lootGems = placedSprite("gems.png", Vec2(PW / 2, y1), 0.5f);
    panel->addChild(lootGems);
    gemsLabel = placed(Labels::makeWithStroke(std::to_string(gemsShown), kFont, fontSize,
                                              Vec2(PW / 2 + lootGems->getContentSize().width * 0.5f + 0.05f * PW, y1),
                                              1, TextColours::gemsCount, Color3B(4, 4, 4), false));
    if (gemsLabel) {
        panel->addChild(gemsLabel);
    }

    // Continue and Replay.
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    struct ButtonLayout {
        int tag;
        float x;
        const char* text;
        float boxWidth;  // fraction of the button's width
        float boxHeight; // fraction of the button's height
    };
    for (const ButtonLayout& layout : {ButtonLayout{kContinueTag, 0.3f, "Continue", 1, 1},
                                       ButtonLayout{kReplayTag, 0.7f, "Replay", 0.7f, 0.5f}}) {
        CustomMenuItemImage* button = CustomMenuItemImage::create("button.png", "button.png", true, this,
                                                                  &GameWinLoseLayer::gameWinBtnClicked);
        if (!button) {
            continue;
        }
        button->setTag(layout.tag);
        button->setPosition(layout.x * w, 0.1f * h);
        const engine::Size size = button->getContentSize();
        boxLabel(Labels::make(layout.text, kFont, fontSize, Vec2(0.5f * size.width, 0.49f * size.height),
                              Color3B(255, 198, 0), true),
                 engine::Size(layout.boxWidth * size.width, layout.boxHeight * size.height), button);
        menu->addChild(button);
    }
    addChild(menu);
}

void GameWinLoseLayer::addTip(const std::string& text, float fontSize, const Vec2& position, float width,
                                float height) {
    // The tip's box reaches from its place up to just under the loot row. A long tip on a narrow
    // screen would run below the box into the buttons, so the text is made smaller, down to 0.6 of
    // its size, until its lines fit the box.
    const float boxHeight = std::max(height, 0.0f);
    engine::Label* tip = engine::Label::create(text, kFont, fontSize, engine::Size(width, boxHeight),
                                               engine::TextHAlignment::Left);
    if (!tip) {
        return;
    }
    auto textHeight = [&] {
        const engine::TextLayout& layout = tip->getTextLayout();
        return static_cast<float>(layout.lines.size()) * layout.lineHeight;
    };
    for (float size = fontSize; textHeight() > boxHeight && size > 0.6f * fontSize;) {
        size = std::max(0.9f * size, 0.6f * fontSize);
        tip->setFontSize(size);
    }
    tip->setColor(Color3B(255, 255, 255));
    tip->setAnchorPoint(Vec2(0, 0));
    tip->setPosition(position);
    panel->addChild(tip);
}

void GameWinLoseLayer::updateLabels(float) {
    if (gemsShown < gemsTotal) {
        ++gemsShown;
    }
    if (goldShown < goldTotal) {
        ++goldShown;
    }
    --framesLeft;
    if (goldLabel) {
        goldLabel->showValue(goldShown);
    }
    if (gemsLabel) {
        gemsLabel->setString(std::to_string(gemsShown));
    }
    if (framesLeft <= 0) {
        unschedule(&GameWinLoseLayer::updateLabels);
        // The loot counted, the time-left bonus just paid joins it where the player reads the
        // gold: it counts on with a "+N".
        if (goldLabel && bonusPaid > 0) {
            const long long withBonus = static_cast<long long>(goldTotal) + bonusPaid;
            goldLabel->countTo(static_cast<int>(std::min<long long>(withBonus, INT_MAX)));
        }
    }
}

void GameWinLoseLayer::makeRateUsPopUp() {
    const engine::Size visible = visibleSize();
    const float w = visible.width;
    const float h = visible.height;
    rateUsLayer = TouchDisableLayer::create();
    if (!rateUsLayer) {
        return;
    }
    rateUsLayer->setColor(Color3B(0, 0, 0));
    rateUsLayer->setOpacity(180);
    rateUsLayer->setContentSize(visible);
    rateUsLayer->setTouchEnabled(true);
    addChild(rateUsLayer, 10);

    engine::Sprite* background = engine::Sprite::create("rate_us_pop_up_bg.png");
    background->setPosition(0.5f * w, 0.5f * h);
    rateUsLayer->addChild(background, 10);
    const engine::Size B = background->getContentSize();
    // Scaled down where the screen is small for it (640 points high), so that Continue and Replay
    // below stay clear of it.
    float scale = 1;
    if (B.width > 0 && B.height > 0) {
        scale = std::min({1.0f, kRateUsHeight * h / B.height, kRateUsWidth * w / B.width});
    }
    background->setScale(scale);
    // Sizes below are on the screen; the panel's children are drawn at its scale.
    auto onPanel = [scale](float size) { return size / scale; };

    // The question and what an answer brings, above the stars.
    struct Line {
        const char* text;
        float y;      // share of the panel's height
        float size;   // of the visible height
        Color3B color;
    };
    for (const Line& line : {Line{"Do you like Morvek?", 0.86f, 0.075f, TextColours::titleOnParchment},
                             Line{"Rate us on the store and get 1000 gold!", 0.74f, 0.042f,
                                  TextColours::darkOnLight}}) {
        if (engine::Label* label = engine::Label::create(line.text, kFont, onPanel(line.size * h),
                                                         engine::Size(0.86f * B.width, 0.11f * B.height),
                                                         engine::TextHAlignment::Center,
                                                         engine::TextVAlignment::Center)) {
            label->setColor(line.color);
            label->setPosition(0.5f * B.width, line.y * B.height);
            TextFit::fitBox(label);
            background->addChild(label);
        }
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(INT_MIN);
    struct ButtonLayout {
        int tag;
        const char* picture;
        Vec2 at; // fractions of the background's size
        const char* text;
        Color3B color;
    };
    // The two answers stand inside the panel, above its lower rim, each under a caption saying
    // what it does.
    const ButtonLayout layouts[] = {
        {kRateUsSureTag, "button.png", Vec2(0.3f, kRateUsButtonY), "SURE", Color3B(255, 255, 255)},
        {kRateUsNotNowTag, "button.png", Vec2(0.7f, kRateUsButtonY), "NOT NOW", TextColours::secondaryCaption},
        {kRateUsCrossTag, "cross.png", Vec2(0.96f, 0.96f), nullptr, Color3B()},
    };
    struct Caption {
        float x;
        const char* text;
    };
    for (const Caption& caption : {Caption{0.3f, "Rate it now"}, Caption{0.7f, "Ask me another day"}}) {
        if (engine::Label* label = engine::Label::create(caption.text, kFont, onPanel(0.035f * h),
                                                         engine::Size(0.38f * B.width, 0.08f * B.height),
                                                         engine::TextHAlignment::Center,
                                                         engine::TextVAlignment::Center)) {
            label->setColor(TextColours::darkOnLight);
            label->setPosition(caption.x * B.width, 0.345f * B.height);
            TextFit::fitBox(label);
            background->addChild(label);
        }
    }
    for (const ButtonLayout& layout : layouts) {
        CustomMenuItemImage* button = CustomMenuItemImage::create(
            layout.picture, layout.picture, true, this, &GameWinLoseLayer::rateUsPopUpButtonClicked);
        if (!button) {
            continue;
        }
        button->setTag(layout.tag);
        button->setPosition(layout.at.x * B.width, layout.at.y * B.height);
        if (layout.text) {
            const engine::Size size = button->getContentSize();
            boxLabel(Labels::makeWithStroke(layout.text, kFont, onPanel(h / 10 * 0.35f),
                                            Vec2(0.5f * size.width, 0.57f * size.height), 1, layout.color,
                                            Color3B(77, 24, 0), true),
                     size, button);
        }
        menu->addChild(button);
    }
    background->addChild(menu);
}

void GameWinLoseLayer::gameWinBtnClicked(engine::Node* button) {
    session.audio.playEffect("button.mp3");
    session.audio.stopMusic();
    const int tag = button ? button->getTag() : 0;
    if (tag == kContinueTag) {
        session.currentLevel = std::min(session.currentLevel, kLastDay);
        session.isGameWinLoseContinueClick = true;
        engine::Director::current()->replaceScene(MapLayer::createScene(session));
    } else if (tag == kReplayTag) {
        if (session.isGameOver != 0) {
            session.currentLevel -= 1; // back to the day just won
        }
        engine::Director::current()->replaceScene(GamePlayLayer::createScene(session));
    }
}

void GameWinLoseLayer::rateUsPopUpButtonClicked(engine::Node* button) {
    session.audio.playEffect("button.mp3");
    if (rateUsLayer) {
        rateUsLayer->removeFromParentAndCleanup(true);
        rateUsLayer = nullptr;
    }
    const int tag = button ? button->getTag() : 0;
    // The day just won, taken before the map is built: building it selects a day of its own.
    const int dayWon = session.currentLevel - 1;
    const char* answer = nullptr;
    if (tag == kRateUsSureTag) {
        // The victory tune would otherwise keep looping on the map.
        session.audio.stopMusic();
        engine::Director::current()->replaceScene(MapLayer::createScene(session));
        ActivityCalls::openGooglePlayLink();
        if (store) {
            store->setBoolForKey("is_rate_us_show", false);
            store->addToIntegerForKey("total_gold", kRateUsGold);
        }
        answer = "SURE";
    } else if (tag == kRateUsNotNowTag) {
        answer = "NOT_NOW";
    } else if (tag == kRateUsCrossTag) {
        answer = "CROSS";
    }
    if (answer) {
        engine::String* key = engine::String::createWithFormat("RATEUS_%d", dayWon);
        GameAnalytics::logEvent(key->getString().c_str(), engine::String::create(answer), "RATE_US_ANALYTICS");
    }
}
