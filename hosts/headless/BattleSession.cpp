#include "hosts/headless/BattleSession.h"

#include "battle/TavrokLayer.h"
#include "battle/Wall.h"
#include "battle/_GamePlayLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/ModifiedUtf8.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/shell/ProfileKeys.h"
#include "hosts/headless/BattleEndVerbs.h"
#include "hosts/headless/CombatVerbs.h"
#include "hosts/headless/CommandArgs.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/_GameWinLooseLayer.h"
#include "screens/_MapLayer.h"
#include "shell/Common.h"
#include "shell/CustomMenuItemImage.h"

#include <cmath>

using Type = engine::KeyValueStore::ValueType;
using Value = engine::KeyValueStore::Value;

namespace {

// Extra battle seconds the default time limit allows beyond the level's game time.
constexpr double kTimeLimitMargin = 30;
// Seconds the loading panel may take to show its START button.
constexpr double kStartWait = 10;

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

std::map<std::string, Value> snapshot(engine::KeyValueStore& store) {
    std::map<std::string, Value> values;
    for (auto& entry : store.entries()) {
        values.emplace(entry.key, entry.value);
    }
    return values;
}

void write(engine::KeyValueStore& store, const std::string& key, const Value& value) {
    switch (engine::KeyValueStore::typeOfValue(value)) {
    case Type::Integer:
        store.setIntegerForKey(key, std::get<int>(value));
        break;
    case Type::Bool:
        store.setBoolForKey(key, std::get<bool>(value));
        break;
    case Type::Double:
        store.setDoubleForKey(key, std::get<double>(value));
        break;
    case Type::String:
        store.setStringForKey(key, std::get<std::string>(value));
        break;
    }
}

// The battle layer a scene holds, or null (a refused level gives the map's scene).
_GamePlayLayer* battleLayerOf(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<_GamePlayLayer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

template <class Layer> bool sceneHolds(engine::Scene* scene) {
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

BattleSession::BattleSession(BattleOptions settings) : options(std::move(settings)) {
    addVerb("tap", {2, 2, &Script::checkFractions}, [](BattleSession& session, const Script::Line& line) {
        session.host().tap(Script::fraction(line.args[0]), Script::fraction(line.args[1]));
    });
    addVerb("back", {0, 0, nullptr}, [](BattleSession& session, const Script::Line&) { session.host().pressBack(); });
    CombatVerbs::addTo(*this);
    BattleEndVerbs::addTo(*this);
    if (options.autofire) {
        CombatVerbs::addAutofire(*this);
    }
}

BattleSession::~BattleSession() {
    // The layer and scene go before the host that owns the director they belong to.
    battleLayer.reset();
    battleScene.reset();
    hostPtr.reset();
}

// --- script ---

void BattleSession::addVerb(const std::string& name, Script::Verb accepts, VerbRun run) {
    verbs[name] = VerbEntry{std::move(accepts), std::move(run)};
}

Script::VerbTable BattleSession::verbTable() const {
    Script::VerbTable table;
    for (const auto& [name, entry] : verbs) {
        table[name] = entry.accepts;
    }
    return table;
}

bool BattleSession::loadScript(const std::string& path, std::string& error) {
    return Script::load(path, verbTable(), script, error);
}

bool BattleSession::setScript(const std::string& text, std::string& error) {
    return Script::parse(text, verbTable(), script, error);
}

void BattleSession::addFrameHook(FrameHook hook) { frameHooks.push_back(std::move(hook)); }

// --- running ---

BattleSession::StartResult BattleSession::start(std::string& error) {
    const StartResult opened = open(error);
    if (opened == StartResult::Started) {
        pressStart();
    }
    return opened;
}

BattleSession::StartResult BattleSession::open(std::string& error) {
    std::vector<std::pair<std::string, Value>> settings;
    for (const std::string& setting : options.profileSets) {
        std::string key;
        Value value;
        if (!parseSetting(setting, key, value, error)) {
            return StartResult::BadSetting;
        }
        settings.emplace_back(key, value);
    }

    HeadlessOptions hostOptions;
    hostOptions.frameWidth = options.frameWidth;
    hostOptions.frameHeight = options.frameHeight;
    hostOptions.profilePath = options.profilePath;
    hostOptions.extraAssetDirs = options.extraAssetDirs;
    hostOptions.clockSeconds = options.clockSeconds;
    hostPtr = std::make_unique<HeadlessHost>(hostOptions);
    HeadlessHost& h = *hostPtr;
    h.launchGame();
    h.stepFrame();
    for (const auto& [key, value] : settings) {
        write(h.profile(), key, value);
    }
    profileBefore = snapshot(h.profile());

    Common::currentLevel = options.level;
    Common::isTutorial = options.level == 0;
    engine::Scene* scene = _GamePlayLayer::createScene();
    _GamePlayLayer* layer = battleLayerOf(scene);
    if (!layer) {
        error = "levels.txt has no line for level " + std::to_string(options.level) + "; the battle does not start";
        return StartResult::LevelRefused;
    }
    battleScene = scene;
    battleLayer = layer;
    engine::Director& director = h.director();
    director.replaceScene(scene);

    // START rises into place a little after the panel appears; a player taps it once it is there.
    auto startReady = [&] {
        CustomMenuItemImage* button = layer->getLoadingButton();
        return director.getRunningScene() == scene && button && button->numberOfRunningActions() == 0 &&
               HeadlessHost::isShown(button);
    };
    if (!h.runUntil(startReady, kStartWait)) {
        error = "the loading panel's START button never became tappable";
        return StartResult::NoStart;
    }
    battleShown = true;
    return StartResult::Started;
}

void BattleSession::pressStart() {
    if (!hostPtr || !battleLayer || !battleLayer->getLoadingButton()) {
        return;
    }
    hostPtr->tapNode(battleLayer->getLoadingButton());
    startFrame = hostPtr->director().getTotalFrames();
}

void BattleSession::run() {
    while (stepBattleFrame()) {
    }
}

bool BattleSession::stepBattleFrame() {
    if (!hostPtr || !battleScene || hasEnded() || battleSeconds() >= timeLimit()) {
        return false;
    }
    engine::Director& director = hostPtr->director();
    if (director.hasEnded() || !director.isAnimating()) {
        return false;
    }
    script.runDue(battleSeconds(), [this](const Script::Line& line) {
        auto verb = verbs.find(line.verb);
        if (verb != verbs.end() && verb->second.run) {
            verb->second.run(*this, line);
        }
    });
    for (FrameHook& hook : frameHooks) {
        hook(*this);
    }
    hostPtr->stepFrame();
    return true;
}

bool BattleSession::hasEnded() const {
    return battleShown && hostPtr->director().getRunningScene() != battleScene.get();
}

double BattleSession::battleSeconds() const {
    if (!hostPtr || startFrame == 0) {
        return 0;
    }
    return static_cast<double>(hostPtr->director().getTotalFrames() - startFrame) * engine::Director::kFrameStep;
}

double BattleSession::timeLimit() const {
    if (options.maxSeconds) {
        return *options.maxSeconds;
    }
    return (battleLayer ? battleLayer->getGameTime() : 0) + kTimeLimitMargin;
}

// --- the report ---

std::string BattleSession::result() const {
    if (!hasEnded()) {
        return "running";
    }
    engine::Scene* now = hostPtr->director().getRunningScene();
    if (sceneHolds<_GameWinLooseLayer>(now)) {
        return Common::isGameOver == 1 ? "win" : "loss";
    }
    if (sceneHolds<_MapLayer>(now)) {
        return "quit";
    }
    return "running";
}

std::string BattleSession::endedBy() const {
    const std::string outcomeOf = result();
    if (!battleLayer || (outcomeOf != "win" && outcomeOf != "loss")) {
        return "";
    }
    switch (battleLayer->getOutcome()) {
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

engine::JsonValue BattleSession::profileChanges() const {
    engine::JsonValue changes = engine::JsonValue::makeObject();
    if (!hostPtr) {
        return changes;
    }
    for (auto& entry : hostPtr->profile().entries()) {
        auto before = profileBefore.find(entry.key);
        if (before == profileBefore.end() || before->second != entry.value) {
            changes.set(engine::toValidUtf8(entry.key), toJson(entry.value));
        }
    }
    return changes;
}

engine::JsonValue BattleSession::report() const {
    const _GamePlayLayer* layer = battleLayer.get();
    engine::JsonValue out = engine::JsonValue::makeObject();
    out.set("level", options.level);
    out.set("result", result());
    out.set("endedBy", endedBy());
    out.set("elapsedSeconds", layer ? layer->getElapsedSeconds() : 0);
    out.set("gameTime", layer ? layer->getGameTime() : 0);
    out.set("spawnEntries", layer ? layer->getSpawnNames().size() : 0);
    out.set("spawned", layer ? layer->getSpawnedCount() : 0);
    out.set("killed", layer ? layer->getKilledCount() : 0);
    out.set("battleGold", layer ? layer->getBattleGold() : 0);
    out.set("battleGems", layer ? layer->getBattleGems() : 0);
    out.set("wallHealth", layer && layer->getWall() ? layer->getWall()->getHealth() : 0);
    out.set("archerHealth", layer && layer->getArcher() ? layer->getArcher()->getHealth() : 0);
    out.set("profileChanges", profileChanges());
    return out;
}

bool BattleSession::parseSetting(const std::string& setting, std::string& key, Value& value, std::string& error) {
    const size_t equals = setting.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--set takes KEY=VALUE, not \"" + setting + "\"";
        return false;
    }
    key = setting.substr(0, equals);
    const std::string text = setting.substr(equals + 1);
    const std::optional<Type> type = ProfileKeys::typeOf(key);
    if (!type) {
        error = "--set: " + key + " is not a key of the profile";
        return false;
    }
    switch (*type) {
    case Type::Integer:
        if (auto number = parseInt(text)) {
            value = *number;
            return true;
        }
        break;
    case Type::Bool:
        if (text == "true" || text == "1" || text == "false" || text == "0") {
            value = text == "true" || text == "1";
            return true;
        }
        break;
    case Type::Double:
        if (auto number = parseDouble(text)) {
            value = *number;
            return true;
        }
        break;
    case Type::String:
        if (engine::toValidUtf8(text) == text) {
            value = text;
            return true;
        }
        break;
    }
    error = "--set: \"" + text + "\" is not a value of the " + ProfileKeys::typeName(*type) + " key " + key;
    return false;
}
