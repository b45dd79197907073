/*
 * Turns script lines and an automatic shooter into taps on the battle screen. Both verbs and the
 * autofire hook are callbacks handed to a BattleSession; they keep no state and look the battle up
 * through the session on each call, since there may be none at that moment. A verb finds its
 * button, tests that it can be tapped and then taps its node. The hook first checks that the
 * archer may fire, then has autofireTarget choose a point and taps there.
 */
#include "hosts/headless/CombatVerbs.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "game/battle/ArrowIconMenuItemImage.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/TavrokLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleSession.h"

#include <string>

namespace {

// The aiming window of the archer, degrees from pointing right.
constexpr float kLowestAim = -65;
constexpr float kHighestAim = 50;

// An empty string means the argument is accepted; otherwise the result is the message to show. The
// integer check has to come first, because std::stoi throws on text that is not a number.
std::string checkArrowKind(const std::vector<std::string>& args) {
    const std::string error = Script::checkInts(args);
    if (!error.empty()) {
        return error;
    }
    const int kind = std::stoi(args[0]);
    if (kind < 1 || kind > 4) {
        return "\"" + args[0] + "\" is not an arrow kind with an icon (1 to 4)";
    }
    return "";
}

// A button a player can tap: on screen and enabled.
bool tappable(const engine::MenuItem* item) {
    return item && HeadlessHost::isShown(item) && item->isEnabled();
}

} // namespace

void CombatVerbs::addTo(BattleSession& session) {
    session.addVerb("arrow", {1, 1, &checkArrowKind}, [](BattleSession& s, const Script::Line& line) {
        const int kind = std::stoi(line.args[0]);
        // Without a battle the icon is null, which tappable rejects, so one log line covers both a
        // missing battle and a missing icon.
        ArrowIconMenuItemImage* icon = s.battle() ? s.battle()->arrowIconOfKind(kind) : nullptr;
        if (!tappable(icon)) {
            engine::log("script line %d: no icon of arrow kind %d in the footer", line.lineNumber, kind);
            return;
        }
        s.host().tapNode(icon);
    });
    session.addVerb("lock", {0, 0, nullptr}, [](BattleSession& s, const Script::Line& line) {
        CustomMenuItemImage* button = s.battle() ? s.battle()->getLockButton() : nullptr;
        if (!tappable(button)) {
            engine::log("script line %d: the lock button is not on screen", line.lineNumber);
            return;
        }
        s.host().tapNode(button);
    });
}

void CombatVerbs::addAutofire(BattleSession& session) {
    session.addFrameHook([](BattleSession& s) {
        GamePlayLayer* battle = s.battle();
        if (!battle || !battle->hasStarted() || s.hasEnded()) {
            return;
        }
        TavrokLayer* archer = battle->getArcher();
        // The null test must stay first, as the later conditions call through the pointer. Any one
        // of these conditions skips just this frame; the hook asks again on the next.
        if (!archer || !HeadlessHost::isShown(archer) || !battle->getCanFire() || archer->isFrozen() ||
            battle->isTipShowing() || s.host().director().getScheduler().isTargetPaused(battle)) {
            return;
        }
        if (std::optional<engine::Vec2> target = autofireTarget(*battle)) {
            s.host().tapAt(*target);
        }
    });
}

std::optional<engine::Vec2> CombatVerbs::autofireTarget(GamePlayLayer& battle) {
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
        // A centre level with the archer is skipped, while one exactly on the right edge still
        // counts: with a width of 1136, x = 1136 passes and x = 1137 does not.
        if (centre.x <= from.x || centre.x > screen.width || centre.y < 0 || centre.y > screen.height) {
            continue;
        }
        const float angle = GamePlayLayer::findAngleToRotate(from, centre);
        // Both limits are inclusive, so -65 and 50 degrees can be shot at and 51 cannot.
        if (angle < kLowestAim || angle > kHighestAim) {
            continue;
        }
        // Nearness goes by the left edge, though the tap goes to the centre: a box from 300 to 500
        // beats one from 350 to 390, and the tap lands at x = 400. On equal left edges the earlier
        // unit in the list stays.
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
