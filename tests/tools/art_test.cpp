// Pixel art, sounds and the tune: the rules that keep a slip in the sources from shipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "content/image.h"
#include "content/music.h"
#include "content/sound.h"
#include "content/sprites.h"

namespace {

TEST(Art, TextPicturesRejectUnknownSymbolsAndRaggedRows) {
    const std::vector<content::PaletteEntry> palette = {{'a', 0x102030}};
    const content::Image image = content::ParseArt("a.\n.a\n", palette);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0x102030, 0, 0, 0x102030}));
    EXPECT_THROW(content::ParseArt("ab\n", palette), std::invalid_argument);
    EXPECT_THROW(content::ParseArt("aa\na\n", palette), std::invalid_argument);
}

// Black is the sprites' transparent colour; the ship's outline must be near-black instead, and
// the icon needs a ship that fills its 32 × 32 square.
TEST(Art, ShipIsASymmetricThirtyTwoSquareWithNoPureBlackInk) {
    const content::Image ship = content::ShipSprite();
    ASSERT_EQ(ship.width, 32);
    ASSERT_EQ(ship.height, 32);
    int ink = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(ship.At(x, y), ship.At(31 - x, y));
            ink += ship.At(x, y) != 0;
        }
    EXPECT_GT(ink, 200);
}

TEST(Sound, EffectsAreShortMonoPcmThatStartAndEndSilent) {
    for (const auto& samples : {content::ShotSound(), content::AirHitSound(),
                                content::GroundBlastSound(), content::ExtraLifeSound()}) {
        ASSERT_GT(samples.size(), 100u);
        EXPECT_LT(samples.size(), static_cast<std::size_t>(content::sampleRate));  // under a second
        EXPECT_LT(std::abs(samples.front()), 64);
        EXPECT_LT(std::abs(samples.back()), 64);
        const std::string file = content::WaveFile(samples);
        EXPECT_EQ(file.size(), 44 + samples.size() * 2);
        EXPECT_EQ(file.substr(0, 4), "RIFF");
        EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(static_cast<unsigned char>(file[34]), 16);  // bits per sample
    }
}

// Walks the track and checks that every note that starts also stops before the end.
TEST(Music, TuneIsAFormatZeroFileOfAMinuteOrTwoWithNoHangingNote) {
    const std::string file = content::TuneMidiFile();
    auto byte = [&file](std::size_t at) { return static_cast<unsigned char>(file.at(at)); };
    ASSERT_EQ(file.substr(0, 4), "MThd");
    EXPECT_EQ(byte(9), 0);   // format 0
    EXPECT_EQ(byte(11), 1);  // one track
    ASSERT_EQ(file.substr(14, 4), "MTrk");
    const std::size_t length = byte(18) << 24 | byte(19) << 16 | byte(20) << 8 | byte(21);
    ASSERT_EQ(file.size(), 22 + length);

    int sounding[16][128] = {};
    std::size_t at = 22;
    bool ended = false;
    while (at < file.size() && !ended) {
        while (byte(at++) & 0x80) {
        }  // delta time
        const int status = byte(at++);
        if (status == 0xFF) {
            ended = byte(at) == 0x2F;
            at += 2 + byte(at + 1);
        } else if ((status & 0xF0) == 0xC0) {
            ++at;
        } else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80) {
            sounding[status & 15][byte(at)] += (status & 0xF0) == 0x90 ? 1 : -1;
            at += 2;
        } else {
            FAIL() << "unexpected status " << status << " at " << at;
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(at, file.size());
    for (const auto& channel : sounding)
        for (int count : channel) EXPECT_EQ(count, 0);
    EXPECT_GE(content::TuneSeconds(), 60);
    EXPECT_LE(content::TuneSeconds(), 120);
}

}  // namespace
