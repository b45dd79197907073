/*
 * Turns the current level's line of the script into parallel spawn lists in the battle state, and
 * later turns entries of those lists into units walking along their lanes. An entry's index ties
 * its name, second, row and key carrier mark together. The level has to be read first; after that
 * the battle's one-second timer asks for each second in turn, and the matching entries become
 * units that report to the enemies' attacks on arrival.
 */
#include "game/battle/EnemySpawner.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/LayerColor.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/BattleState.h"
#include "game/battle/EnemyAttacks.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/LevelLine.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/GameSession.h"
#include "game/shell/TextHelpers.h"

#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;

// Only references are taken here. The context's links to the other parts are still unset at this
// point, so battle.attacks is looked up when a unit arrives.
EnemySpawner::EnemySpawner(BattleContext& context)
    : layer(context.layer), session(context.session), state(context.state), battle(context) {}

void EnemySpawner::spawnAt(int second) {
    // The whole list is searched, so entries may stand in any order and several may share a
    // second. The match is exact: a second that was never asked for is not made up later.
    for (size_t i = 0; i < state.spawnSeconds.size(); ++i) {
        if (state.spawnSeconds[i] == second) {
            createEnemy(static_cast<int>(i));
        }
    }
}

bool EnemySpawner::readLevel() {
    state.keyCarrierIndex = 0;
    const std::vector<std::string> lines = TextHelpers::readAssetLines("levels.txt");
    const int level = session.currentLevel;
    // A day the script does not describe cannot be played: no spawn table, no end but defeat.
    if (level < 0 || static_cast<size_t>(level) >= lines.size()) {
        engine::log("levels.txt has no line for level %d (it has %zu lines); the battle does not start", level,
                    lines.size());
        // The false travels up through the layer's init, and GamePlayLayer::createScene then opens
        // the campaign map instead.
        return false;
    }
    state.level = level;
    GameAnalytics::logEvent("DAYS", engine::String::createWithFormat("DAY%d", level), "LEVELS_ANALYTICS");
    engine::log("Current Level::%d", level);

    // The lists are moved out of `line`, so it must not be read for them afterwards.
    LevelLine line = LevelLine::parse(lines[static_cast<size_t>(level)], level);
    state.spawnNames = std::move(line.spawnNames);
    state.spawnSeconds = std::move(line.spawnSeconds);
    state.spawnRows = std::move(line.spawnRows);
    state.keyCarrierIndex = line.keyCarrierIndex;
    state.gameTime = line.gameTime;
    state.scoreValue = line.scoreValue;
    state.reviveStunSeconds = line.reviveStunSeconds;
    return true;
}

void EnemySpawner::createEnemy(int index) {
    // The battlefield is made only after the start button has been pressed; until then an entry
    // yields no unit.
    if (index < 0 || static_cast<size_t>(index) >= state.spawnNames.size() || !state.battlefield) {
        return;
    }
    const std::string& name = state.spawnNames[static_cast<size_t>(index)];
    const int row = state.spawnRows[static_cast<size_t>(index)];
    const Size visible = BattleLayout::visibleSize();
    // In battlefield space: a tenth of the visible width beyond the right edge, and a small margin
    // plus whole lanes up. With a visible height of 1000, row 3 gives 20 + 3 * 140 = 440.
    const Vec2 spawn(state.battlefield->getContentSize().width + 0.1f * visible.width,
                     static_cast<float>(0.02 * visible.height + row * (0.7 * visible.height / 5)));
    engine::log("Create Enemy::%f", static_cast<double>(spawn.y));

    const EnemyKind* kind = EnemyKinds::findByScriptName(name);
    EnemyLayer* unit = kind ? EnemyLayer::createOfKind(kind->number, spawn, row) : nullptr;
    if (!unit) {
        engine::log("No enemy kind \"%s\" (entry %d): nothing spawns", TextHelpers::printableText(name).c_str(), index);
        return;
    }
    // Lower lanes are drawn in front.
    state.battlefield->addChild(unit, 5 - row);
    // The band's bottom is a height in the layer while the unit hangs in the battlefield, so the
    // limit is passed in world space.
    unit->keepHealthBarBelow(layer.convertToWorldSpace(Vec2(0, BattleLayout::hudBandBottom())).y);
    state.enemies->addObject(unit);
    // Counted before the number is given, so the first unit gets 1; entries that spawned nothing
    // use up no number.
    ++state.spawnedCount;
    unit->setSerial(state.spawnedCount);

    // Ranged kinds stop at their share of the field; the others walk up to the wall.
    const float stopX = kind->stopPerField != 0 ? kind->stopPerField * state.battlefield->getContentSize().width
                                                : 0.5f * unit->boundingBox().size.width;
    // The height is kept, so the walk is level. A share of 0.5 on a field 800 wide stops at x =
    // 400; a share of 0 stops a unit 60 wide at x = 30. The callback captures this spawner, which
    // the layer owns, so keeping the layer alive during the walk keeps the spawner too.
    unit->moveEnemyTowardsDestination(Vec2(stopX, unit->getPositionY()), &layer,
                                      [this](EnemyLayer* arrived) { battle.attacks->enemyReachedDestination(arrived); });
    if (index == state.keyCarrierIndex) {
        unit->setKeyCarrier(true);
    }
}
