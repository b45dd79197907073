/*
 * Runs the hired hero through a battle, from the hire to the departure. The hire is read first,
 * and the icon and the points are then built from it; a tap on the icon opens placement mode, and
 * a tap on a point closes it and puts the hero down or moves it. From then on the contact pass
 * fills the list of engaged units, and the strikes of both sides are delayed actions that check
 * again when they land whether they still count. Those checks read heroActive, the hero pointer
 * and the list, and removeHero clears all three.
 */
#include "game/battle/BattleHeroes.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyDeaths.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/HeroLayer.h"
#include "game/battle/HitEffects.h"
#include "game/battle/ItemStats.h"
#include "game/battle/LadyArcherLayer.h"
#include "game/battle/MoustacheLayer.h"
#include "game/battle/TextPlate.h"
#include "game/screens/ItemCatalogue.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/GameSession.h"
#include "game/shell/HitRects.h"
#include "game/shell/Labels.h"
#include "game/shell/ProfileKeys.h"

#include <cmath>
#include <cstdlib>

using engine::Color3B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {
// Tags of the hero's five placement points (500 + lane) and of Elena's arrows.
constexpr int kHeroPointTag = 500;
constexpr int kHeroArrowTag = 250;
} // namespace

BattleHeroes::BattleHeroes(BattleContext& context)
    : battle(context), layer(context.layer), session(context.session), state(context.state),
      heroArrows(engine::Array::create()), heroEngagedEnemies(engine::Array::create()) {}

BattleHeroes::~BattleHeroes() = default;

// Without a profile nobody is hired, and the steps that build the hero's widgets then do nothing.
void BattleHeroes::readHire() { selectedHero = state.profile ? state.profile->getIntegerForKey("selected_hero") : 0; }

void BattleHeroes::secondPassed() {
    if (!heroActive) {
        return;
    }
    // This count feeds the display only. The departure itself hangs on the delayed action started
    // in placeHero, so changing the count here does not keep the hero longer.
    heroTimeLeft -= 1;
    if (heroTimerLabel) {
        heroTimerLabel->setString(engine::format("%d s", heroTimeLeft));
    }
    if (heroTimerBar && heroTime > 0) {
        // The division is done in whole numbers before the cast: 7 seconds left of 30 give 700 /
        // 30 = 23 percent. The test on heroTime keeps it from dividing by zero.
        heroTimerBar->setPercentage(static_cast<float>(heroTimeLeft * 100 / heroTime));
    }
}

void BattleHeroes::onUnitKilled(EnemyLayer& unit) { removeEnemyFromHeroHitArray(&unit); }

void BattleHeroes::cleanup() { blowLoops.clear(); }

void BattleHeroes::addHeroIcon() {
    // A hired number that names no hero (a strange profile) hires nobody.
    if (selectedHero != ItemStats::HERCULES && selectedHero != ItemStats::ELENA) {
        // No hire at all (0) takes this path too. Setting the number to 0 is what makes
        // addPlacementPoints skip its work, so this method has to run before that one.
        engine::log("No hero %d to hire in this battle", selectedHero);
        selectedHero = 0;
        return;
    }
    const int level =
        state.profile ? state.profile->getIntegerForKey(ProfileKeys::itemKey("hero_upgrade_level", selectedHero)) : 1;
    battle.hud->addHeroIcon(selectedHero, level);
}

