/*
 * Checks the sound engine against files it writes itself: a tone built byte by byte and one that
 * is no sound at all. The fixture selects SDL's dummy driver before an engine exists, and its
 * FileUtils finds the plain file names in the temporary directory. Each test then makes its own
 * engine, one without a device and one with.
 */
#include "hosts/desktop/SdlAudioEngine.h"

#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A short mono 16-bit PCM tone as a WAV file.
std::string toneWav(double seconds) {
    // 0.2 seconds make 4410 samples, two bytes each, so 8820 bytes of sound.
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds);
    std::string wav;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    wav += "RIFF";
    // The RIFF size leaves out the eight bytes up to its own end: 36 bytes of header remain, so
    // 4410 samples give 8856 in a file of 8864.
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The step through int16_t matters: converting a negative double straight to an unsigned
        // type is undefined, while int16_t to uint16_t wraps, -1 becoming 0xFFFF.
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
    }
    return wav;
}

class SdlAudioEngineTest : public ::testing::Test {
protected:
    SdlAudioEngineTest() {
        // A device that plays into nothing, so the test needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-audio-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        root = pattern;
        std::ofstream(root / "beep.wav", std::ios::binary) << toneWav(0.2);
        std::ofstream(root / "broken.wav", std::ios::binary) << "not a sound";
        files.setResourceRoots({root.string()});
    }
    ~SdlAudioEngineTest() override {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    std::filesystem::path root;
    engine::FileUtils files;
};

} // namespace

TEST_F(SdlAudioEngineTest, WithoutADeviceEverythingIsASilentNoOp) {
    SdlAudioEngine audio(&files, false);
    EXPECT_TRUE(audio.isSilent());
    audio.playBackgroundMusic("beep.wav", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // 0 is the answer for an effect that did not start; one that plays gets another id.
    EXPECT_EQ(audio.playEffect("beep.wav"), 0u);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.unloadEffect("beep.wav");
    audio.stopAllEffects();
    audio.stopBackgroundMusic(true);
    EXPECT_EQ(audio.loadedEffectCount(), 0u);
}

TEST_F(SdlAudioEngineTest, PlaysMusicAndEffectsAndShrugsOffMissingOnes) {
    SdlAudioEngine audio(&files, true);
    if (audio.isSilent()) {
        GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    }
    EXPECT_EQ(audio.playEffect("missing.wav"), 0u);
    // This file exists but cannot be decoded; it must answer like the missing one and not count as
    // loaded below.
    EXPECT_EQ(audio.playEffect("broken.wav"), 0u);
    EXPECT_NE(audio.playEffect("beep.wav"), 0u);
    EXPECT_NE(audio.playEffect("beep.wav", true), 0u);
    EXPECT_EQ(audio.loadedEffectCount(), 1u); // decoded once
    audio.unloadEffect("beep.wav");           // also stops the looping one
    EXPECT_EQ(audio.loadedEffectCount(), 0u);

    audio.playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    audio.resumeBackgroundMusic(); // stopped music does not resume
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}
