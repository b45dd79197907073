/*
 * Builds the battle's on-screen controls and counters and keeps them in step with events. The top
 * bar and statistics stand on their own, while the footer icons share one horizontal cursor that
 * startFooterIcons has to set before the first of them is added. Taps are passed on to the part of
 * the battle concerned, reached through the context at the moment of the tap. In the other
 * direction, events change labels and icon counts, and gold and gems climb towards the battle's
 * totals through repeated calls of countUpScore.
 */
#include "game/battle/BattleHud.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/ArrowIconMenuItemImage.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleDefences.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/DefenceIconMenuItemImage.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/ItemStats.h"
#include "game/battle/SpearKinds.h"
#include "game/battle/TextPlate.h"
#include "game/battle/WallDamageLabel.h"
#include "game/screens/ItemCatalogue.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/ProfileKeys.h"
#include "game/shell/TextHelpers.h"

#include <algorithm>
#include <string>

using engine::Color3B;
using engine::Size;
using engine::Vec2;

BattleHud::BattleHud(BattleContext& context)
    : battle(context), layer(context.layer), session(context.session), state(context.state),
      arrowIcons(engine::Array::create()), defenceIcons(engine::Array::create()) {}

BattleHud::~BattleHud() = default;

// --- building ---

void BattleHud::addTopBar() {
    const Size visible = BattleLayout::visibleSize();
    const float w = visible.width;
    const float h = visible.height;

    surrenderButton =
        CustomMenuItemImage::create("surrender.png", "surrender.png", false, &layer, [this](engine::Node* button) {
            battle.end->openGameQuitPopUp(static_cast<CustomMenuItemImage*>(button));
        });
    if (surrenderButton) {
        // The centre is at 0.6 of the button's scaled width, which leaves a gap of a tenth of that
        // width at the screen's left edge.
        surrenderButton->setPosition(0.6f * surrenderButton->boundingBox().size.width, 0.95f * h);
        surrenderMenu = engine::Menu::create({surrenderButton});
        surrenderMenu->setPosition(0, 0);
        layer.addChild(surrenderMenu, BattleLayout::kHudZOrder);
    }

    // The numbers 11 and 89 return below as the two ends of the flag's path, in percent of the
    // bar's width, so they have to change together.
    waveProgressBar = CustomProgressTimer::create("loader.png", "loaderFill.png", 11, 89);
    if (waveProgressBar) {
        waveProgressBar->setType(engine::ProgressTimer::Type::Bar);
        waveProgressBar->setBarChangeRate(Vec2(1, 0));
        waveProgressBar->setMidpoint(Vec2(0, 0));
        waveProgressBar->setPercentage(100);
        waveProgressBar->setPosition(0.47f * w, 0.94f * h);
        const float barWidth = waveProgressBar->getContentSize().width;
        if (barWidth > 0) {
            // Scaled to a quarter of the screen's width. BattleHeroes::placeHero reckons the room
            // for its timer from this width and the position above, so a change here needs one
            // there.
            waveProgressBar->setScale(0.25f * w / barWidth);
        }
        layer.addChild(waveProgressBar, BattleLayout::kHudZOrder);

        // The bar and its flag run once over the level's spawn time; nothing re-synchronises them
        // with the battle timer.
        int lastSpawn = 0;
        // Takes the latest spawn second, whatever the order of the list, which must be filled
        // before this method runs. An empty list leaves 0.
        for (int second : state.spawnSeconds) {
            lastSpawn = std::max(lastSpawn, second);
        }
        waveFlag = engine::Sprite::create("loaderFlag.png");
        if (waveFlag) {
            waveFlag->setAnchorPoint(Vec2(0.92f, 0));
            // The flag is a child of the bar and is placed in its unscaled width. For a width of
            // 400 it starts at 356 and moves by -78 * 400 / 100 = -312, ending at 44.
            waveFlag->setPosition(barWidth * 89 / 100, 0);
            waveProgressBar->addChild(waveFlag);
            waveFlag->runAction(
                engine::MoveBy::create(static_cast<float>(lastSpawn), Vec2((11 - 89) * barWidth / 100, 0)));
        }
        // Runs for the same time as the flag's move, so that the fill and the flag travel
        // together.
        waveProgressBar->runProgressFromTo(static_cast<float>(lastSpawn), 100, 0.01f);
    }

    const Size content = layer.getContentSize();
    timerLabel = Labels::makeWithStroke(engine::format("%d s", state.gameTime), BattleLayout::kFont, h / 10 * 0.35f,
                                        Vec2(0.4f * content.width, 0.89f * content.height), 1.0f,
                                        Color3B(255, 255, 255), Color3B(0, 0, 0), false);
    if (timerLabel) {
        // The clock's plate rests on the band's bottom, so that it hides no health bar of the top
        // lane (they hang just below the band).
        const float padding = 0.008f * h;
        TextPlate::addBehind(timerLabel, padding);
        // The label's height is taken with its scale, because the plate surrounds what is actually
        // drawn.
        const float halfHeight = 0.5f * timerLabel->getContentSize().height * timerLabel->getScaleY();
        // The clock is only ever raised, never lowered. With the band's bottom at 560, a padding
        // of 5 and a half height of 12, a label meant for 570 goes up to 577, while one at 580
        // stays.
        timerLabel->setPositionY(std::max(timerLabel->getPositionY(), BattleLayout::hudBandBottom() + padding + halfHeight));
        layer.addChild(timerLabel, BattleLayout::kHudZOrder);
    }

    if (engine::Sprite* footer = engine::Sprite::create("gameplay_footer.png")) {
        const Size picture = footer->getContentSize();
        // Width and height are scaled separately, so the picture fills the screen's width and a
        // tenth of its height whatever its own proportions. A picture without size keeps scale 1
        // and avoids a division by zero.
        footer->setScale(picture.width > 0 ? w / picture.width : 1.0f,
                         picture.height > 0 ? 0.1f * h / picture.height : 1.0f);
        footer->setAnchorPoint(Vec2(0, 0));
        footer->setPosition(0, 0);
        layer.addChild(footer, BattleLayout::kHudZOrder);
    }

    // The tutorial battle has no surrender, no clock and no waves to show.
    if (session.isTutorial) {
        // These are hidden and not left out, so the pointers stay usable for the rest of the
        // class. Any of them may still be null if its picture did not load.
        for (engine::Node* node :
             {static_cast<engine::Node*>(surrenderMenu), static_cast<engine::Node*>(timerLabel),
              static_cast<engine::Node*>(waveProgressBar)}) {
            if (node) {
                node->setVisible(false);
            }
        }
    }
}

