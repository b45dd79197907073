/*
 * Drives one battle from launch to report. Opening checks the settings, creates the host, launches
 * the game, prepares the profile and then builds the battle scene, either for the chosen level or
 * from a recording. After that each frame passes through one step function, which gives input
 * first and advances the host second, until a stop condition holds. Battle time is derived from
 * the director's frame count since START, so it does not depend on real time. The battle layer is
 * kept after its scene is replaced, because the report still reads it.
 */
#include "hosts/headless/BattleSession.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/ModifiedUtf8.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/battle/GamePlayLayer.h"
#include "game/shell/GameSession.h"
#include "game/shell/ProfileKeys.h"
#include "game/shell/TextHelpers.h"
#include "hosts/driver/BattleRecorder.h"
#include "hosts/driver/BattleReplay.h"
#include "hosts/driver/BattleReport.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/Autofire.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/BattleStateHash.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

using Type = engine::KeyValueStore::ValueType;
using Value = engine::KeyValueStore::Value;

namespace {

// Extra battle seconds the default time limit allows beyond the level's game time.
constexpr double kTimeLimitMargin = 30;
// Seconds the loading panel may take to show its START button.
constexpr double kStartWait = 10;

// Maps host inputs to the recording's own kinds by name, so the two enums need not share numeric
// values. A new host input needs its case here, or it would be recorded as Back.
BattleRecording::Input::Kind recordedKind(HeadlessHost::Input input) {
    using Kind = BattleRecording::Input::Kind;
    switch (input) {
    case HeadlessHost::Input::Began: return Kind::Began;
    case HeadlessHost::Input::Moved: return Kind::Moved;
    case HeadlessHost::Input::Ended: return Kind::Ended;
    case HeadlessHost::Input::Cancelled: return Kind::Cancelled;
    case HeadlessHost::Input::Back: return Kind::Back;
    }
    return Kind::Back;
}

} // namespace

BattleSession::BattleSession(BattleOptions settings) : options(std::move(settings)) {
    if (options.autofire) {
        Autofire::addTo(*this);
    }
    // The recording's values overwrite the given options here, before open() copies them to the
    // host. The recording is reached through a pointer and must outlive the session.
    if (options.replay) {
        options.level = options.replay->level;
        options.frameWidth = options.replay->frameWidth;
        options.frameHeight = options.replay->frameHeight;
        options.clockSeconds = options.replay->clockSeconds;
        // Cleared so that open() has no settings to write over the restored profile.
        options.profileSets.clear();
        replayer = std::make_unique<BattleReplay>(*options.replay);
        if (!replayer->levelFolder().empty()) {
            // Put at the front because the extra folders are searched in order, so the recording's
            // level folder wins over folders given in the options.
            options.extraAssetDirs.insert(options.extraAssetDirs.begin(), replayer->levelFolder());
        }
    }
    if (options.autopilot) {
        pilot = std::make_unique<Autopilot>(options.autopilotSeed, PlayerModel::of(options.autopilotSkill));
        // The autopilot is an ordinary frame hook, so it acts after the script's lines and after
        // hooks added earlier, such as autofire's. It waits for a battle layer and stops once the
        // battle has ended.
        addFrameHook([](BattleSession& s) {
            if (s.battle() && !s.hasEnded()) {
                s.pilot->beforeFrame(s.host(), *s.battle());
            }
        });
    }
    if (options.record) {
        recorder = std::make_unique<BattleRecorder>();
    }
}

// The recorder is not reset here and so outlives the host, whose input observer may still refer to
// it.
BattleSession::~BattleSession() {
    // The layer and scene go before the host that owns the director they belong to.
    scriptRunner.reset();
    battleLayer.reset();
    battleScene.reset();
    replayer.reset();
    hostPtr.reset();
}

// --- script ---

bool BattleSession::loadScript(const std::string& path, std::string& error) {
    // Checks verbs and arguments against the shared verb table, so a bad line is reported before
    // the game is launched. The parsed script is moved into the runner by open(), so load it
    // before that.
    return Script::load(path, ScriptRunner::verbTable(), script, error);
}

bool BattleSession::setScript(const std::string& text, std::string& error) {
    return Script::parse(text, ScriptRunner::verbTable(), script, error);
}

void BattleSession::addFrameHook(FrameHook hook) { frameHooks.push_back(std::move(hook)); }

std::string BattleSession::scriptFailure() const {
    return scriptRunner ? scriptRunner->failure() : "";
}

// --- running ---

BattleSession::StartResult BattleSession::start(std::string& error) {
    // For a replay the second step does nothing, since the START tap comes from the recording.
    const StartResult opened = open(error);
    if (opened == StartResult::Started) {
        pressStart();
    }
    return opened;
}