void BattleHeroes::addPlacementPoints() {
    if (selectedHero == 0) {
        return;
    }
    const Size visible = BattleLayout::visibleSize();
    // The zone is 8 percent of the screen wide, cut to whole units: 1136 gives 90.88 and so 90.
    const int zoneWidth = static_cast<int>(visible.width * 8 / 100);
    const float rowHeight = static_cast<float>(EnemyLayer::rowHeight());
    heroPlacementZone = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), static_cast<float>(zoneWidth),
                                                   0.7f * visible.height);
    // The zone's bottom lies at (0.92 - 0.7) / 2 = 0.11 of the screen height, which puts its top
    // at 0.81. Button positions are relative to this corner, and placeHero adds it back.
    heroPlacementZone->setPosition(0.3f * visible.width, (0.92f - 0.7f) / 2 * visible.height);
    layer.addChild(heroPlacementZone);

    std::vector<engine::MenuItem*> points;
    for (int lane = 0; lane < 5; ++lane) {
        engine::MenuItemImage* point = engine::MenuItemImage::create("place_hero_bg.png", "place_hero_bg.png");
        if (!point) {
            // A point whose picture fails to load leaves its lane without a button. The others
            // keep their right lanes, because the tag and the height come from the lane number and
            // not from the place in the list.
            continue;
        }
        point->setCallback(&layer, [this](engine::Node* tapped) { placeHero(tapped); });
        const float pictureHeight = point->getContentSize().height;
        // The picture is scaled to exactly one row's height. This has to come before the position
        // is set, since the bounding box read there includes the scale: with rows of 100, lane 2
        // is centred at 200 + 50 = 250.
        point->setScale(pictureHeight > 0 ? rowHeight / pictureHeight : 1.0f);
        point->setPosition(static_cast<float>(zoneWidth / 2),
                           rowHeight * lane + 0.5f * point->boundingBox().size.height);
        // The tag carries the lane: placeHero subtracts kHeroPointTag to learn the row, and
        // getHeroPointButton adds it to find the button.
        point->setTag(kHeroPointTag + lane);
        point->setEnabled(false);
        points.push_back(point);
    }
    heroPlacementMenu = engine::Menu::create(points);
    heroPlacementMenu->setPosition(0, 0);
    heroPlacementZone->addChild(heroPlacementMenu);
    // The points show only while a placement is asked for (the hero's icon tapped).
    heroPlacementZone->setVisible(false);
}

// Takes a point in the layer's coordinates. The mode and visibility tests come first, so outside
// placement a tap in the column is not claimed.
bool BattleHeroes::placementPointTakes(const Vec2& point) const {
    if (!heroPlacementMode || !heroPlacementMenu || !heroPlacementZone || !heroPlacementZone->isVisible()) {
        return false;
    }
    for (engine::Node* child : heroPlacementMenu->getChildren()) {
        // The tap goes through world space into the button's own space, which undoes the button's
        // scale; that is why it is compared with the unscaled content size and not with the
        // bounding box.
        const Vec2 local = child->convertToNodeSpace(layer.convertToWorldSpace(point));
        const Size size = child->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) {
            return true;
        }
    }
    return false;
}

engine::MenuItem* BattleHeroes::getHeroPointButton(int lane) const {
    // The menu is gone once the hero has left, and it never exists without a hire. While it
    // exists, a hidden or disabled point is returned as well, so a caller who cares must ask for
    // the placement mode.
    if (!heroPlacementMenu) {
        return nullptr;
    }
    return dynamic_cast<engine::MenuItem*>(heroPlacementMenu->getChildByTag(kHeroPointTag + lane));
}

void BattleHeroes::heroIconClicked(CustomMenuItemImage*) {
    // The click sounds even when the tap is then ignored: during a placement, after the battle's
    // end, or when no points were built.
    session.audio.playEffect("icons_click_on_gameplay.mp3");
    if (heroPlacementMode || !heroPlacementMenu || state.battleEnded) {
        return;
    }
    for (engine::Node* point : heroPlacementMenu->getChildren()) {
        static_cast<engine::MenuItem*>(point)->setEnabled(true);
    }
    // From here only placeHero or removeHeroDisplay ends the mode, so a second tap on the icon
    // does not cancel it.
    heroPlacementMode = true;
    heroPlacementZone->setVisible(true);
    const Size visible = BattleLayout::visibleSize();
    // The hint stands on a plate below the HUD's band, clear of the clock, and breathes in size
    // (a fade would leave it unreadable half of the time).
    heroInstructionLabel = Labels::makeWithStroke("Tap any given points to place hero", BattleLayout::kFont,
                                                  0.045f * visible.height,
                                                  Vec2(0.62f * visible.width, 0.8f * visible.height), 1.0f,
                                                  Color3B(255, 255, 255), Color3B(0, 0, 0), false);
    if (heroInstructionLabel) {
        TextPlate::addBehind(heroInstructionLabel, 0.01f * visible.height);
        layer.addChild(heroInstructionLabel, 9999);
        heroInstructionLabel->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.8f, 1.04f), engine::ScaleTo::create(0.8f, 1.0f)})));
    }
    if (battle.hud->getHeroIcon()) {
        battle.hud->getHeroIcon()->setSelected(true);
    }
}

