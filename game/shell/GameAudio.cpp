/*
 * Passes sound and music requests to the director's audio engine, looked up afresh on each call.
 * The sound setting gates starting and resuming, while stopping, pausing and unloading go through
 * regardless.
 */
#include "game/shell/GameAudio.h"

#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"

namespace {

engine::AudioEngine* audioEngine() {
    engine::Director* director = engine::Director::current();
    return director ? director->getAudio() : nullptr;
}

} // namespace

void GameAudio::playEffect(const std::string& file) const {
    if (sound == 1) {
        if (engine::AudioEngine* engine = audioEngine()) {
            engine->playEffect(file, false);
        }
    }
}

void GameAudio::unloadEffect(const std::string& file) const {
    if (engine::AudioEngine* engine = audioEngine()) {
        engine->unloadEffect(file);
    }
}

void GameAudio::playMusic(const std::string& file, bool loop) {
    if (sound == 1) {
        // Set before the engine lookup, so music counts as started even when there is no engine to
        // play it.
        musicStarted = true;
        if (engine::AudioEngine* engine = audioEngine()) {
            engine->playBackgroundMusic(file, loop);
        }
    }
}

void GameAudio::stopMusic() {
    if (engine::AudioEngine* engine = audioEngine()) {
        engine->stopBackgroundMusic(true);
    }
    musicStarted = false;
}

void GameAudio::pauseMusic() const {
    if (engine::AudioEngine* engine = audioEngine()) {
        engine->pauseBackgroundMusic();
    }
}

void GameAudio::resumeMusic() const {
    // Without the musicStarted test, a resume could bring back music that stopMusic had already
    // ended.
    if (sound != 0 && musicStarted) {
        if (engine::AudioEngine* engine = audioEngine()) {
            engine->resumeBackgroundMusic();
        }
    }
}
