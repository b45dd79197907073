/*
 * Builds the prompt panel anew on each show() call, puts it on the battle layer and slides its
 * parts up from below the screen at staggered times. The panel number and the session's tutorial
 * flag decide the background, the words and whether START can be seen. remove() takes the panel
 * down and clears the pointers to its parts, so the getters return null until the next show(). The
 * tip flag outlives the panel: show() sets it outside the tutorial and dismissTip() clears it.
 */
#include "game/battle/LoadingPanel.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/BattleTips.h"
#include "game/battle/GamePlayLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <string>

using engine::Color3B;
using engine::Size;
using engine::Vec2;

// Only references are kept, so the layer, session and state must outlive this object.
LoadingPanel::LoadingPanel(BattleContext& battle)
    : layer(battle.layer), session(battle.session), state(battle.state) {}

void LoadingPanel::show(int n) {
    const Size visible = BattleLayout::visibleSize();
    const float w = visible.width;
    const float h = visible.height;
    const char* const font = BattleLayout::kFont;
    // One panel at a time: a new prompt replaces whatever panel is still up.
    remove();

    if (n <= 0) {
        panel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150));
        loading = Labels::make("Loading...", font, h / 10, Vec2(0.5f * w, 0.65f * h), Color3B(255, 255, 255), false);
        if (loading) {
            loading->enableStroke(Color3B(0, 0, 0), 2);
            loading->setDimensions(Size(0.5f * w, 0.2f * h));
            loading->setHorizontalAlignment(engine::TextHAlignment::Center);
            loading->setVerticalAlignment(engine::TextVAlignment::Center);
            panel->addChild(loading, 1);
        }
    } else {
        // Here `loading` stays null from remove(), which is what the later checks on it rely on.
        panel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    }
    panel->setContentSize(visible);
    panel->setPosition(0, 0);
    layer.addChild(panel, 1000);

    engine::Sprite* hammer = engine::Sprite::create("hammer_help_image.png");
    hammer->setScale(1.4f);
    hammer->setAnchorPoint(Vec2(1, 0));
    const float hammerHeight = hammer->getContentSize().height * hammer->getScaleY();
    // Anchored at its bottom right corner and placed its own height below the edge, the hammer
    // ends standing on the screen's bottom after the move by hammerHeight.
    hammer->setPosition(w, -hammerHeight);
    panel->addChild(hammer);

    engine::Sprite* chatBox = engine::Sprite::create("help_chat_box.png");
    const Size chatSize = chatBox->getContentSize();
    // The bubble takes 0.7 of the screen's width whatever the picture's size: a 500 wide picture
    // on a 1000 wide screen is scaled by 1.4. The check avoids a division by zero.
    chatBox->setScale(chatSize.width > 0 ? 0.7f * w / chatSize.width : 1.0f);
    chatBox->setAnchorPoint(Vec2(1, 0));
    const float chatHeight = chatSize.height * chatBox->getScaleY();
    // The bubble overlaps the hammer by a fifth of the hammer's width: with a screen of 1000 and a
    // scaled hammer of 200, its right edge is at 840 and its left edge at 140.
    float chatRight = w - hammer->getContentSize().width * hammer->getScaleX() * 0.8f;
    // A lesson's prompt keeps left of the footman it is about, who is held from 0.8 of the width.
    if (session.isTutorial && n >= 1) {
        chatRight = std::min(chatRight, 0.78f * w);
    }
    chatBox->setPosition(chatRight, -chatHeight);
    panel->addChild(chatBox);

    std::string words;
    if (session.isTutorial) {
        words = BattleTips::tutorialPrompt(n);
    } else {
        tipShowing = true;
        // The general tip is asked for only when the current level has no boss tip.
        const char* bossTip = BattleTips::bossTip(session.currentLevel);
        words = bossTip ? bossTip : BattleTips::nextGeneralTip(state.profile);
    }
    // Inside the bubble's rim with a margin all round (its body ends at 0.93 of the picture's
    // width, where the tail starts); a long tip is drawn smaller rather than touch the rim.
    text = Labels::make(words, font, h / 10 * 0.35f, Vec2(chatSize.width * 0.465f, chatSize.height * 0.5f),
                        Color3B(0, 0, 0), false);
    // The label is a child of the bubble and is scaled with it, so its box and position use the
    // picture's unscaled size.
    if (text) {
        text->setDimensions(Size(chatSize.width * 0.81f, chatSize.height * 0.76f));
        text->setHorizontalAlignment(engine::TextHAlignment::Left);
        text->setVerticalAlignment(engine::TextVAlignment::Center);
        TextFit::fitBox(text);
        chatBox->addChild(text);
    }
    // "Loading..." keeps above the bubble's top once it has risen (on a wide screen the bubble,
    // scaled to the width, is taller).
    if (loading) {
        // The bubble comes to rest with its bottom at half the hammer's height. With a hammer of
        // 200, a bubble of 300 and a screen height of 640, its top is at 400, so the label moves
        // from 416 up to 444.8.
        const float bubbleTop = 0.5f * hammerHeight + chatHeight;
        loading->setPositionY(std::max(loading->getPositionY(), bubbleTop + 0.07f * h));
    }

    button = CustomMenuItemImage::create("button.png", "button.png", true, &layer,
                                         &GamePlayLayer::loadingScreenContinueClicked);
    const Size buttonSize = button->getContentSize();
    // The button travels from -buttonRise to +buttonRise, hence the doubled distance in its move:
    // a scaled height of 100 takes it from -60 to 60.
    const float buttonRise = buttonSize.height * button->getScaleY() * 0.6f;
    button->setPosition(0.5f * w, -buttonRise);
    if (engine::Label* start =
            Labels::make("START", font, h / 10 * 0.6f, Vec2(buttonSize.width * 0.5f, buttonSize.height * 0.48f),
                         Color3B(255, 198, 0), false)) {
        start->enableStroke(Color3B(0, 0, 0), 2);
        start->setDimensions(buttonSize);
        start->setHorizontalAlignment(engine::TextHAlignment::Center);
        start->setVerticalAlignment(engine::TextVAlignment::Center);
        button->addChild(start);
    }
    menu = engine::Menu::create({button});
    menu->setTouchEnabled(true);
    menu->setPosition(0, 0);
    // Prompts 1 to 6 only hide the menu, so getMenu() and getButton() still return objects for
    // them.
    menu->setVisible(n < 1 || n > 6);
    panel->addChild(menu, 1);

    hammer->runAction(engine::MoveBy::create(0.12f, Vec2(0, hammerHeight)));
    // Stays false until the bubble arrives, 1.15 s after this call (1.0 s wait, 0.15 s move).
    settled = false;
    chatBox->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::MoveBy::create(0.15f, Vec2(0, chatHeight + 0.5f * hammerHeight)),
         engine::CallFunc::create(&layer, [this] { settled = true; })}));
    // In the tutorial the guide speaks in the bubble: the loading text is gone before it rises.
    if (loading && session.isTutorial) {
        // Fading ends at 0.95 s, just ahead of the bubble's start at 1.0 s.
        loading->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.75f), engine::FadeOut::create(0.2f),
             engine::CallFuncN::create([](engine::Node* label) { label->setVisible(false); })}));
    }
    // START sets off at 2.0 s, well after the bubble has settled, so the words come first.
    button->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::MoveBy::create(0.11f, Vec2(0, 2 * buttonRise))}));

    // The delayed registration runs on the battle layer and not on the panel, so removing the
    // panel within that second does not cancel it.
    if (!session.isTutorial) {
        ActivityCalls::showVistrelAds();
        // Tells the cross-promotion service about this player.
        layer.runAction(engine::Sequence::create(
            {engine::DelayTime::create(1.0f), engine::CallFunc::create(&layer, [] { ActivityCalls::registerOnVistrel(); })}));
    }
}

void LoadingPanel::remove() {
    if (panel) {
        // The cleanup also stops the actions of the panel's children, so a slide still under way
        // cannot set `settled` for a panel that is gone.
        panel->removeFromParentAndCleanup(true);
    }
    // These nodes belong to the removed panel, so no pointer to them may be kept. With no panel up
    // this changes nothing, which lets show() call remove() every time.
    panel = nullptr;
    menu = nullptr;
    button = nullptr;
    loading = nullptr;
    text = nullptr;
    settled = false;
}
