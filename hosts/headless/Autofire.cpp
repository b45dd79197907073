/*
 * Plays the archer's shots by itself: a frame hook takes a snapshot of the battle, leaves the
 * frame alone unless a shot is possible, then picks a target and taps it. The choice depends on
 * the snapshot alone, and nothing is remembered between frames.
 */
#include "hosts/headless/Autofire.h"

#include "game/battle/BattleGeometry.h"
#include "game/battle/BattleSnapshot.h"
#include "game/battle/GamePlayLayer.h"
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
        const BattleSnapshot view = battle->snapshot();
        if (!view.fieldReady || !view.canFire || view.archerFrozen || view.tipShowing || view.paused) {
            return;
        }
        if (std::optional<engine::Vec2> target = autofireTarget(view)) {
            // The target is in the layer's coordinates, so it is converted before the host taps.
            s.host().tapAt(battle->convertToWorldSpace(*target));
        }
    });
}

std::optional<engine::Vec2> Autofire::autofireTarget(const BattleSnapshot& view) {
    if (!view.fieldReady) {
        return std::nullopt;
    }
    const engine::Vec2 from = view.archerPosition;
    std::optional<engine::Vec2> best;
    float bestLeft = 0;
    for (const BattleSnapshot::Unit& unit : view.units) {
        const engine::Vec2 centre(unit.box.getMidX(), unit.box.getMidY());
        if (centre.x <= from.x || centre.x > view.size.width || centre.y < 0 || centre.y > view.size.height) {
            continue;
        }
        const float angle = BattleGeometry::angleBetween(from, centre);
        if (angle < kLowestAim || angle > kHighestAim) {
            continue;
        }
        // Nearness goes by the box's left edge, not by the centre that is tapped: edge 300 with
        // centre 360 beats edge 320 with centre 335. On a tie the unit listed first stays.
        if (!best || unit.box.getMinX() < bestLeft) {
            best = centre;
            bestLeft = unit.box.getMinX();
        }
    }
    return best;
}
