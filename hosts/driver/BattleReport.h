#pragma once

#include "engine/base/Json.h"
#include "engine/services/KeyValueStore.h"

#include <map>
#include <string>

namespace engine {
class Scene;
} // namespace engine

struct BattleSnapshot;
struct GameSession;

// The report of one battle as `morvek battle` prints it: the level, the result and how the battle
// ended, its time, spawns, kills, loot, the wall's and the archer's health, and every profile key
// whose value differs from its value when the battle was built. Hosts that play battles (the
// headless session, the desktop's recorder) report them the same way.
class BattleReport {
public:
    using Profile = std::map<std::string, engine::KeyValueStore::Value>;

    BattleReport() = delete;

    // "win" or "loss" (as the session's isGameOver says) once the results screen runs, "quit"
    // for the map, else "running".
    static std::string resultAfter(const engine::Scene* running, const GameSession& session);
    // "time" or "kills" for a win, "archer" or "wall" for a loss, "" otherwise. `battle` is the
    // battle as it stands (null for none).
    static std::string endedBy(const BattleSnapshot* battle, const std::string& result);
    // Every key whose typed value differs from `before` (or is new), with its value now.
    static engine::JsonValue profileChanges(const Profile& before, engine::KeyValueStore& now);
    static Profile snapshot(engine::KeyValueStore& profile);
    // The whole report as one object, keys in a fixed order; the battle's figures are 0 without one.
    static engine::JsonValue make(int level, const BattleSnapshot* battle, const std::string& result,
                                  const engine::JsonValue& profileChanges);
};
