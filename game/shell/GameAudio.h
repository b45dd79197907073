#pragma once

#include <cstdint>
#include <string>

// The game's sounds and music, played through the director's audio engine as the player's sound
// setting allows. It remembers that setting for the launch (copied from the profile's "soundkey")
// and whether background music has been started, which decides whether music comes back after a
// pause or a trip to the background. Asset names are bare: the search path "audio" finds them.
// A missing director or audio engine makes every call a no-op.
class GameAudio {
public:
    // The sound setting of this launch: 1 on, 0 off (starts at 1).
    int32_t soundSetting() const { return sound; }
    void setSoundSetting(int32_t setting) { sound = setting; }
    // True while background music has been started and not stopped; a screen that starts music
    // on its own marks it so.
    bool isMusicStarted() const { return musicStarted; }
    void setMusicStarted(bool started) { musicStarted = started; }

    // Plays the effect once, when sound is on.
    void playEffect(const std::string& file) const;
    // Frees the effect (stops it when playing), whatever the setting.
    void unloadEffect(const std::string& file) const;
    // When sound is on: marks music as started, then plays it.
    void playMusic(const std::string& file, bool loop);
    // Stops the music and frees it, whatever the setting; music is no longer started.
    void stopMusic();
    void pauseMusic() const;
    // Resumes only when sound is not off and music was started.
    void resumeMusic() const;

private:
    int32_t sound = 1;         // the sound setting: 1 on, 0 off
    bool musicStarted = false; // music started and not stopped since
};