// Has to run before icons are added, and only once for a footer, since a second call would send
// later icons back on top of the earlier ones.
void BattleHud::startFooterIcons() { iconCursorX = 0.03f * BattleLayout::visibleSize().width; }

Size BattleHud::placeInFooter(engine::Node* icon) {
    // Every footer icon is an eighth of the screen high, centred on the footer, after the last one.
    const float h = BattleLayout::visibleSize().height;
    // The unscaled size is also what the caller gets back, because children such as the hero's
    // portrait are placed in the icon's own coordinates.
    const Size size = icon->getContentSize();
    icon->setAnchorPoint(Vec2(0.5f, 0.5f));
    icon->setScale(size.height > 0 ? 0.125f * h / size.height : 1.0f);
    icon->setPosition(0.075f * h + iconCursorX, 0.5f * size.height);
    // The cursor moves on by the picture's own width and 5 percent more: after an icon 100 wide,
    // the next one is 105 further right.
    iconCursorX += 1.05f * size.width;
    return size;
}

// Called by BattleHeroes::addHeroIcon once the hire is known to be valid; the tap goes back to the
// same object. If the picture fails, heroIcon stays null, which is why the callers of getHeroIcon
// test it.
void BattleHud::addHeroIcon(int hero, int level) {
    heroIcon = CustomMenuItemImage::create(
        "game_icon_normal.png", "game_icon_selected.png", false, &layer,
        [this](engine::Node* button) { battle.heroes->heroIconClicked(static_cast<CustomMenuItemImage*>(button)); });
    if (!heroIcon) {
        return;
    }
    const Size size = placeInFooter(heroIcon);

    // A missing portrait does not stop the icon from working; it only goes without its picture.
    if (engine::Sprite* portrait = engine::Sprite::create(BattleLayout::itemIcon(ItemCatalogue::HEROES, hero, level))) {
        portrait->setPosition(0.5f * size.width, 0.6f * size.height);
        heroIcon->addChild(portrait);
    }
    heroIconMenu = engine::Menu::create({heroIcon});
    heroIconMenu->setPosition(0, 0);
    layer.addChild(heroIconMenu, BattleLayout::kFooterIconsZOrder);
}

