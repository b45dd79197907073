/*
 * Heals the archer from a footer icon and runs the land mines from laying to blast. A mine moves
 * through three states: laid in landmines, then armed in armedLandmines while its fuse burns, then
 * gone from both lists and from the screen. layMines must succeed before updateLandMines finds
 * anything to do, since it is what creates the zone and the mines. Mine positions are relative to
 * the zone, so the trigger test and the blast both add the zone's position to compare them with
 * units in the battle layer's space.
 */
#include "game/battle/BattleDefences.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/DefenceIconMenuItemImage.h"
#include "game/battle/EnemyDeaths.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/HitEffects.h"
#include "game/battle/ItemStats.h"
#include "game/battle/TavrokLayer.h"
#include "game/screens/ItemCatalogue.h"
#include "game/shell/ErrorMessageLayer.h"
#include "game/shell/GameSession.h"
#include "game/shell/ProfileKeys.h"

#include <string>
#include <vector>

using engine::Color3B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

BattleDefences::BattleDefences(BattleContext& context)
    : battle(context), layer(context.layer), session(context.session), state(context.state),
      landmines(engine::Array::create()), armedLandmines(engine::Array::create()),
      landmineTriggeredEnemies(engine::Array::create()) {}

// Defined here, where engine::Array is a complete type; the header only forward declares it, and
// the RefPtr members need the full type to release their arrays.
BattleDefences::~BattleDefences() = default;

// landmineStock keeps the count read before the spend, so with 4 mines owned it stays 4 while the
// profile drops to 3. The unlock counter has to be at least 3; without a profile nothing is laid.
bool BattleDefences::layMines() {
    const std::string mineStockKey = ProfileKeys::itemKey("defence_count", ItemStats::LAND_MINE);
    landmineStock = state.profile ? state.profile->getIntegerForKey(mineStockKey) : 0;
    if (!state.profile || state.profile->getIntegerForKey("NO_OF_DEFENCE_UNLOCKED") <= 2 || landmineStock <= 0) {
        return false;
    }
    addLandMine();
    // One unit of mine stock is used per battle, whether or not the mines go off.
    state.profile->addToIntegerForKey(mineStockKey, -1);
    return true;
}

// Full health is tested before the stock, so a tap at full health shows the message even with no
// potions left, and no potion is spent. Without a profile the potion heals as level 1.
void BattleDefences::defenceIconClicked(DefenceIconMenuItemImage* icon) {
    engine::log("click on defence icon");
    if (!icon || icon->getType() != ItemStats::HEALTH_POTION || !state.archer || state.battleEnded) {
        return;
    }
    if (state.archer->getHealth() == state.archer->getMaxHealth()) {
        const float h = BattleLayout::visibleSize().height;
        if (ErrorMessageLayer* errorMessages = layer.getErrorMessages()) {
            errorMessages->makeErrorMessageLabel("Morvek is already at full health", 0.6f * h, BattleLayout::kFont,
                                                 0.07f * h, Color3B(255, 0, 0));
        }
        return;
    }
    if (icon->getNumberOfRemainingCount() <= 0) {
        return;
    }
    icon->decrementCount(1);
    session.audio.playEffect("Tavrok_Health_Drink.mp3");
    const int level =
        state.profile
            ? state.profile->getIntegerForKey(ProfileKeys::itemKey("defence_upgrade_level", ItemStats::HEALTH_POTION))
            : 1;
    state.archer->increaseHealth(ItemStats::potionHeal(level));
}

// The zone is fully transparent and serves as the mines' parent. It starts at 17% of the visible
// width and is as wide again: at a width of 800 it covers 136 to 272, and the mines stand in its
// middle at 204.
void BattleDefences::addLandMine() {
    const Size visible = BattleLayout::visibleSize();
    const int zoneWidth = static_cast<int>(visible.width * 17 / 100);
    const float rowHeight = static_cast<float>(EnemyLayer::rowHeight());
    landmineZone = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), static_cast<float>(zoneWidth),
                                              0.7f * visible.height);
    landmineZone->setPosition(visible.width * 17 / 100, 0.11f * visible.height);
    layer.addChild(landmineZone);

    const int level =
        state.profile ? state.profile->getIntegerForKey(ProfileKeys::itemKey("defence_upgrade_level", ItemStats::LAND_MINE))
              : 1;
    const std::string picture =
        BattleLayout::itemIcon(ItemCatalogue::DEFENCES, ItemStats::LAND_MINE, level);
    for (int lane = 0; lane < 5; ++lane) {
        engine::Sprite* mine = engine::Sprite::create(picture);
        // The lift uses the picture's unscaled height, although the mine is drawn at a quarter of
        // its size: a picture 100 high puts lane 0's mine at 65 and each further lane one row
        // height higher.
        mine->setPosition(static_cast<float>(zoneWidth / 2),
                          rowHeight * lane + 0.65f * mine->getContentSize().height);
        mine->setScale(0.25f);
        landmineZone->addChild(mine);
        landmines->addObject(mine);
    }
}

