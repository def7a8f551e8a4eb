// Inputs the fuzz targets found, kept so that their faults stay fixed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/picture.h"
#include "support/test_support.h"

namespace {

using testing_support::TempWorkDir;
using testing_support::WriteFile;

const std::string svgBody =
    "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
    "<rect width='8' height='8' fill='red'/></svg>";

// A file that only begins like a GIF or a JPEG is decoded as that format or not at all: the
// general-purpose decoder must not pick another format (here SVG) from the bytes that follow.
TEST(FuzzRegressions, OnlyTheSignaturesFormatDecodes) {
    const struct {
        const char* name;
        std::string bytes;
        ImageKind kind;
    } cases[] = {
        // Found as is: "GIF", then bytes that are no GIF version, a size of 4626 x 4626 and more.
        {"gif", "GIFL" + std::string(92, '\x12') + "LL%" + svgBody, ImageKind::gif},
        // A frame header of 264 x 264 right after the start, then no further marker.
        {"jpeg", "\xFF\xD8\xFF\xC0\x01\x11\x08\x01\x08\x01\x08\x01" + svgBody, ImageKind::jpeg},
    };
    TempWorkDir dir;
    for (const auto& c : cases) {
        WriteFile("sprite.bmp", c.bytes);
        Picture picture;
        EXPECT_EQ(picture.Load("sprite.bmp"), 0) << c.name;
        EXPECT_EQ(picture.Source().kind, c.kind) << c.name;
        EXPECT_EQ(picture.Bitmap(), nullptr) << c.name;
    }
}

// A small file must not make the decoder allocate for a huge picture: JPEG and GIF are refused
// beyond 2^24 pixels before decoding, by the size of the image the decoder would allocate for.
TEST(FuzzRegressions, PicturesFarLargerThanTheirBytesAreRefused) {
    TempWorkDir dir;
    // Found: a logical screen of 4 x 3, and a first image of 27524 x 22159 pixels.
    const std::string largeImage(
        "GIF89a\x04\x00\x03\x00\xE1\x00\x00mIF89a\x04\x00\x04\x46\x38\x39\x61\x04\x00\x03\x00\xE1"
        "\x00\x00"
        "mIF89a\x04\x00\x04\x00,\x00\x00\x02\x03\x84k\x8FV\x00\x00,\x00\x00\x02\x03\x84k\x8FV\x00;",
        65);
    // Found: a first image of 4 x 2586 with an LZW code size of 71 bits, which the decoder passes
    // over, and after it an image of 65281 x 65535 pixels.
    const std::string largeSecondImage(
        "GIF89a\x04\x00\x03\x00\xF0\x00\x00\xFF\xA5\x00\xFF\x00\x00,"
        "\x00\x00\x00\x00\x04\x00\x1A\x0A\x00G\x0D,\x0AIF\x00\x01\xFF\xFF\xFF\x00\x01\xFF\x00"
        "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
        "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFFOO\x00\x00",
        83);
    // The same with 4097 x 4097 pixels, which the decoder would decode and allocate for.
    const std::string size4097 = "\x01\x10\x01\x10";  // little-endian, as GIF stores it
    std::string largeImage4097 = largeImage;
    largeImage4097.replace(largeImage.find("\x84k\x8FV"), 4, size4097);
    std::string largeSecondImage4097 = largeSecondImage;
    largeSecondImage4097.replace(largeSecondImage.find("\x01\xFF\xFF\xFF"), 4, size4097);
    // A real JPEG whose frame header is changed to 4097 x 4097.
    const testing_support::Ppm red{8, 8, std::vector<std::uint32_t>(64, 0xFF0000)};
    std::string jpeg4097 =
        testing_support::Netpbm("pnmtojpeg", {"-quiet"}, testing_support::EncodePpm(red));
    const std::size_t frame = jpeg4097.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    jpeg4097.replace(frame + 5, 4, "\x10\x01\x10\x01");  // big-endian height and width

    Picture picture;
    for (const std::string& bytes :
         {largeImage, largeImage4097, largeSecondImage, largeSecondImage4097, jpeg4097}) {
        WriteFile("sprite.bmp", bytes);
        EXPECT_EQ(picture.Load("sprite.bmp"), 0) << picture.Width() << " x " << picture.Height();
        EXPECT_EQ(picture.Bitmap(), nullptr);
    }
}

// Found: GIF files whose LZW data made the system's GIF decoder write outside its buffers. Each is
// decoded within its bounds or refused; which of the two is the decoder's choice.
TEST(FuzzRegressions, MalformedGifDataIsDecodedSafelyOrRefused) {
    const std::string cases[] = {
        std::string("GIF89a\x04\x01\x10\x30\x00\x00\x00,\x01\x00\x00\x00,,,\x00\x00\x04"
                    ",,/\x00,,,,,\x11<\x00\x00p`\x00\x00,,,,,,,,,,,,,\x0DN,,\x89G\x0D\x0A,,,,I;;",
                    69),
        std::string("GIF89a\x00\xFF\xA5\x00\x00\x00\x00,,G\x03\x03\x03\x03\x03\x03\x03\x03"
                    "\x17\x00\x00\x00\x00,,,;,\x03\x00,,;,,;,,;,,;",
                    48),
        std::string("GIF89a\x04\x00\x03\x00\x00\xFF\x00,\x00\x00\x00\x00\x04\x00,\x1A\x0A\x00"
                    "\x10\x00\x00\x00\x00\x0A\xF4\xF4\x0A\xF4\xF4\xF4\xF4\xF4\xF4\xF4\x0A",
                    41),
    };
    TempWorkDir dir;
    Picture picture;
    for (const std::string& bytes : cases) {
        WriteFile("sprite.bmp", bytes);
        if (picture.Load("sprite.bmp") == 1) {
            EXPECT_GT(picture.Width(), 0);
            EXPECT_GT(picture.Height(), 0);
        } else {
            EXPECT_EQ(picture.Bitmap(), nullptr);
        }
    }
}

}  // namespace
