/*
 * Turns the battles of a running desktop game into recording files by looking at the director's
 * scenes after each step. watch() is a small state machine: outside a battle it refreshes the
 * profile copy, on finding a battle it begins a recording from that copy, and once the battle's
 * scene has gone it calls save(). Inputs are stamped with the frame they arrive in. Because the
 * starting profile comes from an earlier watch(), one call must come before the first battle is
 * built.
 */
#include "hosts/desktop/DesktopBattleRecorder.h"

#include "engine/base/Log.h"
#include "engine/base/Size.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "game/battle/BattleSnapshot.h"
#include "game/battle/GamePlayLayer.h"
#include "game/main/AppEntry.h"
#include "game/shell/GameSession.h"
#include "game/shell/TextHelpers.h"
#include "hosts/driver/AppJavaSide.h"

#include <filesystem>
#include <optional>

namespace {

BattleRecording::Input::Kind kindOf(HeadlessHost::Input input) {
    using Kind = BattleRecording::Input::Kind;
    switch (input) {
    case HeadlessHost::Input::Began:
        return Kind::Began;
    case HeadlessHost::Input::Moved:
        return Kind::Moved;
    case HeadlessHost::Input::Ended:
        return Kind::Ended;
    case HeadlessHost::Input::Cancelled:
        return Kind::Cancelled;
    case HeadlessHost::Input::Back:
        return Kind::Back;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new input kind is added.
    return Kind::Back;
}

} // namespace

DesktopBattleRecorder::DesktopBattleRecorder(std::string file) : path(std::move(file)) {}

DesktopBattleRecorder::~DesktopBattleRecorder() = default;

std::string DesktopBattleRecorder::nextPath() const {
    // With the path "out/run.json" the first recording goes to that file; after one save this
    // gives "out/run-2.json", after two "out/run-3.json".
    if (saved == 0) {
        return path;
    }
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(saved + 1) + p.extension().string()))
        .string();
}

void DesktopBattleRecorder::input(HeadlessHost::Input input, int id, const engine::Vec2& world,
                                  uint64_t frameNow) {
    recorder.input(kindOf(input), id, world, frameNow);
}

void DesktopBattleRecorder::watch(engine::Director& director, engine::KeyValueStore& profile,
                                  const AppJavaSide& javaSide) {
    if (recorder.isRecording()) {
        // The battle's scene has gone (the results screen, the map): the recording is complete.
        if (director.getRunningScene() != battleScene.get() && director.getNextScene() != battleScene.get() &&
            director.getRunningScene() != nullptr) {
            save(director, profile);
        }
        return;
    }
    engine::Scene* pending = director.getNextScene();
    // The scene waiting to run is asked first, since that catches a battle before its first frame.
    // The running scene is only the fallback.
    GamePlayLayer* building = GamePlayLayer::inScene(pending);
    if (!building) {
        building = GamePlayLayer::inScene(director.getRunningScene());
        pending = building ? director.getRunningScene() : nullptr;
    }
    if (!building) {
        // Outside a battle: the profile as a battle built in the next frame would find it.
        beforeList = BattleRecorder::snapshot(profile);
        // The map form is kept for save(), which compares it with the profile after the battle;
        // the list form keeps the order for begin().
        before.clear();
        before.insert(beforeList.begin(), beforeList.end());
        return;
    }
    // These references keep the scene and its layer alive after the director drops them. The
    // comparisons by address stay valid, and the layer can still give its snapshot in save().
    battleScene = pending;
    battle = building;
    const GameSession* session = AppEntry::session();
    if (!session) {
        return; // a battle of no launched game: nothing to say which day it is
    }
    const std::vector<std::string> lines = TextHelpers::readAssetLines("levels.txt");
    const int level = session->currentLevel;
    const engine::Size frame =
        launchWidth > 0 ? engine::Size(launchWidth, launchHeight) : director.getOpenGLView().getFrameSize();
    recorder.begin(beforeList, level, session->isTutorial, frame, javaSide.getClock(), director.getTotalFrames());
    // The level counts lines from 0, so level 3 takes the fourth line. A level outside the file
    // leaves the recording without a level line.
    if (level >= 0 && static_cast<size_t>(level) < lines.size()) {
        recorder.setLevelLine(lines[static_cast<size_t>(level)]);
    }
    if (building->hasStarted()) {
        recorder.input(BattleRecording::Input::Kind::Start, 0, engine::Vec2(), director.getTotalFrames());
    }
}

void DesktopBattleRecorder::finish(engine::Director& director, engine::KeyValueStore& profile) {
    if (recorder.isRecording()) {
        save(director, profile);
    }
}

void DesktopBattleRecorder::save(engine::Director& director, engine::KeyValueStore& profile) {
    // When finish() calls this with the battle still on screen, gone is false and the result reads
    // "running" instead of being worked out from the following scene.
    const bool gone = director.getRunningScene() != battleScene.get();
    const GameSession* session = AppEntry::session();
    const std::string result =
        gone && session ? BattleReport::resultAfter(director.getRunningScene(), *session) : "running";
    const std::optional<BattleSnapshot> view =
        battle ? std::optional<BattleSnapshot>(battle->snapshot()) : std::nullopt;
    recorder.end(director.getTotalFrames(), BattleReport::make(recorder.result().level, view ? &*view : nullptr, result,
                                                               BattleReport::profileChanges(before, profile)));
    std::string error;
    const std::string file = nextPath();
    if (recorder.result().save(file, error)) {
        ++saved;
        engine::logAt(engine::LogLevel::Info, "DesktopHost: battle recorded to %s", file.c_str());
    } else {
        engine::logError("DesktopHost: the battle could not be recorded: %s", error.c_str());
    }
    // Released only now, because the report above needed both. The next call of watch() then looks
    // for a new battle.
    battleScene.reset();
    battle.reset();
}