BattleSession::StartResult BattleSession::open(std::string& error) {
    // All settings are parsed before the host exists, so one bad entry means that nothing is
    // launched or written, not even the good entries before it.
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
    hostOptions.drawFrames = options.drawFrames;
    hostOptions.bridgeLogPath = options.bridgeLogPath;
    hostPtr = std::make_unique<HeadlessHost>(hostOptions);
    HeadlessHost& h = *hostPtr;
    if (replayer) {
        // Done before the launch so the game reads the recording's level script from the start.
        replayer->mapLevelScript(h.fileUtils());
    }
    // Checked before launching, so a profile in use by another process is left alone.
    if (h.profile().isHeldElsewhere()) {
        error = h.profile().lastError() + "; the battle was not started";
        return StartResult::ProfileInUse;
    }
    scriptRunner = std::make_unique<ScriptRunner>(h, std::move(script), options.scriptOptions);
    h.launchGame();
    h.stepFrame();
    if (replayer) {
        // The profile and the clock exactly as they were when the recorded battle was built.
        replayer->restore(h.profile(), h.javaSide());
    }
    // Written after the launch and its first frame, so these values replace what the launch itself
    // put in the profile.
    for (const auto& [key, value] : settings) {
        h.profile().setValueForKey(key, value);
    }
    // Taken after the settings are written, so the report lists what the battle changed and not
    // what was set up for it.
    profileBefore = BattleReport::snapshot(h.profile());
    engine::Director& director = h.director();
    const bool tutorial = options.replay ? options.replay->tutorial : options.level == 0;
    if (recorder) {
        const std::vector<std::string> lines = TextHelpers::readAssetLines("levels.txt");
        // Begins with the profile already prepared and the current frame count, before the scene
        // is built, so a replay can start from the same state.
        recorder->begin(h.profile(), options.level, tutorial, director.getOpenGLView().getFrameSize(),
                        h.javaSide().getClock(), director.getTotalFrames());
        // The negative test must come before the cast, which would turn -1 into a huge index.
        // Level 3 uses the element at index 3; a level past the end records no line.
        if (options.level >= 0 && static_cast<size_t>(options.level) < lines.size()) {
            recorder->setLevelLine(lines[static_cast<size_t>(options.level)]);
        }
    }

    GameSession& session = h.session();
    if (replayer) {
        GamePlayLayer* layer = replayer->build(director, session, error);
        if (!layer) {
            return StartResult::LevelRefused;
        }
        battleScene = replayer->scene();
        battleLayer = layer;
        if (recorder) {
            // Each input is stamped with the director's frame count at the moment it is given,
            // which is what ties it to a frame on replay.
            h.setInputObserver([this](HeadlessHost::Input input, int id, const engine::Vec2& world) {
                recorder->input(recordedKind(input), id, world, hostPtr->director().getTotalFrames());
            });
        }
        // The recording says when START was pressed; the battle counts as shown once it runs.
        return StartResult::Started;
    }
    session.currentLevel = options.level;
    session.isTutorial = tutorial;
    engine::Scene* scene = GamePlayLayer::createScene(session);
    GamePlayLayer* layer = GamePlayLayer::inScene(scene);
    if (!layer) {
        error = "levels.txt has no line for level " + std::to_string(options.level) + "; the battle does not start";
        return StartResult::LevelRefused;
    }
    battleScene = scene;
    battleLayer = layer;
    director.replaceScene(scene);
    if (recorder) {
        h.setInputObserver([this](HeadlessHost::Input input, int id, const engine::Vec2& world) {
            recorder->input(recordedKind(input), id, world, hostPtr->director().getTotalFrames());
        });
    }

    // START rises into place a little after the panel appears; a player taps it once it is there.
    auto startReady = [&] {
        // Takes a fresh snapshot at every check, because the button appears and moves while the
        // panel rises. It must be present, at rest and shown, with the battle scene already
        // running.
        const BattleSnapshot::Button start = layer->snapshot().start;
        return director.getRunningScene() == scene && start.node && !start.moving && start.shown;
    };
    if (!h.runUntil(startReady, kStartWait)) {
        error = "the loading panel's START button never became tappable";
        return StartResult::NoStart;
    }
    // Safe to set here because the condition above saw the battle scene running; hasEnded() relies
    // on that.
    battleShown = true;
    return StartResult::Started;
}

void BattleSession::pressStart() {
    // Without a layer an empty button stands in, so calling this before open() simply returns.
    const BattleSnapshot::Button start = battleLayer ? battleLayer->snapshot().start : BattleSnapshot::Button();
    if (!hostPtr || !start.node || options.replay) {
        return;
    }
    hostPtr->tapNode(start.node);
    // This frame is the zero point of battle time for the script, the time limit and the deadlines
    // of waiting taps.
    startFrame = hostPtr->director().getTotalFrames();
}

void BattleSession::run() {
    while (stepBattleFrame()) {
    }
    // A failed script is not finished, so its own failure stays the one reported.
    if (scriptRunner && !scriptRunner->failed()) {
        scriptRunner->finish(hasEnded() ? "the battle ended" : "the run's time was up");
    }
    if (recorder && recorder->isRecording() && hostPtr) {
        // The observer is detached before the recording is closed, so inputs given to the host
        // afterwards do not reach it. The final report is stored along with the last frame number.
        hostPtr->setInputObserver(nullptr);
        recorder->end(hostPtr->director().getTotalFrames(), report());
    }
}

