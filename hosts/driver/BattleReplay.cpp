#include "hosts/driver/BattleReplay.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/KeyValueStore.h"
#include "game/battle/GamePlayLayer.h"
#include "game/shell/GameSession.h"
#include "hosts/driver/AppJavaSide.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Battle seconds beyond the level's game time a recording without an end frame may run.
constexpr double kUnknownEndMargin = 30;

// A levels.txt holding the line at its level's index (the lines before it are empty levels), so a
// replay plays the recorded line whatever the installed script says.
std::string levelScriptFor(int level, const std::string& line) {
    std::string text;
    for (int i = 0; i < level; ++i) {
        text += "Level " + std::to_string(i) + "#game_time@0\n";
    }
    return text + line + "\n";
}

// The script as a file that lives only in this process's memory: nothing is left on disk however
// the process ends (a signal, a kill). -1 where the system has no such files.
int memoryFileWith(const std::string& text) {
#ifdef __linux__
    const int fd = memfd_create("morvek-replay-levels", MFD_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += static_cast<size_t>(n);
    }
    // Its name in /proc must lead to it for the asset lookup.
    if (!std::filesystem::is_regular_file("/proc/self/fd/" + std::to_string(fd))) {
        close(fd);
        return -1;
    }
    return fd;
#else
    (void)text;
    return -1;
#endif
}

// Elsewhere: a folder holding the script, removed when the replay ends.
std::string writeLevelFolder(const std::string& text) {
    char pattern[] = "/tmp/morvek-replay-XXXXXX";
    if (!mkdtemp(pattern)) {
        return "";
    }
    std::ofstream(std::filesystem::path(pattern) / "levels.txt") << text;
    return pattern;
}

} // namespace

BattleReplay::BattleReplay(const BattleRecording& recording) : take(recording) {
    if (take.levelLine.empty()) {
        return;
    }
    const std::string levels = levelScriptFor(take.level, take.levelLine);
    memoryFile = memoryFileWith(levels);
    if (memoryFile < 0) {
        folder = writeLevelFolder(levels);
    }
}

BattleReplay::~BattleReplay() {
    battleLayer.reset();
    battleScene.reset();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    if (memoryFile >= 0) {
        close(memoryFile);
    }
}

void BattleReplay::mapLevelScript(engine::FileUtils& files) const {
    if (memoryFile >= 0) {
        files.mapFile("levels.txt", "/proc/self/fd/" + std::to_string(memoryFile));
    }
}

void BattleReplay::restore(engine::KeyValueStore& profile, AppJavaSide& javaSide) {
    for (const auto& [key, value] : take.profile) {
        profile.setValueForKey(key, value);
    }
    javaSide.setClock(take.clockSeconds);
    profileBefore = BattleReport::snapshot(profile);
}

GamePlayLayer* BattleReplay::build(engine::Director& on, GameSession& session, std::string& error) {
    session.currentLevel = take.level;
    session.isTutorial = take.tutorial;
    engine::Scene* scene = GamePlayLayer::createScene(session);
    GamePlayLayer* layer = GamePlayLayer::inScene(scene);
    if (!layer) {
        error = "levels.txt has no line for level " + std::to_string(take.level) + "; the battle does not start";
        return nullptr;
    }
    director = &on;
    battleScene = scene;
    battleLayer = layer;
    buildFrame = on.getTotalFrames();
    // A host that opened the battle with START already pressed did so before its first frame.
    while (nextInput < take.inputs.size() && take.inputs[nextInput].frame == 0 &&
           take.inputs[nextInput].kind == BattleRecording::Input::Kind::Start) {
        layer->loadingScreenContinueClicked(nullptr);
        ++nextInput;
    }
    on.replaceScene(scene);
    return layer;
}

bool BattleReplay::beforeFrame(const InputSink& sink) {
    if (!director || hasEnded()) {
        return false;
    }
    if (director->getRunningScene() == battleScene.get()) {
        shown = true;
    }
    const uint64_t frame = director->getTotalFrames() - buildFrame;
    const uint64_t last =
        take.endFrame > 0
            ? take.endFrame
            : static_cast<uint64_t>((battleLayer->snapshot().gameTime + kUnknownEndMargin) / engine::Director::kFrameStep);
    // A recording that stopped before its battle ended stops there too.
    const bool unfinished = take.report.isObject() && take.report["result"].asString() == "running";
    if (frame > last + (unfinished ? 0 : kMarginFrames)) {
        return false;
    }
    using Input = ScriptTarget::Input;
    using Kind = BattleRecording::Input::Kind;
    while (nextInput < take.inputs.size() && take.inputs[nextInput].frame <= frame) {
        const BattleRecording::Input& input = take.inputs[nextInput++];
        switch (input.kind) {
        case Kind::Began: sink(Input::Began, input.id, input.at); break;
        case Kind::Moved: sink(Input::Moved, input.id, input.at); break;
        case Kind::Ended: sink(Input::Ended, input.id, input.at); break;
        case Kind::Cancelled: sink(Input::Cancelled, input.id, input.at); break;
        case Kind::Back: sink(Input::Back, 0, input.at); break;
        case Kind::Start:
            if (!battleLayer->hasStarted()) {
                battleLayer->loadingScreenContinueClicked(nullptr);
            }
            break;
        }
    }
    return true;
}

bool BattleReplay::hasEnded() const {
    return shown && director && director->getRunningScene() != battleScene.get();
}

engine::JsonValue BattleReplay::report(engine::KeyValueStore& profile, const GameSession& session) const {
    const std::string result =
        hasEnded() ? BattleReport::resultAfter(director->getRunningScene(), session) : "running";
    const std::optional<BattleSnapshot> now =
        battleLayer ? std::optional<BattleSnapshot>(battleLayer->snapshot()) : std::nullopt;
    return BattleReport::make(take.level, now ? &*now : nullptr, result,
                              BattleReport::profileChanges(profileBefore, profile));
}