void BattleHeroes::placeHero(engine::Node* button) {
    // One tap per placement: a second point tapped in the same moment finds placement mode over.
    if (!heroPlacementMode || !button || !heroPlacementZone) {
        return;
    }
    // The mode is cleared before the hero is created or moved, so that the guard above turns away
    // a further tap whatever happens below.
    heroPlacementMode = false;
    if (battle.hud->getHeroIcon()) {
        battle.hud->getHeroIcon()->setSelected(false);
    }
    // The label is removed and forgotten together; removeHeroDisplay would otherwise remove it a
    // second time through a stale pointer.
    if (heroInstructionLabel) {
        heroInstructionLabel->removeFromParentAndCleanup(true);
        heroInstructionLabel = nullptr;
    }
    const Size buttonSize = button->boundingBox().size;
    // The menu sits at (0, 0) in the zone, so button position plus zone position is a point on the
    // layer, where the hero stands. The shift uses the scaled size: a button 80 wide and 100 high
    // moves the hero 8 to the left and 80 up.
    const Vec2 target = button->getPosition() + heroPlacementZone->getPosition() +
                        Vec2(-0.1f * buttonSize.width, 0.8f * buttonSize.height);
    const int row = button->getTag() - kHeroPointTag;
    engine::log("Place Hero ::%f", static_cast<double>(target.y));

    // Only the first placement creates the hero. Once one is on the field, control goes to the
    // branch that moves it, which leaves the timer and the profile alone.
    if (!heroActive && !hero) {
        session.audio.playEffect("Hero_sound.mp3");
        if (selectedHero == ItemStats::HERCULES) {
            hero = MoustacheLayer::create(target, row);
        } else if (selectedHero == ItemStats::ELENA) {
            hero = LadyArcherLayer::create(target, row);
            if (hero) {
                // Her attack timer starts before heroActive is set at the end of this method. A
                // shot asked for in between is simply dropped by the check in
                // ladyArcherReadyToAttack.
                hero->startAttacking(&layer, [this] { ladyArcherReadyToAttack(); });
            }
        }
        if (!hero) {
            return;
        }
        layer.addChild(hero, 15);
        // Damage is copied out of the hero because an arrow in flight outlives her: removeHero
        // clears the pointer, while heroAttackMoveFinished still needs the number.
        heroDamage = hero->getAttackDamage();
        heroTime = hero->getHeroTime();
        engine::log("TIme Duration::%d", heroTime);
        // The hero leaves heroTime seconds after it came, even if it is moved meanwhile.
        layer.runAction(engine::Sequence::create({engine::DelayTime::create(static_cast<float>(heroTime)),
                                            engine::CallFunc::create(&layer, [this] { removeHero(); })}));

        const Size visible = BattleLayout::visibleSize();
        // The countdown starts full, at the same moment as the delayed departure above. That
        // departure runs on the layer and not on the hero, and if health ran out first, removeHero
        // finds heroActive false and returns.
        heroTimeLeft = heroTime;
        heroTimerIcon = engine::Sprite::create("hero_timer_icon.png");
        // In the HUD's band between the wall and the wave bar, clear of both and of the hero below.
        const Size badge = heroTimerIcon->getContentSize();
        // The wave bar is centred at 0.47 of the width and is 0.25 wide, as BattleHud::addTopBar
        // sets it, so its left edge is at 0.345. With margins taken off, the badge has 0.345 -
        // 0.01 - 0.18 = 0.155 of the width, or 155 on a screen 1000 wide. Change both places
        // together.
        const float waveBarLeft = 0.47f * visible.width - 0.125f * visible.width;
        const float room = waveBarLeft - 0.01f * visible.width - 0.18f * visible.width;
        float badgeScale = badge.height > 0 ? 0.085f * visible.height / badge.height : 1.0f;
        // Height decides the scale first; only a badge that would then be wider than the room is
        // shrunk further, to fit the width exactly.
        if (badge.width * badgeScale > room && badge.width > 0) {
            badgeScale = room / badge.width;
        }
        heroTimerIcon->setScale(badgeScale);
        heroTimerIcon->setPosition(waveBarLeft - 0.01f * visible.width - 0.5f * badge.width * badgeScale,
                                   0.99f * visible.height - 0.5f * badge.height * badgeScale);
        layer.addChild(heroTimerIcon, BattleLayout::kHudZOrder);
        const engine::Rect badgeBox = heroTimerIcon->boundingBox();
        const int level = hero->getLevel();
        engine::Sprite* portrait =
            engine::Sprite::create(BattleLayout::itemIcon(ItemCatalogue::HEROES, selectedHero, level));
        const Size iconSize = heroTimerIcon->getContentSize();
        // The portrait is a child of the badge, so its place is given in the badge's unscaled size
        // and follows the badge's scale.
        portrait->setPosition(0.3f * iconSize.width, 0.6f * iconSize.height);
        heroTimerIcon->addChild(portrait);
        // The label is a child of the layer and not of the badge, so it is placed by the badge's
        // scaled box, and removeHeroDisplay has to remove it separately.
        heroTimerLabel = Labels::makeWithStroke(
            engine::format("%d s", heroTimeLeft), BattleLayout::kFont, 0.045f * visible.height,
            Vec2(badgeBox.getMinX() + 0.72f * badgeBox.size.width, badgeBox.getMidY()), 1.0f, Color3B(255, 255, 255),
            Color3B(0, 0, 0), false);
        if (heroTimerLabel) {
            TextPlate::addBehind(heroTimerLabel, 0.004f * visible.height);
            layer.addChild(heroTimerLabel, BattleLayout::kHudZOrder);
        }
        heroTimerBar = CustomProgressTimer::create("health_bar_bg.png", "health_bar_yellow.png", 0, 100);
        if (heroTimerBar) {
            const Size portraitSize = portrait->getContentSize();
            heroTimerBar->setScale(0.8f);
            heroTimerBar->setAnchorPoint(Vec2(0, 0));
            heroTimerBar->setType(engine::ProgressTimer::Type::Bar);
            heroTimerBar->setPercentage(100);
            heroTimerBar->setPosition(0.1f * portraitSize.width, -0.15f * portraitSize.height);
            heroTimerBar->setMidpoint(Vec2(0, 0));
            heroTimerBar->setBarChangeRate(Vec2(1, 0));
            // The bar hangs on the portrait and the portrait on the badge, so removing the badge
            // takes the bar along. That is why removeHeroDisplay only clears the bar's pointer.
            portrait->addChild(heroTimerBar);
        }

        // The hire is spent once the hero is on the field, however the battle ends.
        if (state.profile) {
            // Only the profile forgets the hire. The member selectedHero keeps its value, because
            // the fight chooses between the two heroes by it until the battle is over.
            state.profile->setIntegerForKey("selected_hero", 0);
            state.profile->setIntegerForKey(ProfileKeys::itemKey("hero_time_count", selectedHero), 0);
        }
    } else if (hero) {
        // Moving: every unit the hero held walks on at once.
        releaseHeldEnemies();
        // The units are let go before the hero moves. The next contact pass then engages whatever
        // touches it at the new place, as if it had just arrived.
        hero->setPosition(target);
        hero->setRowNum(row);
    }
    // The limit is handed over as a world height, converted from the layer, and it is renewed
    // after a move as well as after the first placement.
    hero->keepHealthBarBelow(layer.convertToWorldSpace(engine::Vec2(0, BattleLayout::hudBandBottom())).y);
    // Set only now that the hero is on the layer with its damage and time known; the contact pass
    // and the attack callbacks do nothing while this is false.
    heroActive = true;
    heroPlacementZone->setVisible(false);
    if (heroPlacementMenu) {
        for (engine::Node* point : heroPlacementMenu->getChildren()) {
            static_cast<engine::MenuItem*>(point)->setEnabled(false);
        }
    }
}

