/*
 * Turns a battle and the player's stored profile into the JSON report. A caller takes a snapshot
 * of the profile before the battle and passes it to profileChanges afterwards. The result word
 * from resultAfter and those changes then go to make, which works out endedBy itself. Nothing is
 * kept between calls, so the caller holds the earlier snapshot.
 */
#include "hosts/driver/BattleReport.h"

#include "engine/scene/Scene.h"
#include "engine/services/ModifiedUtf8.h"
#include "game/battle/BattleSnapshot.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/MapLayer.h"
#include "game/shell/GameSession.h"

using Type = engine::KeyValueStore::ValueType;
using Value = engine::KeyValueStore::Value;

namespace {

// Keeps the stored type in the JSON, so a bool stays true or false and doesn't become a number.
engine::JsonValue toJson(const Value& value) {
    switch (engine::KeyValueStore::typeOfValue(value)) {
    case Type::Integer:
        return engine::JsonValue(std::get<int>(value));
    case Type::Bool:
        return engine::JsonValue(std::get<bool>(value));
    case Type::Double:
        return engine::JsonValue(std::get<double>(value));
    case Type::String:
        return engine::JsonValue(engine::toValidUtf8(std::get<std::string>(value)));
    }
    return engine::JsonValue();
}

// Looks at the scene's direct children only, so a layer nested deeper isn't found. A subclass of
// Layer counts as a match.
template <class Layer> bool sceneHolds(const engine::Scene* scene) {
    if (!scene) {
        return false;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<Layer*>(child)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string BattleReport::resultAfter(const engine::Scene* running, const GameSession& session) {
    if (sceneHolds<GameWinLoseLayer>(running)) {
        // Any isGameOver value other than 1 reads as a loss here.
        return session.isGameOver == 1 ? "win" : "loss";
    }
    if (sceneHolds<MapLayer>(running)) {
        return "quit";
    }
    return "running";
}

std::string BattleReport::endedBy(const BattleSnapshot* battle, const std::string& result) {
    // The result is tested before the outcome is read, so a battle that was quit gives "" whatever
    // its outcome says.
    if (!battle || (result != "win" && result != "loss")) {
        return "";
    }
    switch (battle->outcome) {
    case BattleOutcome::WonByTime:
        return "time";
    case BattleOutcome::WonByKills:
        return "kills";
    case BattleOutcome::LostByArcher:
        return "archer";
    case BattleOutcome::LostByWall:
        return "wall";
    default:
        return "";
    }
}

BattleReport::Profile BattleReport::snapshot(engine::KeyValueStore& profile) {
    Profile values;
    for (auto& entry : profile.entries()) {
        values.emplace(entry.key, entry.value);
    }
    return values;
}

engine::JsonValue BattleReport::profileChanges(const Profile& before, engine::KeyValueStore& now) {
    engine::JsonValue changes = engine::JsonValue::makeObject();
    for (auto& entry : now.entries()) {
        auto was = before.find(entry.key);
        // The comparison covers the type as well as the value: an int 1 that became a double 1.0
        // is a change. Only keys present now are walked, so a removed key isn't listed.
        if (was == before.end() || was->second != entry.value) {
            changes.set(engine::toValidUtf8(entry.key), toJson(entry.value));
        }
    }
    return changes;
}

engine::JsonValue BattleReport::make(int level, const BattleSnapshot* battle, const std::string& result,
                                     const engine::JsonValue& profileChanges) {
    // Supplies the figures when there is no battle. It has to outlive view, which refers to it.
    const BattleSnapshot none;
    const BattleSnapshot& view = battle ? *battle : none;
    engine::JsonValue out = engine::JsonValue::makeObject();
    out.set("level", level);
    out.set("result", result);
    out.set("endedBy", endedBy(battle, result));
    out.set("elapsedSeconds", view.elapsedSeconds);
    out.set("gameTime", view.gameTime);
    out.set("spawnEntries", view.spawnTable().names.size());
    out.set("spawned", view.spawned);
    out.set("killed", view.killed);
    out.set("battleGold", view.battleGold);
    out.set("battleGems", view.battleGems);
    out.set("wallHealth", view.wallHealth);
    out.set("archerHealth", view.archerHealth);
    out.set("profileChanges", profileChanges);
    return out;
}