void BattleHud::addArrowIcons() {
    const float h = BattleLayout::visibleSize().height;
    // A rebuild (the tutorial hands out Fireheads) starts where the first build did.
    const bool rebuild = arrowIconsX >= 0;
    // Remembered because a rebuild winds the cursor back, although other icons may already stand
    // to the right of the arrows.
    const float cursorBefore = iconCursorX;
    if (rebuild) {
        if (arrowIconMenu) {
            // The lock button is a child of this menu and goes with it, so its pointer has to be
            // cleared as well. The icon list is emptied too, or arrowIconOfKind would find icons
            // that are no longer shown.
            arrowIconMenu->removeFromParentAndCleanup(true);
        }
        arrowIconMenu = nullptr;
        lockButton = nullptr;
        arrowIcons->removeAllObjects();
        iconCursorX = arrowIconsX;
    } else {
        arrowIconsX = iconCursorX;
    }

    const int unlocked = state.profile ? state.profile->getIntegerForKey("NO_OF_ARROW_UNLOCKED") : 0;
    for (const SpearKind* spear = SpearKinds::begin(); spear != SpearKinds::end(); ++spear) {
        if (!spear->stocked) {
            continue;
        }
        const int kind = spear->number;
        // Without a profile the stock counts as 0 and no icon is made. The tutorial waives the
        // unlock but not the stock: with 2 unlocked, kind 3 with 5 in stock shows only there.
        const int stock = state.profile ? state.profile->getIntegerForKey(SpearKinds::stockKey(*spear)) : 0;
        // The spears unlock in number order, one a counter step.
        if ((kind > unlocked && !session.isTutorial) || stock <= 0) {
            continue;
        }
        const int level = state.profile ? state.profile->getIntegerForKey(SpearKinds::levelKey(*spear)) : 1;
        ArrowIconMenuItemImage* icon =
            ArrowIconMenuItemImage::create(kind, SpearKinds::pictureName(*spear, level), [this](engine::Node* tapped) {
                battle.shots->arrowIconClicked(static_cast<ArrowIconMenuItemImage*>(tapped));
            });
        if (!icon) {
            continue;
        }
        placeInFooter(icon);
        // The kind is the key by which arrowIconOfKind finds this icon when a shot has to be
        // counted off.
        icon->setArrowType(kind);
        icon->setNumberOfRemainingArrows(stock);
        arrowIcons->addObject(icon);
    }
    arrowIconMenu = engine::Menu::createWithArray(arrowIcons.get());
    arrowIconMenu->setPosition(0, 0);
    layer.addChild(arrowIconMenu, BattleLayout::kFooterIconsZOrder);

    // With no arrows to choose from there is nothing to lock, so lockButton stays null and the
    // users of it have to expect that.
    if (!arrowIcons->empty()) {
        lockButton = CustomMenuItemImage::create(
            "icon_unlock.png", "icon_lock.png", false, &layer, [this](engine::Node* button) {
                battle.shots->arrowLockBtnClicked(static_cast<CustomMenuItemImage*>(button));
            });
        const Size size = lockButton->getContentSize();
        // Whole above the screen's bottom edge, at every frame size.
        lockButton->setPosition(0.5f * size.width + iconCursorX, 0.5f * size.height + 0.01f * h);
        arrowIconMenu->addChild(lockButton);
        // Hidden at first, yet the cursor still moves past it below, so that it has its place free
        // when it is shown.
        lockButton->setVisible(false);
        iconCursorX += 1.15f * size.width;
    }
    if (rebuild) {
        // The cursor never ends further left than it was. If the arrows began at 300, the footer
        // was filled up to 700 and the rebuild ends at 510, it stays at 700, and later icons do
        // not cover those already there.
        iconCursorX = std::max(cursorBefore, iconCursorX);
    }
}