// Reached from two sides, the timer on the layer and the last blow in decreaseHeroHealth.
// Whichever comes second finds heroActive false and changes nothing.
void BattleHeroes::removeHero() {
    if (!heroActive) {
        return;
    }
    engine::log("Remove Hero");
    // Holds a reference until the method ends, so that taking the hero off the layer cannot
    // destroy it while it is still in use here.
    engine::RefPtr<HeroLayer> leaving(hero);
    heroActive = false;
    if (hero) {
        // This also stops the blow loops and any strike still waiting its half second.
        // releaseHeldEnemies, called after the pointer is cleared, therefore only has to empty the
        // loop list.
        hero->stopAllActions();
        hero->removeFromParentAndCleanup(true);
        hero = nullptr;
    }
    releaseHeldEnemies();
    removeHeroDisplay();
}

// Each pointer is cleared once its node is gone. heroIconClicked, placeHero and secondPassed test
// these pointers, so nothing can bring the hero back or write to a removed label afterwards.
void BattleHeroes::removeHeroDisplay() {
    auto removeNode = [](engine::Node* node) {
        if (node) {
            node->removeFromParentAndCleanup(true);
        }
    };
    removeNode(heroPlacementZone);
    battle.hud->removeHeroIcon();
    removeNode(heroTimerIcon);
    removeNode(heroTimerLabel);
    removeNode(heroInstructionLabel);
    heroPlacementZone = nullptr;
    heroPlacementMenu = nullptr;
    heroTimerIcon = nullptr;
    heroTimerLabel = nullptr;
    heroTimerBar = nullptr;
    heroInstructionLabel = nullptr;
    heroPlacementMode = false;
}

