/*
 * Watches a running game through two host observers and saves one picture for each screen worth
 * keeping. After each frame the current stage is worked out from the running scene; a change of
 * stage writes the frame held for the old one before the new one begins. Battle frames compete by
 * score, while the other screens are captured when a tap begins. What is held, the current stage
 * and the day are shared by both observers, and finish must be called at the end to write the last
 * screen.
 */
#include "hosts/headless/DemoCamera.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"
#include "game/battle/BattleTips.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/GamePlayLayer.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/MapLayer.h"
#include "game/screens/PrepareForWarLayer.h"
#include "hosts/driver/FrameCapture.h"
#include "hosts/driver/HeadlessHost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

DemoCamera::DemoCamera(HeadlessHost& watched, FrameCapture& frames, std::string into)
    : host(watched), capture(frames), folder(std::move(into)) {
    host.setFrameObserver([this] { afterFrame(); });
    host.setInputObserver([this](HeadlessHost::Input input, int, const engine::Vec2&) {
        if (input == HeadlessHost::Input::Began) {
            atTap();
        }
    });
}

// Both observers capture this, so they have to be removed before the camera goes away, or the host
// would call into a destroyed object.
DemoCamera::~DemoCamera() {
    host.setFrameObserver(nullptr);
    host.setInputObserver(nullptr);
}

// The first child of the scene that matches a known layer decides; with no scene or no match the
// stage is Other, for which nothing is held.
DemoCamera::Stage DemoCamera::stageNow() const {
    engine::Scene* scene = host.director().getRunningScene();
    if (!scene) {
        return Stage::Other;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<GamePlayLayer*>(child)) {
            // The tutorial ends before its battle closes; that battle stays the tutorial.
            return host.session().isTutorial || stage == Stage::Tutorial ? Stage::Tutorial : Stage::Battle;
        }
        if (dynamic_cast<HomeLayer*>(child)) {
            return Stage::Home;
        }
        if (dynamic_cast<MapLayer*>(child)) {
            return Stage::Map;
        }
        if (dynamic_cast<PrepareForWarLayer*>(child)) {
            return Stage::Prepare;
        }
        if (dynamic_cast<GameWinLoseLayer*>(child)) {
            return Stage::Results;
        }
    }
    return Stage::Other;
}

void DemoCamera::afterFrame() {
    const Stage now = stageNow();
    if (now != stage) {
        // Must run before stage and day change, because the file name and caption are made from
        // the old values. The results screen leaves day alone and so inherits it from the battle
        // before.
        closeStage();
        stage = now;
        busiest = 0;
        if (now == Stage::Prepare || now == Stage::Battle) {
            day = host.session().currentLevel;
        }
    }
    if (stage != Stage::Tutorial && stage != Stage::Battle) {
        return;
    }
    const size_t score = busyness();
    // Strictly greater, so among equally busy frames the earliest is kept and the draw list is not
    // copied again for a tie.
    if (score > busiest) {
        hold();
        busiest = score;
    }
}

// Three units in sight and 250 drawn commands score 3000250, which beats two units with 900000
// commands at 2900000. In the tutorial, two units plus the speaking guide count like three units.
size_t DemoCamera::busyness() const {
    // Drawn commands only break ties between frames with as many units in sight.
    constexpr size_t kPerUnit = 1000000;
    const engine::Vec2 origin = host.director().getVisibleOrigin();
    const engine::Size visible = host.director().getVisibleSize();
    const engine::Rect sight(origin.x, origin.y, visible.width, visible.height);
    const auto inSight = [&sight](const engine::Node* node) {
        const engine::Rect box = HeadlessHost::worldBox(node);
        return sight.containsPoint(engine::Vec2(box.getMidX(), box.getMidY()));
    };
    size_t units = 0;
    bool guideSpeaks = false;
    for (const engine::Node* node : host.allNodes(true)) {
        if (dynamic_cast<const EnemyLayer*>(node)) {
            units += inSight(node) ? 1 : 0;
        } else if (stage == Stage::Tutorial && !guideSpeaks) {
            // The guide's words slide in from below the screen: only once in sight do they count.
            if (const auto* label = dynamic_cast<const engine::Label*>(node); label && inSight(label)) {
                for (int n = 0; n < BattleTips::kTutorialPromptCount && !guideSpeaks; ++n) {
                    guideSpeaks = label->getString() == BattleTips::tutorialPrompt(n);
                }
            }
        }
    }
    // Capped at 999999, so that drawing alone can never add up to one more unit.
    const size_t drawn = std::min(host.director().getDrawList().getCommands().size(), kPerUnit - 1);
    return (units + (guideSpeaks ? 1 : 0)) * kPerUnit + drawn;
}