const BattleRecording* BattleSession::recording() const { return recorder ? &recorder->result() : nullptr; }

uint64_t BattleSession::stateHash() const { return battleLayer ? BattleStateHash::of(*battleLayer) : 0; }

void BattleSession::stepTimed() {
    if (!options.frameTimes) {
        hostPtr->stepFrame();
        return;
    }
    using Clock = std::chrono::steady_clock;
    // Only the step is timed, not the script or the hooks. The steady clock cannot jump back, so
    // no duration is negative.
    const Clock::time_point start = Clock::now();
    hostPtr->stepFrame();
    frameMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
}

// The stop checks come first, then input, then the step. A replay takes its own branch, which uses
// neither the time limit nor the frame hooks; it ends when the recording has nothing more to play.
bool BattleSession::stepBattleFrame() {
    if (!hostPtr || !battleScene || hasEnded()) {
        return false;
    }
    engine::Director& director = hostPtr->director();
    if (director.hasEnded() || !director.isAnimating() || (scriptRunner && scriptRunner->failed())) {
        return false;
    }
    // A replaced scene may become the running one only after a step. Until it has been seen
    // running, hasEnded() must stay false, or the battle would count as over before it began.
    if (!battleShown && director.getRunningScene() == battleScene.get()) {
        battleShown = true;
    }
    if (replayer) {
        const bool going = replayer->beforeFrame([this](HeadlessHost::Input input, int id, const engine::Vec2& at) {
            hostPtr->give(input, id, at);
        });
        if (!going) {
            return false;
        }
        // A replay's battle seconds count from the frame its recorded START took effect.
        if (startFrame == 0 && battleLayer->hasStarted()) {
            startFrame = director.getTotalFrames();
        }
        if (startFrame != 0) {
            // Script lines wait for the recorded START, so their times mean the same as in a
            // played battle.
            scriptRunner->beforeFrame(battleSeconds());
            if (scriptRunner->failed()) {
                return false;
            }
        }
        stepTimed();
        return true;
    }
    // The limit is exclusive: with a limit of 90 the frame at 90.0 seconds is not played. Before
    // START the battle time is 0.
    if (battleSeconds() >= timeLimit()) {
        return false;
    }
    scriptRunner->beforeFrame(battleSeconds());
    // Tested again after the lines ran, so a line that fails stops the run before the hooks and
    // the step of this frame.
    if (scriptRunner->failed()) {
        return false;
    }
    for (FrameHook& hook : frameHooks) {
        hook(*this);
    }
    stepTimed();
    return true;
}

bool BattleSession::hasEnded() const {
    return battleShown && hostPtr->director().getRunningScene() != battleScene.get();
}

double BattleSession::battleSeconds() const {
    // A start frame of 0 means START has not happened. Otherwise START at frame 200 and a current
    // frame of 320 give 120 frame steps.
    if (!hostPtr || startFrame == 0) {
        return 0;
    }
    return static_cast<double>(hostPtr->director().getTotalFrames() - startFrame) * engine::Director::kFrameStep;
}

double BattleSession::timeLimit() const {
    if (options.maxSeconds) {
        return *options.maxSeconds;
    }
    // A level with 60 seconds of game time may run for 90. An explicit maximum is used as it is,
    // without the margin.
    return (battleLayer ? battleLayer->snapshot().gameTime : 0) + kTimeLimitMargin;
}

// --- the report ---

std::string BattleSession::result() const {
    if (!hasEnded()) {
        return "running";
    }
    return BattleReport::resultAfter(hostPtr->director().getRunningScene(), hostPtr->session());
}

std::optional<BattleSnapshot> BattleSession::view() const {
    if (!battleLayer) {
        return std::nullopt;
    }
    return battleLayer->snapshot();
}

std::string BattleSession::endedBy() const {
    const std::optional<BattleSnapshot> now = view();
    // The pointer refers to the local snapshot, which lives until the call returns; null tells the
    // report there is no battle.
    return BattleReport::endedBy(now ? &*now : nullptr, result());
}

engine::JsonValue BattleSession::profileChanges() const {
    if (!hostPtr) {
        return engine::JsonValue::makeObject();
    }
    return BattleReport::profileChanges(profileBefore, hostPtr->profile());
}

engine::JsonValue BattleSession::report() const {
    const std::optional<BattleSnapshot> now = view();
    return BattleReport::make(options.level, now ? &*now : nullptr, result(), profileChanges());
}

bool BattleSession::parseSetting(const std::string& setting, std::string& key, Value& value, std::string& error) {
    // Splits at the first equals sign, so "name=a=b" gives the key "name" and the text "a=b". An
    // empty key is refused, as is a setting without the sign.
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
    // The key decides the type, not the look of the text: "5" stays text for a string key. A value
    // that does not fit leaves the switch and reaches the shared error at the end.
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
        // Text that the conversion would alter is not valid as it stands and is refused instead of
        // being stored in changed form.
        if (engine::toValidUtf8(text) == text) {
            value = text;
            return true;
        }
        break;
    }
    error = "--set: \"" + text + "\" is not a value of the " + ProfileKeys::typeName(*type) + " key " + key;
    return false;
}
