/*
 * Takes a picture of a battle at one moment by polling the battle layer, its state and its helper
 * parts, and answers small questions about the result. The static of() does the gathering in one
 * pass: totals first, then the field, the footer and the panels. Parts that may be absent are
 * tested first, and when one is missing its fields keep the snapshot's defaults. Widgets go
 * through the buttonOf helpers, so visibility and readiness are judged alike everywhere. The spear
 * icons gathered there are what spearIcon() and stockOf() later search, so those two describe the
 * moment of capture, not the live footer.
 */
#include "game/battle/BattleSnapshot.h"

#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/MenuItem.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowIconMenuItemImage.h"
#include "game/battle/BattleDefences.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleState.h"
#include "game/battle/BattleTutorial.h"
#include "game/battle/DefenceIconMenuItemImage.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/FrostGiantEnemy.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/HeroLayer.h"
#include "game/battle/LoadingPanel.h"
#include "game/battle/ProjectileKinds.h"
#include "game/battle/SaveMeLayer.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"
#include "game/shell/CustomMenuItemImage.h"

namespace {

// Hiding a parent leaves its children's own visible flags set, so the walk goes up to the root and
// one hidden ancestor is enough for false. A null node skips the loop and gives false at the end.
bool shown(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return node != nullptr;
}

// A null item gives a default Button, so callers can pass a widget that has not been built. The
// fields are independent: a button can be enabled yet hidden, or shown while an action is still
// running on it.
BattleSnapshot::Button buttonOf(const engine::MenuItem* item) {
    BattleSnapshot::Button button;
    if (!item) {
        return button;
    }
    button.node = item;
    button.shown = shown(item);
    button.enabled = item->isEnabled();
    button.moving = item->numberOfRunningActions() != 0;
    return button;
}

// A button whose tap calls back a little later.
BattleSnapshot::Button buttonOf(const CustomMenuItemImage* item) {
    // The cast selects the MenuItem overload; without it this call would pick the same function
    // again and recurse forever.
    BattleSnapshot::Button button = buttonOf(static_cast<const engine::MenuItem*>(item));
    button.pending = item && item->isCallbackPending();
    return button;
}

} // namespace

// The result is a reference, so the empty fallback is a static that outlives the call. Callers can
// loop over it without testing whether the battle had a table.
const BattleSnapshot::SpawnTable& BattleSnapshot::spawnTable() const {
    static const SpawnTable none;
    return spawns ? *spawns : none;
}

// The pointer leads into this snapshot's own list and must not be kept after the snapshot is gone
// or the list changes.
const BattleSnapshot::SpearIcon* BattleSnapshot::spearIcon(int kind) const {
    for (const SpearIcon& icon : spearIcons) {
        if (icon.kind == kind) {
            return &icon;
        }
    }
    return nullptr;
}

// Counts only spears that can be picked now: an icon holding 7 that is not tappable gives 0, the
// same as a kind with no icon.
int BattleSnapshot::stockOf(int kind) const {
    const SpearIcon* icon = spearIcon(kind);
    return icon && icon->tappable() ? icon->count : 0;
}