void DemoCamera::hold() {
    // A copy: drawn once the screen closes, by which time the frame's nodes may be gone (the
    // capture draws from the list alone, its pictures stay in the director's texture cache).
    held = host.director().getDrawList();
    holding = true;
}

void DemoCamera::atTap() {
    // The frame on screen is the one the player looks at as the finger comes down.
    switch (stage) {
    // Each tap replaces the frame held, so the one left at closing is from the last tap on that
    // screen.
    case Stage::Home:
    case Stage::Map:
    case Stage::Prepare:
        hold();
        break;
    case Stage::Results:
        // Later taps are ignored here, since the first tap's frame is the one to keep.
        if (!holding) {
            hold();
        }
        break;
    default:
        break;
    }
}

void DemoCamera::closeStage() {
    if (!holding) {
        return;
    }
    // Cleared before writing, so a frame is tried once even if the write fails, and a further call
    // with nothing new held does nothing.
    holding = false;
    // The map tells its day only once one is chosen, as it closes.
    const int shownDay = stage == Stage::Map ? host.session().currentLevel : day;
    // Tutorial and home use day 0, so every visit to the home screen shares one key and rewrites
    // the same file.
    const int dayOfName = stage == Stage::Tutorial || stage == Stage::Home ? 0 : shownDay;
    const auto key = std::make_pair(stage, dayOfName);
    const auto before = writtenAt.find(key);
    std::string name;
    if (before != writtenAt.end()) {
        name = written[before->second].file;
    } else {
        // Indexed by the value of Stage, so the names must stay in the order of that enum.
        static const char* const kNames[] = {"other", "tutorial", "home", "map", "prepare", "battle", "results"};
        const char* what = kNames[static_cast<int>(stage)];
        char numbered[64];
        if (dayOfName > 0) {
            // The number is one more than the pictures written so far: with two on the list, the
            // map of day 1 becomes "03-day1-map.png". A rewritten picture keeps its old number.
            std::snprintf(numbered, sizeof numbered, "%02zu-day%d-%s.png", written.size() + 1, dayOfName, what);
        } else {
            std::snprintf(numbered, sizeof numbered, "%02zu-%s.png", written.size() + 1, what);
        }
        name = numbered;
    }
    // On failure a new picture is neither listed nor keyed, so its number is free for the next
    // one.
    if (!capture.write(held, (std::filesystem::path(folder) / name).string())) {
        ++failed;
        return;
    }
    if (before == writtenAt.end()) {
        // The size is taken before push_back, which makes it the index the new entry is about to
        // get; swapping the two lines would point one past it.
        writtenAt.emplace(key, written.size());
        written.push_back({name, caption(stage, dayOfName)});
    }
}

// Pictures are otherwise written only when the stage changes, and no change follows the last
// screen.
void DemoCamera::finish() { closeStage(); }

std::string DemoCamera::caption(Stage stage, int day) {
    const std::string ofDay = "day " + std::to_string(day) + ", ";
    switch (stage) {
    case Stage::Tutorial: return "the tutorial battle, at its busiest";
    case Stage::Home: return "the home screen";
    case Stage::Map: return ofDay + "the campaign map";
    case Stage::Prepare: return ofDay + "the war preparation, as the battle is called";
    case Stage::Battle: return ofDay + "the battle at its busiest";
    case Stage::Results: return ofDay + "the results";
    default: return "a screen";
    }
}
