/*
 * Checks an audio engine that plays nothing and instead keeps the state real playback would have,
 * along with a text log of the calls made to it. Music is a single slot moving between playing,
 * paused and stopped; effects are a set of loaded names plus a map of looping ids. Both look their
 * files up through FileUtils, so the fixture first builds a small sound folder. The tests compare
 * the state after each call and then the recorded call texts, which include calls that had no
 * effect.
 */
#include "engine/services/RecordingAudioEngine.h"

#include "engine/services/FileUtils.h"

#include "tests/engine/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Music = engine::RecordingAudioEngine::MusicState;
using servicestest::LogCapture;
using servicestest::TempDir;

// Four tiny files stand in for sounds; only their presence matters here. With the root "assets"
// and the search path "audio", the bare name "menu.mp3" resolves to assets/audio/menu.mp3.
class RecordingAudioEngineTest : public ::testing::Test {
protected:
    RecordingAudioEngineTest() {
        temp.write("assets/audio/menu.mp3", "m");
        temp.write("assets/audio/battle.mp3", "b");
        temp.write("assets/audio/button.mp3", "x");
        temp.write("assets/audio/fire.mp3", "f");
        files.setResourceRoots({temp.path("assets")});
        files.setSearchPaths({"fonts", "audio", "skeleton"});
    }

    TempDir temp;
    engine::FileUtils files;
    // Declared after `files` because it is given its address: members are built in order and
    // destroyed in reverse, so the pointer stays valid for the engine's whole life.
    engine::RecordingAudioEngine audio{&files};
};

TEST_F(RecordingAudioEngineTest, MusicFollowsPlayPauseResumeAndStop) {
    audio.playBackgroundMusic("menu.mp3", true);
    EXPECT_EQ(audio.musicState(), Music::Playing);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "menu.mp3");
    EXPECT_TRUE(audio.isMusicLooping());

    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.musicState(), Music::Paused);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_EQ(audio.musicState(), Music::Playing);

    audio.playBackgroundMusic("battle.mp3", false);
    EXPECT_EQ(audio.currentMusic(), "battle.mp3");
    EXPECT_FALSE(audio.isMusicLooping());

    audio.stopBackgroundMusic(false);
    EXPECT_EQ(audio.musicState(), Music::Stopped);
    EXPECT_EQ(audio.currentMusic(), "battle.mp3") << "kept loaded without releaseData";
    // Stopping without release keeps the track name, yet resume must not restart it. Both calls
    // leave the state alone but still appear in the call list below.
    audio.resumeBackgroundMusic();
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.musicState(), Music::Stopped) << "stopped music neither resumes nor pauses";
    audio.stopBackgroundMusic(true);
    EXPECT_EQ(audio.currentMusic(), "");

    EXPECT_EQ(audio.calls(), (std::vector<std::string>{
                                 "playBackgroundMusic menu.mp3 loop=1",
                                 "pauseBackgroundMusic",
                                 "resumeBackgroundMusic",
                                 "playBackgroundMusic battle.mp3 loop=0",
                                 "stopBackgroundMusic release=0",
                                 "resumeBackgroundMusic",
                                 "pauseBackgroundMusic",
                                 "stopBackgroundMusic release=1",
                             }));
}

TEST_F(RecordingAudioEngineTest, EffectsAreLoadedOnFirstPlayAndUnloadStopsThem) {
    // Ids grow with each play, even for a sound already loaded, and 0 is left to mean that nothing
    // was played.
    const unsigned first = audio.playEffect("button.mp3");
    const unsigned looping = audio.playEffect("fire.mp3", true);
    const unsigned again = audio.playEffect("button.mp3");
    EXPECT_NE(first, 0u);
    EXPECT_LT(first, looping);
    EXPECT_LT(looping, again);
    EXPECT_EQ(audio.loadedEffects(), (std::set<std::string>{"button.mp3", "fire.mp3"}));
    EXPECT_EQ(audio.loopingEffects(), (std::map<unsigned, std::string>{{looping, "fire.mp3"}}));

    // Unloading also ends the running loop of that sound; otherwise an id would remain for an
    // effect that is no longer loaded.
    audio.unloadEffect("fire.mp3");
    EXPECT_TRUE(audio.loopingEffects().empty());
    EXPECT_EQ(audio.loadedEffects(), (std::set<std::string>{"button.mp3"}));

    audio.playEffect("fire.mp3", true);
    audio.stopAllEffects();
    EXPECT_TRUE(audio.loopingEffects().empty());
    // The count is two again because playing fire.mp3 after its unload loaded it once more.
    EXPECT_EQ(audio.loadedEffects().size(), 2u) << "stopping does not unload";
    EXPECT_EQ(audio.calls().front(), "playEffect button.mp3 loop=0 id=" + std::to_string(first));
    EXPECT_EQ(audio.calls().back(), "stopAllEffects");
}

TEST_F(RecordingAudioEngineTest, AMissingSoundIsALoggedNoOp) {
    audio.playBackgroundMusic("menu.mp3", true);
    LogCapture capture;
    // The failed request must leave the running track untouched, not stop it first and then find
    // nothing to play.
    audio.playBackgroundMusic("nothing.mp3", false);
    EXPECT_EQ(audio.currentMusic(), "menu.mp3");
    EXPECT_EQ(audio.musicState(), Music::Playing);
    EXPECT_EQ(audio.playEffect("nothing.wav"), 0u);
    EXPECT_TRUE(audio.loadedEffects().empty());
    EXPECT_TRUE(capture.contains("\"nothing.mp3\" not found"));
    EXPECT_TRUE(capture.contains("\"nothing.wav\" not found"));
    // Index 0 holds the successful menu.mp3 call, so the two failures follow at 1 and 2, marked
    // "missing" and without an id.
    EXPECT_EQ(audio.calls()[1], "playBackgroundMusic nothing.mp3 loop=0 missing");
    EXPECT_EQ(audio.calls()[2], "playEffect nothing.wav loop=0 missing");

    // Bare names are found only through the "audio" search path.
    files.setSearchPaths({});
    EXPECT_EQ(audio.playEffect("button.mp3"), 0u);
}

} // namespace
