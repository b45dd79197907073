/*
 * Builds up one battle's recording in memory while a host plays it. A begin() starts a fresh
 * recording and fixes the base frame, input() adds to it while recording is on, and end() adds the
 * length and report and switches recording off. Frame counts come in as the host's running totals
 * and are stored relative to that base.
 */
#include "hosts/driver/BattleRecorder.h"

#include "engine/base/Size.h"
#include "engine/services/KeyValueStore.h"

std::vector<std::pair<std::string, engine::KeyValueStore::Value>>
BattleRecorder::snapshot(engine::KeyValueStore& profile) {
    std::vector<std::pair<std::string, engine::KeyValueStore::Value>> values;
    for (auto& entry : profile.entries()) {
        values.emplace_back(entry.key, entry.value);
    }
    return values;
}

void BattleRecorder::begin(engine::KeyValueStore& profile, int level, bool tutorial,
                           const engine::Size& frame, double clock, uint64_t frameNow) {
    begin(snapshot(profile), level, tutorial, frame, clock, frameNow);
}

void BattleRecorder::begin(std::vector<std::pair<std::string, engine::KeyValueStore::Value>> profile,
                           int level, bool tutorial, const engine::Size& frame, double clock,
                           uint64_t frameNow) {
    // This also empties levelLine, so setLevelLine() has to be called after begin() for its line
    // to be kept.
    take = BattleRecording();
    take.level = level;
    take.tutorial = tutorial;
    take.frameWidth = frame.width;
    take.frameHeight = frame.height;
    take.clockSeconds = clock;
    take.profile = std::move(profile);
    baseFrame = frameNow;
    recording = true;
    ended = false;
}

void BattleRecorder::input(BattleRecording::Input::Kind kind, int id, const engine::Vec2& world,
                           uint64_t frameNow) {
    if (!recording) {
        return;
    }
    BattleRecording::Input input;
    // The subtraction is unsigned and would wrap to a huge number below the base, so that case
    // becomes 0. With a base of 500, frame 620 is stored as 120.
    input.frame = frameNow >= baseFrame ? frameNow - baseFrame : 0;
    input.kind = kind;
    const bool touch =
        kind != BattleRecording::Input::Kind::Back && kind != BattleRecording::Input::Kind::Start;
    input.id = touch ? id : 0;
    input.at = touch ? world : engine::Vec2();
    take.inputs.push_back(input);
}

void BattleRecorder::end(uint64_t frameNow, const engine::JsonValue& report) {
    // A second end() changes nothing: the first end frame and report stay.
    if (!recording) {
        return;
    }
    take.endFrame = frameNow >= baseFrame ? frameNow - baseFrame : 0;
    take.report = report;
    recording = false;
    ended = true;
}
