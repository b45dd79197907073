#pragma once

#include "engine/services/AudioEngine.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class FileUtils;
}

// The desktop's audio: background music and sound effects on SDL_mixer. Files are read through the
// file lookup (the game names them bare: "button.mp3") and decoded from memory. A sound that cannot
// be found or decoded is a logged no-op. When there is no audio device (a server, a CI machine, a
// muted session) the engine logs once and runs silent: every call is accepted and does nothing, and
// music reports itself stopped. The game decides itself whether sounds play (its sound setting).
// Engine thread only.
class SdlAudioEngine : public engine::AudioEngine {
public:
    // Opens the default audio device when `openDevice` is true; silent otherwise or on failure.
    // The file lookup must outlive the engine.
    SdlAudioEngine(const engine::FileUtils* files, bool openDevice = true);
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    // True when no device is open and nothing will be heard.
    bool isSilent() const { return !deviceOpen; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;

    unsigned playEffect(const std::string& file, bool loop = false) override;
    void unloadEffect(const std::string& file) override;
    void stopAllEffects() override;

    // The number of effects decoded and kept, for tests.
    size_t loadedEffectCount() const { return effects.size(); }

private:
    enum class MusicState { Stopped, Playing, Paused };

    void releaseMusic();
    Mix_Chunk* effectFor(const std::string& file);

    const engine::FileUtils* files;                       // asset lookup
    bool deviceOpen = false;                              // an audio device is open
    Mix_Music* music = nullptr;                           // the loaded track, null when none
    std::vector<uint8_t> musicBytes;                      // the track's file; SDL_mixer streams from it while it plays
    MusicState musicState = MusicState::Stopped;          // what the game last asked of the music
    std::unordered_map<std::string, Mix_Chunk*> effects;  // decoded effects by asset name
};
