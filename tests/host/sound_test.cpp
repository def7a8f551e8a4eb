/*
 * Plays the game's sound effects through the audio output and measures the peak level that
 * results. SetUp writes a square wave of a different amplitude for each effect, so the measured
 * level tells which file was played. Each measurement first waits for the output to catch up.
 */
#include "host/sound.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_fixture.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using namespace audio_fixture;

namespace {

constexpr auto outputLag = 100ms;  // the output runs a buffer or two ahead of the clock

struct GameSound {
    // What the game passes to PlaySoundEffect; file is where the test writes the matching wave.
    std::string_view path;
    const char* file;
    int amplitude;  // each file its own level, to tell which one sounds
};
constexpr GameSound gameSounds[] = {
    {shotSound, "sound/lazer01.wav", 3000},
    {airHitSound, "sound/explo1~aw.wav", 6000},
    {groundHitSound, "sound/explo1.wav", 9000},
    {extraLifeSound, "sound/get_3.wav", 12000},
};

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const GameSound& sound : gameSounds) {
            testing_support::WriteFile(sound.file, SquareWave(sound.amplitude, 300));
        }
    }

    testing_support::TempWorkDir workDir;
};

TEST_F(SoundTest, EachRuleSoundPlaysItsFile) {
    for (const GameSound& sound : gameSounds) {
        SCOPED_TRACE(sound.file);
        PlaySoundEffect(sound.path);
        std::this_thread::sleep_for(outputLag);
        // The levels lie 3000 apart, so a tolerance of 20 cannot confuse two files.
        EXPECT_NEAR(PeakDuring(150ms), sound.amplitude, 20);
        std::this_thread::sleep_for(200ms);
    }
}

TEST_F(SoundTest, AShotIsHeardOverTheMusic) {
    testing_support::WriteFile("sound/tune.mid", MidiFile({squareLead, {{69, 3000}}}));
    const platform::MusicDevice music = platform::MciOpen("mpegvideo", "sound\\tune.mid");
    ASSERT_TRUE(platform::MciPlay(music, false, nullptr));
    std::this_thread::sleep_for(outputLag);
    // Measured before the shot, because the limit for the mixed sound depends on it.
    const int musicAlone = PeakDuring(200ms);
    ASSERT_GT(musicAlone, audiblePeak);

    PlaySoundEffect(shotSound);
    std::this_thread::sleep_for(outputLag);
    // With music at 4000 the limit is 5000, which neither the music nor the shot at 3000 reaches
    // alone.
    EXPECT_GT(PeakDuring(150ms), 3000 + musicAlone / 2);
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(PeakDuring(300ms), audiblePeak);  // the music goes on
    platform::MciClose(music);
}

}  // namespace