void BattleDefences::updateLandMines() {
    if (!landmineZone || !state.battlefield || landmines->empty()) {
        return;
    }
    const Vec2 zoneAt = landmineZone->getPosition();
    for (engine::Ref* object : state.enemies->snapshot()) {
        auto* unit = static_cast<EnemyLayer*>(object);
        // Each unit sets off at most one mine in a battle.
        if (landmineTriggeredEnemies->containsObject(unit)) {
            continue;
        }
        const Rect box = layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer);
        // The snapshot is taken anew for each unit, so a mine armed by one unit is no longer there
        // for the next, even within the same frame. It also lets the loop remove a mine from the
        // list it came from.
        for (engine::Ref* mineObject : landmines->snapshot()) {
            auto* mine = static_cast<engine::Sprite*>(mineObject);
            // The content size ignores the scale, so it is applied by hand: a picture 100 wide at
            // scale 0.25 gives a box 25 wide.
            const Size size(mine->getContentSize().width * mine->getScaleX(),
                            mine->getContentSize().height * mine->getScaleY());
            const Vec2 centre = zoneAt + mine->getPosition();
            const Rect mineBox(centre.x - 0.5f * size.width, centre.y - 0.5f * size.height, size.width,
                               size.height);
            if (!box.intersectsRect(mineBox)) {
                continue;
            }
            engine::RefPtr<engine::Sprite> keep(mine);
            landmines->removeObject(mine);
            activateLandmine(mine);
            landmineTriggeredEnemies->addObject(unit);
            engine::log("land mine activeted");
            break;
        }
    }
}

// The fuse is an action on the mine itself, which stays a child of the zone until it ends; taking
// the mine off the zone earlier with cleanup would stop the blast.
void BattleDefences::activateLandmine(engine::Node* mine) {
    armedLandmines->addObject(mine);
    mine->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFuncN::create(&layer, [this](engine::Node* fused) { blastLandMine(fused); })}));
}

void BattleDefences::blastLandMine(engine::Node* mine) {
    if (!mine || !landmineZone) {
        return;
    }
    // Leaving the armed list and the parent can drop the last references to the mine, so this one
    // holds it until the function returns.
    engine::RefPtr<engine::Node> keep(mine);
    const Vec2 at = landmineZone->getPosition() + mine->getPosition();
    battle.effects->flash(at);
    session.audio.playEffect("Cannon.mp3");
    armedLandmines->removeObject(mine);
    mine->removeFromParentAndCleanup(true);

    // The blast reaches upwards from the mine.
    const Size visible = BattleLayout::visibleSize();
    // At a visible size of 800 by 480 the blast is 120 wide and 72 high: 60 to each side of the
    // mine's centre, and from that centre up. Units wholly below the centre are not hit.
    const int blastWidth = static_cast<int>(visible.width * 15 / 100);
    const int blastHeight = static_cast<int>(visible.height * 15 / 100);
    const Rect blast(at.x - static_cast<float>(blastWidth / 2), at.y, static_cast<float>(blastWidth),
                     static_cast<float>(blastHeight));
    const int level =
        state.profile ? state.profile->getIntegerForKey(ProfileKeys::itemKey("defence_upgrade_level", ItemStats::LAND_MINE))
              : 1;
    const int damage = ItemStats::mineDamage(level);
    // Damage is dealt to every unit first and the kills follow, so no death changes the battle
    // while hits are still being counted. The references keep the units valid until their turn,
    // and the list check skips one that an earlier kill has already removed.
    std::vector<engine::RefPtr<EnemyLayer>> killed;
    for (engine::Ref* object : state.enemies->snapshot()) {
        auto* unit = static_cast<EnemyLayer*>(object);
        if (state.battlefield && layer.getBoundingBoxToNodeSpace(state.battlefield, unit, &layer).intersectsRect(blast) &&
            unit->decreaseEnemyHealth(damage) == 0) {
            killed.emplace_back(unit);
        }
    }
    for (const engine::RefPtr<EnemyLayer>& unit : killed) {
        if (state.enemies->containsObject(unit.get())) {
            battle.deaths->killEnemy(unit.get());
        }
    }
    engine::log("landmine blast");
}