void BattleHeroes::releaseHeldEnemies() {
    // On a move the hero stays on the field, so each loop has to be stopped on it singly; on a
    // departure the pointer is already null.
    if (hero) {
        for (BlowLoop& blow : blowLoops) {
            hero->stopAction(blow.loop.get());
        }
    }
    blowLoops.clear();
    // The units are copied with references and the contact list is emptied before any of them is
    // resumed. A blow arriving in the meantime then finds its unit no longer engaged, and the loop
    // below does not walk a list that is being changed.
    std::vector<engine::RefPtr<EnemyLayer>> held;
    for (engine::Ref* object : *heroEngagedEnemies) {
        held.emplace_back(static_cast<EnemyLayer*>(object));
    }
    heroEngagedEnemies->removeAllObjects();
    for (const engine::RefPtr<EnemyLayer>& unit : held) {
        // Its blow on the hero, if one is on its way, is among the actions stopped here.
        unit->stopAllActions();
        // The pose is reset because the attack animation may have been cut off halfway. Stopping
        // comes before resumeEnemy, so that it cannot cancel what that call starts on the unit.
        if (engine::SkeletonNode* skeleton = unit->getSkeleton()) {
            skeleton->setToSetupPose();
        }
        battle.attacks->resumeEnemy(unit.get());
    }
}

// There is at most one loop for a unit, because updateHeroContacts starts one only for a unit not
// yet engaged. The search can therefore end at the first match, which also avoids using the
// iterator after the erase. A unit without a loop is no error.
void BattleHeroes::stopBlowLoop(EnemyLayer* unit) {
    for (auto it = blowLoops.begin(); it != blowLoops.end(); ++it) {
        if (it->unit.get() == unit) {
            if (hero) {
                hero->stopAction(it->loop.get());
            }
            blowLoops.erase(it);
            return;
        }
    }
}

void BattleHeroes::decreaseHeroHealth(EnemyLayer* unit) {
    // Only a unit still fighting the hero lands its blow.
    if (!heroActive || !hero || !heroEngagedEnemies->containsObject(unit)) {
        return;
    }
    // At health 0 removeHero stops the actions of the engaged units, including the sequence this
    // call came from, so nothing should be done with the unit after it.
    if (hero->decreaseHealth(unit->getAttack()) == 0) {
        removeHero();
    }
}

void BattleHeroes::onEnemyReadyToHeroAttack(EnemyLayer* unit) {
    if (!heroActive) {
        return;
    }
    // The animation starts now and the damage follows after half a second, in decreaseHeroHealth,
    // which checks the contact again.
    unit->playAttackSkeletonAnimation();
    // On the unit, so that releasing it (the hero moved or left) or its death cancels the blow.
    unit->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.5f),
                                  engine::CallFuncN::create(
                                      &layer, [this](engine::Node* striker) { decreaseHeroHealth(static_cast<EnemyLayer*>(striker)); })}));
}

