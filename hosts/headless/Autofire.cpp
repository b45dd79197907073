#include "hosts/headless/Autofire.h"

#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/TavrokLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleSession.h"

#include <string>

namespace {

// The aiming window of the archer, degrees from pointing right.
constexpr float kLowestAim = -65;
constexpr float kHighestAim = 50;

} // namespace

void Autofire::addTo(BattleSession& session) {
    session.addFrameHook([](BattleSession& s) {
        GamePlayLayer* battle = s.battle();
        if (!battle || !battle->hasStarted() || s.hasEnded()) {
            return;
        }
        TavrokLayer* archer = battle->getArcher();
        if (!archer || !HeadlessHost::isShown(archer) || !battle->getCanFire() || archer->isFrozen() ||
            battle->isTipShowing() || s.host().director().getScheduler().isTargetPaused(battle)) {
            return;
        }
        if (std::optional<engine::Vec2> target = autofireTarget(*battle)) {
            s.host().tapAt(*target);
        }
    });
}

std::optional<engine::Vec2> Autofire::autofireTarget(GamePlayLayer& battle) {
    TavrokLayer* archer = battle.getArcher();
    engine::LayerColor* field = battle.getBattlefield();
    if (!archer || !field) {
        return std::nullopt;
    }
    const engine::Size screen = battle.getContentSize();
    const engine::Vec2 from = archer->getPosition();
    std::optional<engine::Vec2> best;
    float bestLeft = 0;
    for (engine::Ref* object : *battle.getEnemies()) {
        auto* unit = static_cast<EnemyLayer*>(object);
        const engine::Rect box = battle.getBoundingBoxToNodeSpace(field, unit, &battle);
        const engine::Vec2 centre(box.getMidX(), box.getMidY());
        if (centre.x <= from.x || centre.x > screen.width || centre.y < 0 || centre.y > screen.height) {
            continue;
        }
        const float angle = GamePlayLayer::findAngleToRotate(from, centre);
        if (angle < kLowestAim || angle > kHighestAim) {
            continue;
        }
        if (!best || box.getMinX() < bestLeft) {
            best = centre;
            bestLeft = box.getMinX();
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return battle.convertToWorldSpace(*best);
}
