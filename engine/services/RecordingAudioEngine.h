#pragma once

#include "engine/services/AudioEngine.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class FileUtils;

// The headless audio engine: plays nothing, but records every call as one line of text and keeps
// the state a real engine would have, so tests can assert on both. Lines look like
//   "playBackgroundMusic menu.mp3 loop=1", "playEffect button.mp3 loop=0 id=3",
//   "stopBackgroundMusic release=1", "pauseBackgroundMusic", "unloadEffect button.mp3";
// a sound that cannot be found is recorded with " missing" appended and changes no state.
// Music without the loop flag never ends on its own here: nothing advances audio time.
class RecordingAudioEngine : public AudioEngine {
public:
    enum class MusicState { Stopped, Playing, Paused };

    // The file lookup must outlive this engine.
    explicit RecordingAudioEngine(const FileUtils* fileUtils);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void unloadEffect(const std::string& file) override;
    void stopAllEffects() override;

    const std::vector<std::string>& calls() const { return recorded; }
    void clearCalls() { recorded.clear(); }
    MusicState musicState() const { return state; }
    // The music last started (kept after a stop unless its data was released).
    const std::string& currentMusic() const { return music; }
    bool isMusicLooping() const { return musicLoops; }
    const std::set<std::string>& loadedEffects() const { return loaded; }
    // Looping effects still sounding, by id (one-shot effects end at once here).
    const std::map<unsigned, std::string>& loopingEffects() const { return looping; }

private:
    bool exists(const std::string& file) const;

    const FileUtils* files;                 // resolves the bare sound names
    std::vector<std::string> recorded;      // every call, in order
    MusicState state = MusicState::Stopped; // what the music is doing
    std::string music;                      // loaded music file, "" when none
    bool musicLoops = false;                // loop flag of the current music
    std::set<std::string> loaded;           // effects loaded by a play and not yet unloaded
    std::map<unsigned, std::string> looping; // looping effects playing, by id
    unsigned nextEffectId = 1;              // id handed to the next effect played
};

} // namespace engine