void BattleHeroes::moustacheHeroReadyToAttack(EnemyLayer* unit) {
    if (!heroActive || !hero || !heroEngagedEnemies->containsObject(unit)) {
        return;
    }
    engine::log("Hero Ready Attack");
    // The blow waits on the hero's own actions, so it is lost if he leaves within the half second.
    // The loop in updateHeroContacts calls this method once for each of its rounds, with one loop
    // for each unit.
    hero->playAttackAnimation();
    hero->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f),
         engine::CallFuncO::create(
             &layer, [this](engine::Ref* struck) { heroAttackMoveFinished(static_cast<EnemyLayer*>(struck)); }, unit)}));
}

void BattleHeroes::ladyArcherReadyToAttack() {
    if (!heroActive || !hero) {
        return;
    }
    // The first unit of her lane that has passed her, else the one nearest the wall.
    EnemyLayer* target = nullptr;
    // Starts beyond anything expected on the field, so the first unit of the lane becomes the
    // nearest. With Elena at 300 and left edges of 500, 420 and 250 in list order, the target goes
    // from 500 to 420 and then to 250, which ends the search because it has passed her.
    float nearestLeft = 10 * BattleLayout::visibleSize().width;
    for (engine::Ref* object : *state.enemies) {
        auto* unit = static_cast<EnemyLayer*>(object);
        if (unit->getRowNum() != hero->getRowNum()) {
            continue;
        }
        // Units are placed on the battlefield and Elena on the layer, so the edge is converted
        // before it is compared with her position.
        const float left = layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer).getMinX();
        if (left < hero->getPositionX()) {
            target = unit;
            break;
        }
        if (left < nearestLeft) {
            nearestLeft = left;
            target = unit;
        }
    }
    if (!target) {
        engine::log("NULLL");
        return;
    }
    hero->playAttackAnimation();
    // The shot is prepared on her actions, so leaving within the half second cancels it. An arrow
    // already loosed runs its own actions and still arrives.
    hero->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.5f),
                                  engine::CallFuncO::create(
                                      &layer, [this](engine::Ref* aimed) { fireHeroWeapon(static_cast<EnemyLayer*>(aimed)); }, target)}));
}

void BattleHeroes::fireHeroWeapon(EnemyLayer* unit) {
    if (!heroActive || !hero) {
        return;
    }
    const Size visible = BattleLayout::visibleSize();
    engine::Sprite* arrow = engine::Sprite::create("lady_archer_arrow.png");
    arrow->setScale(0.0005f * visible.height);
    arrow->setTag(kHeroArrowTag);
    layer.addChild(arrow, BattleLayout::kProjectileZOrder);
    // Kept in the list for as long as it flies; removeArrowFromArray takes it out at the end of
    // the flight.
    heroArrows->addObject(arrow);

    const int heroWidth = static_cast<int>(hero->boundingBox().size.width);
    const Vec2 from = hero->getPosition();
    Vec2 start(from.x + 0.5f * heroWidth, from.y);
    // The unit's place on the battle layer, where Elena stands (its own position is on the
    // battlefield).
    const Rect box = layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer);
    const float unitWidth = unit->getContentSize().width;
    // Reckoned from Elena's position and cut to a whole number. With her at 300 and 100 wide, and
    // a unit with its left edge at 600 and a width of 80, it is 600 + 40 - 300 + 100 = 440.
    int distance = static_cast<int>(box.getMinX() + 0.5f * unitWidth - from.x + hero->getContentSize().width);
    if (from.x > box.getMinX()) {
        // The unit has passed her: she shoots from her other side.
        start = Vec2(from.x - 0.5f * heroWidth, from.y);
    }
    if (distance < 0) {
        distance = static_cast<int>(distance + unitWidth);
    }
    arrow->setPosition(start);
    // The arrow covers one screen width a second: 440 on a screen 1100 wide takes 0.4 seconds. The
    // absolute value is needed because the distance may be negative and a duration may not.
    const float seconds = std::abs(static_cast<float>(distance) / visible.width);
    // Nothing tests whether the arrow touches the unit: the damage falls due when the flight ends,
    // wherever the unit is by then. The arrow is removed last, after the damage.
    arrow->runAction(engine::Sequence::create(
        {engine::MoveBy::create(seconds, Vec2(static_cast<float>(distance), 0)),
         engine::CallFuncO::create(
             &layer, [this](engine::Ref* struck) { heroAttackMoveFinished(static_cast<EnemyLayer*>(struck)); }, unit),
         engine::CallFuncN::create(&layer, [this](engine::Node* landed) { removeArrowFromArray(landed); })}));
}