void BattleHud::addDefenceIcons() {
    for (int item = ItemStats::ARMOR; item <= ItemStats::HEALTH_POTION; ++item) {
        const int stock =
            state.profile ? state.profile->getIntegerForKey(ProfileKeys::itemKey("defence_count", item)) : 0;
        // Only the health potion is used from the footer.
        if (item != ItemStats::HEALTH_POTION || stock <= 0) {
            continue;
        }
        const int level =
            state.profile ? state.profile->getIntegerForKey(ProfileKeys::itemKey("defence_upgrade_level", item)) : 1;
        DefenceIconMenuItemImage* icon =
            DefenceIconMenuItemImage::create(BattleLayout::itemIcon(ItemCatalogue::DEFENCES, item, level));
        if (!icon) {
            continue;
        }
        icon->setCallback(&layer, [this](engine::Node* tapped) {
            battle.defences->defenceIconClicked(static_cast<DefenceIconMenuItemImage*>(tapped));
        });
        placeInFooter(icon);
        // getPotionIcon searches by this type.
        icon->setType(item);
        icon->setNumberOfRemainingCount(stock);
        defenceIcons->addObject(icon);
    }
    // The menu is added even when the list is empty, so a battle without potions merely has a menu
    // with nothing in it.
    engine::Menu* menu = engine::Menu::createWithArray(defenceIcons.get());
    menu->setPosition(0, 0);
    layer.addChild(menu, BattleLayout::kFooterIconsZOrder);
}

void BattleHud::addStatistics() {
    const Size visible = BattleLayout::visibleSize();
    const float w = visible.width;
    const float h = visible.height;
    engine::LayerColor* panel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 0.4f * w, 0.1f * h);
    // The panel is transparent and serves as a frame of reference in the top right corner: the
    // icons are placed by fractions of its size.
    panel->setPosition(w - panel->getContentSize().width, h - panel->getContentSize().height);
    layer.addChild(panel, BattleLayout::kHudZOrder);
    statisticsPanel = panel;
    const Size panelSize = panel->getContentSize();

    // Makes one counter: fx is the place across the panel, and the label is handed back through
    // the reference while the icon is the return value. The reference is set to null if the label
    // cannot be made, so its users test for that.
    auto addIcon = [&](const char* picture, float fx, const std::string& text, engine::Label*& label) {
        engine::Sprite* icon = engine::Sprite::create(picture);
        const Size size = icon->getContentSize();
        if (size.width > 0) {
            icon->setScale(0.12f * w / size.width);
        }
        icon->setPosition(panelSize.width * fx, panelSize.height * 0.5f);
        panel->addChild(icon);
        // The label is a child of the icon, so its place is a share of the picture's unscaled
        // size, and it shrinks or grows with the icon, the pulse of countUpScore included.
        label = Labels::makeWithStroke(text, BattleLayout::kFont, h / 10 * 0.3f,
                                       Vec2(size.width * 0.45f, size.height * 0.45f), 1.0f, Color3B(255, 255, 255),
                                       Color3B(91, 24, 0), false);
        if (label) {
            // Anchored at its left edge, the number grows to the right and keeps its start as
            // digits are added.
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setHorizontalAlignment(engine::TextHAlignment::Left);
            icon->addChild(label);
        }
        return icon;
    };
    // Life savers are carried over from the profile, while gems and gold count only this battle
    // and start at 0.
    const int lifeSavers = state.profile ? state.profile->getIntegerForKey("life_saver_count") : 0;
    lifeIcon = addIcon("gameplay_life_icon.png", 0.2f, engine::format("%d", lifeSavers), lifeLabel);
    gemsIcon = addIcon("gameplay_gems_icon.png", 0.5f, "0", gemsLabel);
    goldIcon = addIcon("gameplay_gold_icon.png", 0.8f, "0", goldLabel);
}

