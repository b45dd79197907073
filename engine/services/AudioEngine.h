#pragma once

#include <string>

namespace engine {

// Background music and sound effects. File names are bare asset names, found through the file
// lookup (the game's search path "audio"). A sound that cannot be found is a logged no-op, never a
// crash. Called on the engine's thread only.
class AudioEngine {
public:
    virtual ~AudioEngine();

    // Replaces whatever music was playing.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    // `releaseData` also frees the loaded music.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    // Resumes paused music; does nothing when the music is stopped or already playing.
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;

    // Loads the effect on first use and plays it. Returns an id for the playing sound, 0 when the
    // effect could not be played.
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    // Frees a loaded effect, stopping it if it is playing.
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void stopAllEffects() = 0;
};

} // namespace engine