void BattleHeroes::heroAttackMoveFinished(EnemyLayer* unit) {
    engine::log("Damage Attack  to Enemy");
    // A unit that died meanwhile takes nothing more; Hercules only hits a unit still fighting him.
    if (!unit || !state.enemies->containsObject(unit)) {
        return;
    }
    // The contact test applies to Hercules alone, since Elena strikes from afar and her target
    // need not touch her.
    if (selectedHero == ItemStats::HERCULES && !heroEngagedEnemies->containsObject(unit)) {
        return;
    }
    battle.effects->blood(unit, Vec2(0, 0));
    if (unit->decreaseEnemyHealth(heroDamage) == 0) {
        // The loop is stopped before the kill, so he starts no further blow on a dying unit. If
        // the kill then reports back through onUnitKilled, the second stop finds no loop and does
        // nothing.
        stopBlowLoop(unit);
        battle.deaths->killEnemy(unit);
    }
}

void BattleHeroes::removeArrowFromArray(engine::Node* arrow) {
    if (!arrow) {
        return;
    }
    heroArrows->removeObject(arrow);
    arrow->removeFromParentAndCleanup(true);
}

void BattleHeroes::removeEnemyFromHeroHitArray(EnemyLayer* unit) {
    // The contact pass calls this for each unit that does not touch the hero, so it must stay
    // harmless for units that were never engaged.
    if (heroEngagedEnemies->containsObject(unit)) {
        heroEngagedEnemies->removeObject(unit);
    }
    stopBlowLoop(unit);
}

// Compares each unit with the hero and acts only on a change: a new contact starts a fight, a lost
// one ends it, and a lasting one is left alone. Without that last rule each pass would start
// another attack and another blow loop.
void BattleHeroes::updateHeroContacts() {
    if (!heroActive || !hero || !state.battlefield) {
        return;
    }
    const Rect heroBox = HitRects::resizeRect(hero->boundingBox(), -0.6f, 0);
    // Walks a copy of the list, so that the pass does not depend on the unit list staying
    // unchanged meanwhile.
    for (engine::Ref* object : state.enemies->snapshot()) {
        auto* unit = static_cast<EnemyLayer*>(object);
        const Rect box = layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer);
        if (!box.intersectsRect(heroBox) || unit->isFrozen()) {
            // A frozen unit counts as out of contact even while it touches, which ends Hercules'
            // loop on it. After the thaw a later pass engages it anew if it still touches the
            // hero.
            removeEnemyFromHeroHitArray(unit);
        } else if (!heroEngagedEnemies->containsObject(unit) && unit->getRowNum() == hero->getRowNum()) {
            engine::log("Collide%d", unit->getEnemyType());
            heroEngagedEnemies->addObject(unit);
            // The walk halts first. The unit then uses the same attack timer as at the wall, with
            // a callback that strikes the hero instead.
            unit->pause();
            unit->startAttackingWall(&layer, [this](EnemyLayer* fighter) { onEnemyReadyToHeroAttack(fighter); });
            if (selectedHero == ItemStats::HERCULES) {
                // The call comes before the delay, so the first blow starts on contact and the
                // next after 1 / rate seconds: a rate of 2 means one blow each half second.
                engine::Action* loop = engine::RepeatForever::create(engine::Sequence::create(
                    {engine::CallFuncO::create(
                         &layer,
                         [this](engine::Ref* fighter) { moustacheHeroReadyToAttack(static_cast<EnemyLayer*>(fighter)); },
                         unit),
                     engine::DelayTime::create(1.0f / hero->getAttackRate())}));
                loop->setTag(MoustacheLayer::BLOW_LOOP_TAG);
                hero->runAction(loop);
                // The tag is the same for all these loops, so it cannot tell them apart. Keeping
                // the action beside its unit lets stopBlowLoop end exactly one.
                blowLoops.push_back(BlowLoop{unit, loop});
            }
        }
    }
}