// --- what it shows ---

void BattleHud::showTimeLeft(int seconds) {
    if (timerLabel) {
        timerLabel->setString(engine::format("%d s", seconds));
    }
}

// Performs one step of the climb and tells whether a label changed; false means that both have
// reached their totals and no further step is needed for now.
bool BattleHud::countUpScore() {
    bool changed = false;
    auto countUp = [&changed](engine::Label* label, engine::Sprite* icon, int total) {
        if (!label) {
            return;
        }
        // The label's own text holds the state of the climb, so there is no second counter to keep
        // in step; it must begin with a plain number.
        int shown = TextHelpers::leadingInteger(label->getString());
        if (shown >= total) {
            return;
        }
        shown = std::min(shown + 2, total);
        // Long climbs are cut short to the last 100. From 0 to a total of 500 the first step gives
        // 2 and jumps to 400, and 50 more steps of 2 reach 500. The minimum above stops an odd
        // total from being overshot.
        if (total - shown > 100) {
            shown = total - 100;
        }
        label->setString(engine::format("%d", shown));
        changed = true;
        // A pulse starts only when none is running, because it takes the present scale as the size
        // to return to. Begun in the middle of another, it would make the swollen size permanent,
        // and the icon would grow step by step.
        if (icon && !icon->getActionByTag(UPDATE_SCORE_ACTION_TAG)) {
            const float sx = icon->getScaleX();
            const float sy = icon->getScaleY();
            engine::Action* pulse = engine::Sequence::create(
                {engine::ScaleTo::create(0.1f, 1.2f * sx, 1.2f * sy), engine::ScaleTo::create(0.1f, sx, sy)});
            pulse->setTag(UPDATE_SCORE_ACTION_TAG);
            icon->runAction(pulse);
        }
    };
    countUp(goldLabel, goldIcon, state.battleGold);
    countUp(gemsLabel, gemsIcon, state.battleGems);
    return changed;
}

// Removing the menu takes the icon with it, so both pointers are cleared. BattleHeroes calls this
// when the hero leaves, and a battle without a hero icon passes through unharmed.
void BattleHud::removeHeroIcon() {
    if (heroIconMenu) {
        heroIconMenu->removeFromParentAndCleanup(true);
    }
    heroIconMenu = nullptr;
    heroIcon = nullptr;
}

// --- events ---

void BattleHud::onLootCredited() { layer.schedule(&GamePlayLayer::updateScoreOnLabels); }

