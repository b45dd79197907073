/*
 * Audio requests become text lines plus small state changes, with no sound made. Play requests go
 * through the file lookup first, and a miss ends the call after a warning and a recorded line.
 * Pause, resume, stop and unload requests are recorded even when they change nothing, while the
 * playing query leaves no line.
 */
#include "engine/services/RecordingAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

#include <cassert>

namespace engine {

RecordingAudioEngine::RecordingAudioEngine(const FileUtils* fileUtils) : files(fileUtils) {
    assert(files && "RecordingAudioEngine needs a file lookup");
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string line = "playBackgroundMusic " + file + " loop=" + (loop ? "1" : "0");
    if (!exists(file)) {
        logWarning("Audio: background music \"%s\" not found", file.c_str());
        recorded.push_back(line + " missing");
        return;
    }
    recorded.push_back(line);
    music = file;
    musicLoops = loop;
    state = MusicState::Playing;
}

// Without release the file name and loop flag stay, yet a later resume does nothing because it
// acts only on Paused.
void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    recorded.push_back(std::string("stopBackgroundMusic release=") + (releaseData ? "1" : "0"));
    state = MusicState::Stopped;
    if (releaseData) {
        music.clear();
        musicLoops = false;
    }
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    recorded.push_back("pauseBackgroundMusic");
    if (state == MusicState::Playing) {
        state = MusicState::Paused;
    }
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    recorded.push_back("resumeBackgroundMusic");
    if (state == MusicState::Paused) {
        state = MusicState::Playing;
    }
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() {
    return state == MusicState::Playing;
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop) {
    std::string line = "playEffect " + file + " loop=" + (loop ? "1" : "0");
    if (!exists(file)) {
        logWarning("Audio: effect \"%s\" not found", file.c_str());
        recorded.push_back(line + " missing");
        return 0;
    }
    // Ids run 1, 2, 3 and so on; after the largest unsigned value the counter wraps to 0 and is
    // moved on to 1.
    const unsigned id = nextEffectId++;
    if (nextEffectId == 0) {
        nextEffectId = 1; // 0 stays the "not played" id
    }
    recorded.push_back(line + " id=" + std::to_string(id));
    loaded.insert(file);
    if (loop) {
        looping[id] = file;
    }
    return id;
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    recorded.push_back("unloadEffect " + file);
    loaded.erase(file);
    // One file may loop under several ids, so the whole map is scanned; erase returns the next
    // valid iterator.
    for (auto it = looping.begin(); it != looping.end();) {
        it = it->second == file ? looping.erase(it) : std::next(it);
    }
}

void RecordingAudioEngine::stopAllEffects() {
    recorded.push_back("stopAllEffects");
    // Stopped effects stay in the loaded set until unloadEffect removes them.
    looping.clear();
}

bool RecordingAudioEngine::exists(const std::string& file) const {
    // The constructor's assert vanishes under NDEBUG; a null lookup then makes every sound count
    // as missing.
    return files != nullptr && files->isFileExist(file);
}

} // namespace engine