BattleSnapshot BattleSnapshot::of(const GamePlayLayer& battle) {
    const BattleState& state = battle.getState();
    BattleSnapshot out;
    out.size = battle.getContentSize();
    out.gameTime = state.gameTime;
    out.elapsedSeconds = state.elapsedSeconds;
    out.spawns = battle.spawnTable();
    out.spawned = state.spawnedCount;
    out.killed = state.killedCount;
    out.battleGold = state.battleGold;
    out.battleGems = state.battleGems;
    out.outcome = state.outcome;
    out.started = battle.hasStarted();
    engine::Director* director = engine::Director::current();
    // Pausing is read from the scheduler, with the battle layer as the target. Without a director
    // the battle counts as not paused.
    out.paused = director && director->getScheduler().isTargetPaused(&battle);
    out.ended = state.battleEnded;

    if (const Wall* wall = state.wall) {
        out.wallHealth = wall->getHealth();
        out.wallMaxHealth = wall->getMaxHealth();
    }
    if (const TavrokLayer* archer = state.archer) {
        out.archerHealth = archer->getHealth();
        out.archerMaxHealth = archer->getMaxHealth();
        out.archerFrozen = archer->isFrozen();
        out.archerPosition = archer->getPosition();
        out.archerReadySeconds = archer->readyToFireDuration();
        out.armourLevel = archer->getArmourLevel();
    }
    // An archer that exists under a hidden parent does not make the field ready.
    out.fieldReady = state.battlefield && state.archer && shown(state.archer);
    out.canFire = state.canFire;
    out.selectedSpear = state.selectedArrowType;
    out.spearLocked = battle.getShots().isArrowLocked();

    // --- the field ---
    const BattleHeroes& heroes = battle.getHeroes();
    if (engine::LayerColor* field = state.battlefield) {
        out.fieldX = field->getPositionX();
        // Boxes are wanted in the battle layer's space, and the const reference has to be cast to
        // pass that layer as the target node.
        auto* layer = const_cast<GamePlayLayer*>(&battle);
        out.units.reserve(state.enemies->count());
        for (engine::Ref* object : *state.enemies) {
            auto* unit = static_cast<EnemyLayer*>(object);
            Unit view;
            view.serial = unit->getSerial();
            view.id = unit;
            view.kind = unit->getEnemyType();
            view.lane = unit->getRowNum();
            view.box = battle.getBoundingBoxToNodeSpace(field, unit, layer);
            // The destination is an x on the battlefield, so the field's offset brings it into
            // layer space beside the box: with the field at -40, a destination of 200 becomes 160.
            view.stopLeft = out.fieldX + unit->getDestinationX();
            view.speed = unit->getSpeed();
            view.health = unit->getHealth();
            view.maxHealth = unit->getMaxHealth();
            // The cast is tried for the frost giant kind alone; for other units the pointer is
            // null and the shield fields stay at their defaults.
            if (const auto* giant =
                    view.kind == EnemyKinds::FROST_GIANT ? dynamic_cast<const FrostGiantEnemy*>(unit) : nullptr) {
                view.shield = giant->getShieldHealth();
                view.shielded = giant->hasShield();
            }
            view.frozen = unit->isFrozen();
            // Walking means the tagged move action is still attached. Frozen is tested first, so a
            // frozen unit is not reported as walking even if it still has that action.
            view.walking = !unit->isFrozen() && unit->getActionByTag(EnemyLayer::ENEMY_MOVE_ACTION_TAG) != nullptr;
            view.attacking = unit->isAttacking();
            view.keyCarrier = unit->isKeyCarrier();
            view.fightingHero = heroes.getHeroEngagedEnemies()->containsObject(unit);
            out.units.push_back(view);
        }
    }
    out.projectiles.reserve(state.projectiles.size());
    // The leading colons matter: inside this member function the plain name means the snapshot's
    // own Projectile, not the battle's.
    for (const ::Projectile& flying : state.projectiles) {
        Projectile view;
        view.kind = flying.kind->number;
        view.position = flying.node->getPosition();
        view.box = flying.node->boundingBox();
        // Kinds aimed at the archer always qualify. Kinds that may go for either target are
        // settled shot by shot through the node's tag, so two shots of one kind can differ here.
        view.atArcher =
            flying.kind->target == ProjectileTarget::Archer ||
            (flying.kind->target == ProjectileTarget::ArcherOrWall && flying.node->getTag() == ARROW_FOR_TAVROK_TAG);
        out.projectiles.push_back(view);
    }
    out.spears.reserve(state.arrows->count());
    for (engine::Ref* object : *state.arrows) {
        auto* arrow = static_cast<Arrow*>(object);
        out.spears.push_back(Spear{arrow->getType(), arrow->getPosition(), arrow->getRotation()});
    }

    // --- the footer ---
    const BattleHud& hud = battle.getHud();
    out.spearIcons.reserve(hud.getArrowIcons()->count());
    for (engine::Ref* object : *hud.getArrowIcons()) {
        auto* icon = static_cast<ArrowIconMenuItemImage*>(object);
        SpearIcon view;
        // Assigns just the Button part of the icon's view; the kind, count and selection are
        // filled in below.
        static_cast<Button&>(view) = buttonOf(icon);
        view.kind = icon->getArrowType();
        view.count = icon->getNumberOfRemainingArrows();
        // Selection compares icon objects, so it is separate from selectedSpear, which comes from
        // the battle state.
        view.selected = icon == battle.getShots().getSelectedArrowIcon();
        out.spearIcons.push_back(view);
    }
    out.lock = buttonOf(hud.getLockButton());
    if (DefenceIconMenuItemImage* potion = hud.getPotionIcon()) {
        out.potion = buttonOf(potion);
        out.potions = potion->getNumberOfRemainingCount();
    }
    out.hero = heroes.getSelectedHero();
    out.heroIcon = buttonOf(hud.getHeroIcon());
    out.heroPlacing = heroes.isHeroPlacementMode();
    // Lanes run from 0 to 4, and a lane without a button gets a default entry, so the index is
    // still the lane.
    for (int lane = 0; lane < 5; ++lane) {
        out.heroPoints[lane] = buttonOf(heroes.getHeroPointButton(lane));
    }
    out.heroActive = heroes.isHeroActive();
    if (const HeroLayer* onField = heroes.getHero()) {
        out.heroLane = onField->getRowNum();
    }
    out.heroTimeLeft = heroes.getHeroTimeLeft();
    out.heroFighting = static_cast<int>(heroes.getHeroEngagedEnemies()->count());
    out.landmines = static_cast<int>(battle.getDefences().getLandmines()->count());
    out.surrender = buttonOf(hud.getSurrenderButton());

    // --- the panels ---
    const LoadingPanel& loading = battle.getLoading();
    // The panel counts as up while its layer exists, whether or not it is visible.
    out.panelUp = loading.getLayer() != nullptr;
    if (CustomMenuItemImage* start = loading.getButton()) {
        out.start = buttonOf(start);
    }
    if (const engine::Label* text = loading.getText()) {
        out.panelText = text->getString();
    }
    out.tipShowing = loading.isTipShowing();
    const BattleTutorial& tutorial = battle.getTutorial();
    out.tutorialStep = tutorial.getTutorialStep();
    out.tutorialPromptShown = tutorial.isTutorialPromptShown();
    out.tutorialWaiting = tutorial.isTutorialWaitingForTap();
    const BattleEnd& end = battle.getEnd();
    // The offer layer can exist without being on show, so both conditions must hold before its two
    // buttons are reported.
    if (SaveMeLayer* offer = end.getSaveMeLayer(); offer && end.isSaveMeShown()) {
        out.lifeSaverOffer = true;
        out.useLifeSaver = buttonOf(offer->getUseLifeButton());
        out.closeOffer = buttonOf(offer->getCloseButton());
    }
    out.quitPopup = end.getQuitPopUp() != nullptr;
    return out;
}