void BattleHud::onKeyWon(const Vec2& at, int lifeSavers) {
    // The number is updated at once and does not wait for the key to arrive; the flight below is
    // only for show and is skipped without a battlefield.
    onLifeSaversChanged(lifeSavers);
    engine::LayerColor* field = state.battlefield;
    if (!field) {
        return;
    }
    engine::Sprite* key = engine::Sprite::create("wave_timer.png");
    key->setPosition(at);
    key->setScale(0.5f);
    field->addChild(key, 500);
    // It swells where the unit fell, then flies to the life savers' icon, shrinking.
    auto fly = [this, field](engine::Node* sprite) {
        Vec2 target = sprite->getPosition();
        float t = 0.25f;
        if (lifeIcon && statisticsPanel) {
            // The icon's place is relative to the panel, so the two positions add up to a point on
            // the layer. The key belongs to the battlefield, hence the way through world space
            // into the field's coordinates.
            const Vec2 onLayer = lifeIcon->getPosition() + statisticsPanel->getPosition();
            target = field->convertToNodeSpace(layer.convertToWorldSpace(onLayer));
            t = (lifeIcon->getPositionX() - sprite->getPositionX()) / 1500.0f;
        }
        engine::log("Time::%f", static_cast<double>(t));
        // Sets a floor under the flight time, negative values included: a difference of 600 gives
        // 0.4 seconds and is kept, while 150 gives 0.1 and becomes 0.25.
        if (t < 0.2f) {
            t = 0.25f;
        }
        // Three actions run side by side for the same time t: the move, the shrinking, and a wait
        // that calls keyArrived at the end. Changing one duration alone would remove the key too
        // early or leave it standing.
        sprite->runAction(engine::EaseIn::create(engine::MoveTo::create(t, target), 8));
        sprite->runAction(engine::ScaleTo::create(t, 0.4f));
        sprite->runAction(engine::Sequence::create(
            {engine::DelayTime::create(t),
             engine::CallFuncN::create(&layer, [this](engine::Node* arrived) { keyArrived(arrived); })}));
    };
    key->runAction(engine::Sequence::create({engine::EaseOut::create(engine::ScaleTo::create(0.25f, 1.0f), 8),
                                             engine::ScaleTo::create(0.1f, 0.8f),
                                             engine::CallFuncN::create(&layer, fly)}));
}

void BattleHud::keyArrived(engine::Node* key) {
    if (lifeIcon) {
        const float scale = lifeIcon->getScaleX();
        // The icon swells and shrinks by 0.1 around its present scale, and the last step returns
        // to that scale.
        lifeIcon->runAction(engine::Sequence::create({engine::ScaleTo::create(0.1f, scale + 0.1f),
                                                      engine::ScaleTo::create(0.1f, scale - 0.1f),
                                                      engine::ScaleTo::create(0.1f, scale)}));
    }
    key->removeFromParentAndCleanup(true);
}

void BattleHud::onLifeSaversChanged(int count) {
    if (lifeLabel) {
        lifeLabel->setString(engine::format("%d", count));
    }
}

void BattleHud::onWallStruck(const Vec2& at, int damage) { WallDamageLabel::show(at, &layer, damage); }

void BattleHud::onShot(int spearKind) {
    // A spear kind without a footer icon is passed over in silence, as it has no count on screen
    // to lower.
    if (ArrowIconMenuItemImage* icon = arrowIconOfKind(spearKind)) {
        icon->decrementArrow(1);
    }
}

// --- the widgets ---

ArrowIconMenuItemImage* BattleHud::arrowIconOfKind(int kind) const {
    // Returns null for a kind that got no icon when the footer was built, for instance because its
    // stock was 0, so callers have to test the result.
    for (engine::Ref* object : *arrowIcons) {
        auto* icon = static_cast<ArrowIconMenuItemImage*>(object);
        if (icon->getArrowType() == kind) {
            return icon;
        }
    }
    return nullptr;
}

DefenceIconMenuItemImage* BattleHud::getPotionIcon() const {
    // The list stays empty when no potion was in stock at the start of the battle, and the answer
    // is then null.
    for (engine::Ref* object : *defenceIcons) {
        auto* icon = static_cast<DefenceIconMenuItemImage*>(object);
        if (icon->getType() == ItemStats::HEALTH_POTION) {
            return icon;
        }
    }
    return nullptr;
}
