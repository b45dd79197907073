/*
 * Plays one music track at a time and overlapping effects through SDL_mixer. The constructor sets
 * deviceOpen only after the whole setup succeeds, and the playing calls test it before they touch
 * the mixer. Music goes from file bytes to a track that keeps reading those bytes, so musicBytes
 * and music are replaced and released together. Effects are decoded whole on first use and stay in
 * the effects map until they are unloaded or the engine is destroyed.
 */
#include "hosts/desktop/SdlAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

#include <SDL.h>

SdlAudioEngine::SdlAudioEngine(const engine::FileUtils* fileUtils, bool openDevice) : files(fileUtils) {
    if (!openDevice) {
        engine::log("SdlAudioEngine: no audio device wanted; sounds are silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logWarning("SdlAudioEngine: no audio (%s); sounds are silent", SDL_GetError());
        return;
    }
    // A missing decoder is not fatal: the device still opens, and files in the other formats can
    // play.
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & MIX_INIT_MP3) == 0) {
        engine::logWarning("SdlAudioEngine: MP3 decoding unavailable (%s)", Mix_GetError());
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::logWarning("SdlAudioEngine: cannot open an audio device (%s); sounds are silent",
                           Mix_GetError());
        // Undoes the steps above here, because the destructor returns at once when deviceOpen is
        // false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Up to 16 effects can sound at once; music does not take one of these channels.
    Mix_AllocateChannels(16);
    deviceOpen = true;
}

SdlAudioEngine::~SdlAudioEngine() {
    if (!deviceOpen) {
        return;
    }
    // Channels must stop before their chunks are freed, and chunks and music must go before the
    // mixer closes.
    Mix_HaltChannel(-1);
    for (auto& entry : effects) {
        Mix_FreeChunk(entry.second);
    }
    effects.clear();
    releaseMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The audio subsystem started SDL's event queue; with nothing of SDL left running, free it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

// The track is freed before its bytes, since it may read from them until then. Swapping the order
// would leave it with a dangling pointer. Does no harm when nothing is loaded.
void SdlAudioEngine::releaseMusic() {
    if (music) {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }
    musicBytes.clear();
    musicBytes.shrink_to_fit();
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!deviceOpen) {
        return;
    }
    // The old track must go before musicBytes is overwritten below. It therefore stops even when
    // the new file turns out to be missing.
    releaseMusic();
    musicState = MusicState::Stopped;
    std::optional<std::vector<uint8_t>> bytes = files ? files->getFileData(file) : std::nullopt;
    if (!bytes || bytes->empty()) {
        engine::logWarning("SdlAudioEngine: music %s not found", file.c_str());
        return;
    }
    musicBytes = std::move(*bytes);
    SDL_RWops* stream = SDL_RWFromConstMem(musicBytes.data(), static_cast<int>(musicBytes.size()));
    music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (!music) {
        engine::logWarning("SdlAudioEngine: cannot decode music %s (%s)", file.c_str(), Mix_GetError());
        musicBytes.clear();
        return;
    }
    // The count is the number of plays: -1 repeats forever, 1 plays once. On failure the track
    // stays loaded, but the state remains Stopped.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        engine::logWarning("SdlAudioEngine: cannot play music %s (%s)", file.c_str(), Mix_GetError());
        return;
    }
    musicState = MusicState::Playing;
}

void SdlAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!deviceOpen) {
        return;
    }
    Mix_HaltMusic();
    musicState = MusicState::Stopped;
    // Without releaseData the track and its bytes stay in memory until the next play, release or
    // destruction.
    if (releaseData) {
        releaseMusic();
    }
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (deviceOpen && musicState == MusicState::Playing) {
        Mix_PauseMusic();
        musicState = MusicState::Paused;
    }
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (deviceOpen && musicState == MusicState::Paused) {
        Mix_ResumeMusic();
        musicState = MusicState::Playing;
    }
}

// Both checks are needed, because Mix_PlayingMusic also returns nonzero for paused music.
bool SdlAudioEngine::isBackgroundMusicPlaying() {
    // A track without the loop flag ends on its own.
    return deviceOpen && musicState == MusicState::Playing && Mix_PlayingMusic() != 0;
}

// Only successes are cached, so a missing or broken file is read and logged again at each attempt.
// The map owns the chunk; callers must not free it.
Mix_Chunk* SdlAudioEngine::effectFor(const std::string& file) {
    auto found = effects.find(file);
    if (found != effects.end()) {
        return found->second;
    }
    std::optional<std::vector<uint8_t>> bytes = files ? files->getFileData(file) : std::nullopt;
    if (!bytes || bytes->empty()) {
        engine::logWarning("SdlAudioEngine: effect %s not found", file.c_str());
        return nullptr;
    }
    // The chunk holds decoded samples, so the file bytes may go once it is loaded.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // Closed here rather than by the loader, which leaves it open when the file does not decode.
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
    if (stream) {
        SDL_RWclose(stream);
    }
    if (!chunk) {
        engine::logWarning("SdlAudioEngine: cannot decode effect %s (%s)", file.c_str(), Mix_GetError());
        return nullptr;
    }
    effects.emplace(file, chunk);
    return chunk;
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop) {
    if (!deviceOpen) {
        return 0;
    }
    Mix_Chunk* chunk = effectFor(file);
    if (!chunk) {
        return 0;
    }
    // Channel -1 takes the first free one. Here the last argument counts extra repeats, so 0 plays
    // once, unlike the music call.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        engine::logWarning("SdlAudioEngine: no free channel for %s (%s)", file.c_str(), Mix_GetError());
        return 0;
    }
    // Shifted by one so that 0 can mean failure: channel 0 returns 1, channel 15 returns 16.
    return static_cast<unsigned>(channel) + 1;
}

void SdlAudioEngine::unloadEffect(const std::string& file) {
    auto found = effects.find(file);
    if (found == effects.end()) {
        return;
    }
    // A chunk must not be freed while a channel still plays it.
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        // Mix_GetChunk can still name the last chunk of a finished channel, so Mix_Playing is
        // tested too.
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == found->second) {
            Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(found->second);
    effects.erase(found);
}

void SdlAudioEngine::stopAllEffects() {
    if (deviceOpen) {
        Mix_HaltChannel(-1);
    }
}
