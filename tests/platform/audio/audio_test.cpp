/*
 * Plays music and waves through the platform's audio functions and judges them by what reaches the
 * output file, comparing the peak of a measured stretch with a silent or an audible level. The
 * fixture writes the tunes, waves and broken files anew before each test. Sound runs in real time,
 * so the sleeps and the lengths of the files belong together: changing one can move a measurement
 * past the end of a sound.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_fixture.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using namespace audio_fixture;

namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // 4000 ticks last 4 s at the default tempo, far beyond the 300 ms measurements, so silence
        // after a stop is not the tune running out.
        const std::string tune = MidiFile({squareLead, {{69, 4000}}});
        testing_support::WriteFile("sound/tune.mid", tune);
        // Six bytes off the end take the end of track (four bytes) and the last two bytes of the
        // note-off, so the track is shorter than its chunk length says.
        testing_support::WriteFile("sound/cut.mid", tune.substr(0, tune.size() - 6));
        testing_support::WriteFile("sound/empty.mid", MidiFile({squareLead, {}}));
        testing_support::WriteFile("sound/garbage.mid", "MThd this is no song");
        testing_support::WriteFile("sound/garbage.wav", "RIFF....WAVEnot a wave");
        // The amplitudes differ, so the measured peak tells which wave is sounding.
        testing_support::WriteFile("sound/long.wav", SquareWave(20000, 1500));
        testing_support::WriteFile("sound/short.wav", SquareWave(3000, 300));
        testing_support::WriteFile("sound/effect.wav", SquareWave(15000, 400));
    }

    testing_support::TempWorkDir workDir;
};

TEST_F(AudioTest, OnlyTheMpegvideoTypeOpensAPlayableFile) {
    struct Case {
        const char* type;
        const char* file;
        bool opens;
    };
    const Case cases[] = {
        {"mpegvideo", "sound\\tune.mid", true},
        {"MPEGVideo", "SOUND\\Tune.MID", true},
        {"sequencer", "sound\\tune.mid", false},
        {"waveaudio", "sound\\tune.mid", false},
        {"mpegvideo", "sound\\missing.mid", false},
        {"mpegvideo", "sound\\garbage.mid", false},
        // A tune that would end the moment it starts, over and over.
        {"mpegvideo", "sound\\cut.mid", false},
        {"mpegvideo", "sound\\empty.mid", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.file);
        const platform::MusicDevice device = platform::MciOpen(c.type, c.file);
        EXPECT_EQ(device != 0, c.opens);
        if (device != 0) {
            EXPECT_TRUE(platform::MciClose(device));
        }
    }
}

TEST_F(AudioTest, CommandsOnNoDeviceOrAClosedOneDoNothing) {
    EXPECT_FALSE(platform::MciPlay(0, true, nullptr));
    EXPECT_FALSE(platform::MciStop(0));
    EXPECT_FALSE(platform::MciClose(0));

    const platform::MusicDevice device = platform::MciOpen("mpegvideo", "sound\\tune.mid");
    ASSERT_NE(device, 0u);
    ASSERT_TRUE(platform::MciClose(device));
    // The closed device's number must stay dead: if this play started the tune, the measurement
    // below would hear it.
    EXPECT_FALSE(platform::MciPlay(device, false, nullptr));
    EXPECT_FALSE(platform::MciStop(device));
    EXPECT_FALSE(platform::MciClose(device));
    EXPECT_LT(PeakDuring(300ms), silentPeak);
}

TEST_F(AudioTest, MusicIsHeardFromPlayUntilStopOrClose) {
    const platform::MusicDevice device = platform::MciOpen("mpegvideo", "sound\\tune.mid");
    ASSERT_NE(device, 0u);

    ASSERT_TRUE(platform::MciPlay(device, false, nullptr));
    EXPECT_GT(PeakDuring(300ms), audiblePeak);
    ASSERT_TRUE(platform::MciStop(device));
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(PeakDuring(300ms), silentPeak);

    // Stop leaves the device open for another play; close then has to silence a tune that is still
    // running.
    ASSERT_TRUE(platform::MciPlay(device, false, nullptr));
    EXPECT_GT(PeakDuring(300ms), audiblePeak);
    ASSERT_TRUE(platform::MciClose(device));
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(PeakDuring(300ms), silentPeak);
}

// The output runs a buffer or two ahead of the clock; a measurement starts after this settling
// time.
constexpr auto outputLag = 100ms;

TEST_F(AudioTest, ANewSoundCutsOffTheOneStillPlaying) {
    platform::PlayWave("sound\\long.wav");
    std::this_thread::sleep_for(outputLag);
    EXPECT_NEAR(PeakDuring(200ms), 20000, 20);

    platform::PlayWave("sound\\short.wav");
    std::this_thread::sleep_for(outputLag);
    // The long wave still sounding would give 20000, or up to 23000 mixed with this one, far
    // outside 3000 ± 20.
    EXPECT_NEAR(PeakDuring(150ms), 3000, 20);
    // The next measurement starts about 450 ms after the short wave did, and that wave lasts 300
    // ms.
    std::this_thread::sleep_for(200ms);
    // The long sound had most of a second left; it does not come back.
    EXPECT_LT(PeakDuring(300ms), silentPeak);
}

TEST_F(AudioTest, AFileThatCannotBePlayedSoundsTheShortDefault) {
    for (const char* file : {"sound\\missing.wav", "sound\\garbage.wav", "sound\\missing.wav"}) {
        SCOPED_TRACE(file);
        // Taken before the call, so that a sound written at once falls inside the measured
        // stretch.
        const std::uintmax_t before = Written();
        platform::PlayWave(file);
        std::this_thread::sleep_for(250ms);
        EXPECT_GT(Peak(before, Written()), audiblePeak);
        EXPECT_LT(PeakDuring(200ms), silentPeak);
    }
}

// Each case runs in a fresh process, since the output is opened only once per run.
TEST_F(AudioTest, WithoutAnOutputEverythingIsSilentAndNothingFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* variable;
        const char* value;
    };
    const Case cases[] = {
        {"SDL_AUDIODRIVER", "no-such-driver"},
        {"SDL_DISKAUDIOFILE", "/no-such-folder/output.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The variable is set inside the statement because the child process starts the program
        // anew, where diskAudio's constructor sets both variables again.
        EXPECT_EXIT(
            {
                setenv(c.variable, c.value, 1);
                platform::PlayWave("sound\\short.wav");
                platform::PlayWave("sound\\missing.wav");
                const platform::MusicDevice device =
                    platform::MciOpen("mpegvideo", "sound\\tune.mid");
                const bool played = platform::MciPlay(device, true, nullptr);
                std::exit(device == 0 && !played ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
