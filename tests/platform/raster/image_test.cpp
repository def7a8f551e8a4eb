/*
 * Checks the picture readers by giving them files whose pixels are known beforehand. BMP files are
 * assembled byte by byte here and go through a file on disk, while GIF and JPEG data comes from
 * netpbm's encoders or from literals and is decoded in memory. Accepted pictures are compared as
 * 0x00RRGGBB values, top row first. Broken ones, or ones that claim absurd sizes, must give a null
 * bitmap.
 */
#include "platform/raster/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testing_support::PixelsOf;
using testing_support::SetPixelsOf;

using testing_support::Netpbm;
using testing_support::Ppm;
using testing_support::TempWorkDir;
using testing_support::WriteFile;

// Lets unique_ptr hand the bitmap back through DeleteBitmap, so that a test left early by a failed
// ASSERT still releases it.
struct BitmapDeleter {
    void operator()(platform::Bitmap* bitmap) const { platform::DeleteBitmap(bitmap); }
};
using OwnedBitmap = std::unique_ptr<platform::Bitmap, BitmapDeleter>;

// Appends the low 16 bits, low byte first, and drops the rest: 0x7C00 becomes the bytes 00 7C.
// Le32 relies on the dropping when it passes its whole value for the lower half.
void Le16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Le32(std::string& out, std::uint32_t value) {
    Le16(out, value);
    Le16(out, value >> 16);
}

// A .bmp file with a 40-byte info header; rows are given as stored, padding included.
std::string Bmp(int width, int height, int bits, const std::string& palette,
                const std::string& rows, std::uint32_t compression = 0) {
    std::string info;
    Le32(info, 40);
    Le32(info, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored from the top down. The cast keeps its two's complement
    // bits, so -2 is written as 0xFFFFFFFE.
    Le32(info, static_cast<std::uint32_t>(height));
    Le16(info, 1);
    Le16(info, static_cast<std::uint32_t>(bits));
    Le32(info, compression);
    Le32(info, static_cast<std::uint32_t>(rows.size()));
    Le32(info, 0);
    Le32(info, 0);
    Le32(info, 0);
    Le32(info, 0);
    std::string file = "BM";
    // The pixel rows begin after the 14-byte file header, the info header and whatever was passed
    // as the palette. With two palette entries of 4 bytes that is 14 + 40 + 8 = 62.
    const auto offBits = static_cast<std::uint32_t>(14 + info.size() + palette.size());
    Le32(file, offBits + static_cast<std::uint32_t>(rows.size()));
    Le32(file, 0);
    Le32(file, offBits);
    return file + info + palette + rows;
}

// Goes through a real file because LoadBitmapFromFile takes a name. Each call writes to the same
// name, so the bitmap must be loaded before the next call. The caller owns the result, which is
// null when the file is refused.
OwnedBitmap LoadBmp(const std::string& bytes) {
    WriteFile("image.bmp", bytes);
    return OwnedBitmap(platform::LoadBitmapFromFile("image.bmp"));
}

OwnedBitmap Decode(const std::string& bytes) {
    return OwnedBitmap(
        platform::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

using Pixels = std::vector<std::uint32_t>;

// Stored pixels have blue first, so the bytes 01 02 03 are expected as 0x030201. Two 24-bit pixels
// take 6 bytes and each row is padded to 8. The first two cases hold the same bytes and differ in
// the sign of the height, which swaps the expected rows.
TEST(BitmapFiles, CommonLayoutsDecodeToTheDisplayFormat) {
    TempWorkDir dir;
    struct Case {
        const char* name;
        std::string file;
        int width, height;
        Pixels expected;  // 0x00RRGGBB, top row first
    };
    // The fourth byte of an entry is unused, so entry 0 reads as 0x302010 and entry 1 as white. In
    // the 1-bit case the top bits of 0xA0 are 1, 0, 1, which gives white, entry 0, white.
    const std::string grey = std::string("\x10\x20\x30\x00\xFF\xFF\xFF\x00", 8);  // 2 entries
    const Case cases[] = {
        {"24 bits bottom-up",
         Bmp(2, 2, 24, "",
             std::string("\x01\x02\x03\x04\x05\x06\0\0", 8) +
                 std::string("\x0A\x0B\x0C\x0D\x0E\x0F\0\0", 8)),
         2, 2, Pixels{0x0C0B0A, 0x0F0E0D, 0x030201, 0x060504}},
        {"24 bits top-down",
         Bmp(2, -2, 24, "",
             std::string("\x01\x02\x03\x04\x05\x06\0\0", 8) +
                 std::string("\x0A\x0B\x0C\x0D\x0E\x0F\0\0", 8)),
         2, 2, Pixels{0x030201, 0x060504, 0x0C0B0A, 0x0F0E0D}},
        {"32 bits, alpha byte ignored",
         Bmp(2, 1, 32, "", std::string("\x01\x02\x03\x00\x04\x05\x06\xFF", 8)), 2, 1,
         Pixels{0x030201, 0x060504}},
        {"8 bits with a palette", Bmp(3, 1, 8, grey, std::string("\x01\x00\x01\x00", 4)), 3, 1,
         Pixels{0xFFFFFF, 0x302010, 0xFFFFFF}},
        {"1 bit", Bmp(3, 1, 1, grey, std::string("\xA0\0\0\0", 4)), 3, 1,
         Pixels{0xFFFFFF, 0x302010, 0xFFFFFF}},
        {"16 bits 5-5-5", Bmp(1, 1, 16, "", std::string("\x00\x7C\0\0", 4)), 1, 1,
         Pixels{0xFF0000}},
    };
    for (const Case& c : cases) {
        OwnedBitmap bitmap = LoadBmp(c.file);
        // The lines below dereference the bitmap, so a refused file has to end the test here.
        ASSERT_NE(bitmap, nullptr) << c.name;
        EXPECT_EQ(bitmap->Width(), c.width) << c.name;
        EXPECT_EQ(bitmap->Height(), c.height) << c.name;
        EXPECT_EQ(PixelsOf(*bitmap), c.expected) << c.name;
    }
}

// Bit-field masks, red, green and blue, as they follow a 40-byte info header.
std::string Masks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    // The result is 12 bytes long and is handed to Bmp as its palette, which puts the masks
    // directly behind the info header and moves the pixel rows to offset 66.
    std::string masks;
    Le32(masks, red);
    Le32(masks, green);
    Le32(masks, blue);
    return masks;
}

// One pixel as stored: its low bytes first, the row padded to four bytes.
std::string StoredPixel(int bits, std::uint32_t value) {
    std::string row;
    if (bits == 16)
        Le16(row, value);
    else
        Le32(row, value);
    // The outer remainder turns a padding of 4 into none: a 2-byte row gets 2 zeros, a 4-byte row
    // gets 0.
    return row.append((4 - row.size() % 4) % 4, '\0');
}

// A channel is shifted down from its mask and brought to 8 bits. Wider channels lose their low
// bits, so 0x200 of 10 bits becomes 0x80. Narrower ones are scaled so that their largest value
// gives 0xFF: in the 2-bit case 3, 2 and 1 become FF, AA and 55.
TEST(BitmapFiles, BitFieldLayoutsDecodeEachChannelFromItsMask) {
    TempWorkDir dir;
    struct Case {
        const char* name;
        int bits;
        std::uint32_t red, green, blue;
        std::uint32_t stored;
        std::uint32_t expected;  // 0x00RRGGBB
    };
    const Case cases[] = {
        {"32 bits, the default layout", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456,
         0x123456},
        {"32 bits, red on top, green in bits 4..11, blue in bits 16..23", 32, 0xFF000000,
         0x00000FF0, 0x00FF0000, 0x12560340, 0x123456},
        {"32 bits, blue and red swapped", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x00563412,
         0x123456},
        {"32 bits, 10-bit channels cut to their top 8 bits", 32, 0x3FF00000, 0x000FFC00, 0x000003FF,
         (0x3FFu << 20) | (0x200u << 10) | 0x0FF, 0xFF803F},
        {"32 bits, 2-bit channels scaled up", 32, 0x00000030, 0x0000000C, 0x00000003, 0x00000039,
         0xFFAA55},
        {"16 bits, 5-6-5", 16, 0xF800, 0x07E0, 0x001F, 0xF81F, 0xFF00FF},
        {"16 bits, 5-6-5 green alone", 16, 0xF800, 0x07E0, 0x001F, 0x07E0, 0x00FF00},
        {"16 bits, 5-5-5", 16, 0x7C00, 0x03E0, 0x001F, 0x4210, 0x848484},
        {"16 bits, 4-4-4 in the low bits", 16, 0x0F00, 0x00F0, 0x000F, 0x0F80, 0xFF8800},
        {"16 bits, blue on top", 16, 0x001F, 0x07E0, 0xF800, 0xF800, 0x0000FF},
    };
    for (const Case& c : cases) {
        // Compression 3 is what tells the reader that the colour layout is given by masks.
        const std::string file =
            Bmp(1, 1, c.bits, Masks(c.red, c.green, c.blue), StoredPixel(c.bits, c.stored), 3);
        const OwnedBitmap bitmap = LoadBmp(file);
        if (bitmap == nullptr) {
            // Records the failure and goes on, so that one refused layout does not hide the
            // results of the others.
            ADD_FAILURE() << c.name << ": refused";
            continue;
        }
        EXPECT_EQ(PixelsOf(*bitmap), Pixels{c.expected}) << c.name;
    }
}

// Each case breaks one thing in an otherwise plausible file. The truncated one loses 5 bytes
// because the last row ends in 2 bytes of padding: cutting 5 is sure to take away pixel data as
// well.
TEST(BitmapFiles, BrokenFilesAreRefused) {
    TempWorkDir dir;
    const std::string good = Bmp(2, 2, 24, "", std::string(16, '\x7F'));
    std::string absurd = Bmp(100000, 100000, 24, "", std::string(16, '\x7F'));
    // The two data bytes are the run-length code for the end of the bitmap. Such a stream may be
    // short for any picture size, so the claimed size has to be judged by itself and not against
    // the length of the data.
    std::string absurdRle = Bmp(100000, 100000, 8, std::string(8, '\0'), std::string("\0\1", 2), 1);
    std::string zeroWide = Bmp(0, 2, 24, "", std::string(16, '\x7F'));
    std::string badInfo = good;
    // Byte 14 is the lowest byte of the info header's size field, the first one after the file
    // header.
    badInfo[14] = 7;  // no header has 7 bytes
    const auto bitFields = [](int bits, std::uint32_t red, std::uint32_t green,
                              std::uint32_t blue) {
        return Bmp(1, 1, bits, Masks(red, green, blue), std::string(4, '\x7F'), 3);
    };
    // The rows start where the masks should be, and the file ends before them.
    const std::string noMasks = Bmp(1, 1, 32, "", std::string(4, '\x7F'), 3);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"signature only", "BM"},
        {"truncated rows", good.substr(0, good.size() - 5)},
        {"header claims 100000 x 100000", absurd},
        {"compressed, claims 100000 x 100000", absurdRle},
        {"zero width", zeroWide},
        {"unknown info header size", badInfo},
        {"text", "BMthis is not a bitmap at all, just words"},
        {"bit fields, a zero mask", bitFields(32, 0xFF0000, 0, 0xFF)},
        {"bit fields, a mask with a gap", bitFields(32, 0xFF0000, 0xF0F0, 0xF)},
        {"bit fields, overlapping masks", bitFields(32, 0xFFFF00, 0xFF00, 0xFF)},
        {"bit fields, a mask beyond 16 bits", bitFields(16, 0x1F0000, 0x07E0, 0x001F)},
        {"bit fields, no room for the masks", noMasks},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(LoadBmp(bytes), nullptr) << name;
    EXPECT_EQ(platform::LoadBitmapFromFile("missing.bmp"), nullptr);
}

// A picture made with netpbm's encoders from pixels given one by one.
std::string Encoded(const Ppm& picture, const std::string& encoder,
                    const std::vector<std::string>& options = {}) {
    // The caller's options follow -quiet, which keeps netpbm's remarks off the output of the
    // tests.
    std::vector<std::string> arguments{"-quiet"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return Netpbm(encoder, arguments, testing_support::EncodePpm(picture));
}

// Calls colour(x, y) row by row from the top left, the same order in which PixelsOf is compared,
// so picture.pixels can serve directly as the expected result.
template <class Colour>
Ppm Painted(int width, int height, Colour colour) {
    Ppm picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.pixels.push_back(colour(x, y));
    return picture;
}

// GIF keeps colours exactly, so its pixels must be equal. JPEG does not, so there the test reads
// the two outermost pixels of the top row, farthest from the colour edge at x = 8, and asks for
// strong red and blue.
TEST(PictureFiles, GifAndJpegDecodeAtTheirOwnSize) {
    const Ppm redAndBlue{2, 1, {0xFF0000, 0x0000FF}};
    OwnedBitmap gif = Decode(Encoded(redAndBlue, "pamtogif"));
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(PixelsOf(*gif), redAndBlue.pixels);

    const Ppm halves = Painted(16, 8, [](int x, int) { return x < 8 ? 0xFF0000u : 0x0000FFu; });
    OwnedBitmap jpeg = Decode(Encoded(halves, "pnmtojpeg", {"-quality=100"}));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->Width(), 16);
    EXPECT_EQ(jpeg->Height(), 8);
    const std::uint32_t left = PixelsOf(*jpeg)[0], right = PixelsOf(*jpeg)[15];
    EXPECT_GT((left >> 16) & 0xFF, 0xC0u);  // lossy, but clearly red and blue
    EXPECT_GT(right & 0xFF, 0xC0u);
    EXPECT_EQ(left & 0xFF000000u, 0u);
}

// The GIF moved to (left, top) on a larger logical screen: its header and image descriptor
// rewritten, the image data kept.
std::string OnLargerScreen(std::string gif, int screenWidth, int screenHeight, int left, int top) {
    // Overwrites two bytes in place, low byte first, so the file keeps its length and later
    // offsets stay valid.
    const auto putLe16 = [&gif](std::size_t at, int value) {
        gif[at] = static_cast<char>(value & 0xFF);
        gif[at + 1] = static_cast<char>(value >> 8);
    };
    putLe16(6, screenWidth);
    putLe16(8, screenHeight);
    // The signature takes 6 bytes and the screen descriptor 7, so whatever follows them starts at
    // 13.
    std::size_t at = 13;
    // The low three bits n give a table of 2^(n+1) colours of 3 bytes each: n = 7 means 3 << 8 =
    // 768 bytes.
    if (gif[10] & 0x80) at += std::size_t{3} << ((gif[10] & 7) + 1);  // the global colour table
    while (at < gif.size() && gif[at] == '\x21') {                    // extensions: skipped
        // Passes the two marker bytes, then hops over blocks that start with their own length
        // until a length of 0. The cast matters where char is signed, as a length above 127 would
        // otherwise move the position backwards.
        for (at += 2; at < gif.size() && gif[at] != 0;) at += 1 + std::uint8_t(gif[at]);
        ++at;
    }
    // The offsets below count from this marker byte. Running past the end makes at() throw, so a
    // file without an image is not patched.
    EXPECT_EQ(gif.at(at), '\x2C') << "no image descriptor";
    putLe16(at + 1, left);
    putLe16(at + 3, top);
    return gif;
}

// Our GIF reader against netpbm's, pixel for pixel: many colours (long LZW codes, table resets),
// interlaced rows, two colours, one colour, a frame smaller than its screen.
TEST(PictureFiles, GifPixelsMatchAnotherDecoder) {
    // 256 colours scattered, so that few strings repeat and the code table fills over and over.
    const auto scattered = [](int x, int y) {
        // The red byte is i itself, so there are at most 256 different colours and a GIF can hold
        // the picture without loss. The multiplications wrap around in unsigned arithmetic, which
        // is well defined.
        const std::uint32_t i =
            (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 8 & 0xFF;
        return (i << 16) | ((0xFF - i) << 8) | (i * 7 & 0xFF);
    };
    const auto ramp = [](int x, int y) {
        // x * 23 + y runs from 0 to 850 over the 37 x 23 picture, which makes i run from 0 to 199.
        const std::uint32_t i = std::uint32_t(x * 23 + y) * 200 / (37 * 23);
        return ((0xFF - i) << 16) | i;
    };
    const auto disc = [](int x, int y) {
        return (x - 50) * (x - 50) + (y - 30) * (y - 30) < 400 ? 0x000000u : 0xFFFFFFu;
    };
    const struct {
        const char* name;
        Ppm picture;
        std::vector<std::string> options;
    } cases[] = {
        {"256 colours", Painted(300, 200, scattered), {}},
        {"200 colours, interlaced", Painted(37, 23, ramp), {"-interlace"}},
        {"two colours", Painted(100, 60, disc), {}},
        {"one colour", Painted(9, 7, [](int, int) { return 0x336699u; }), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Encoded(c.picture, "pamtogif", c.options);
        // An encoder that failed or could not be started would leave nothing to compare, so the
        // test ends here.
        ASSERT_FALSE(file.empty());
        // The netpbm decoder may write a grey or black-and-white picture; the pixels are the same.
        const Ppm reference = testing_support::DecodePpm(
            Netpbm("ppmtoppm", {"-quiet"}, Netpbm("giftopnm", {"-quiet"}, file)));
        // Compares netpbm's round trip with the painted picture first. If these differ, the file
        // itself is not what the case describes, and a comparison with our reader would prove
        // nothing.
        ASSERT_EQ(reference.pixels, c.picture.pixels) << "netpbm disagrees with itself";

        OwnedBitmap gif = Decode(file);
        ASSERT_NE(gif, nullptr);
        EXPECT_EQ(gif->Width(), reference.width);
        EXPECT_EQ(gif->Height(), reference.height);
        EXPECT_EQ(PixelsOf(*gif), reference.pixels);

        // The same frame at (3, 2) on a screen 4 pixels wider and 3 taller: black around it.
        const int width = reference.width + 4, height = reference.height + 3;
        // Row y of the frame goes to row y + 2, from column 3 on. For the 9 x 7 picture the screen
        // is 13 x 10, so the first frame row starts at index 2 * 13 + 3 = 29, and one column on
        // the right and one row at the bottom stay black.
        Pixels placed(std::size_t(width) * height, 0);
        for (int y = 0; y < reference.height; ++y)
            std::copy_n(&reference.pixels[std::size_t(y) * reference.width], reference.width,
                        &placed[std::size_t(y + 2) * width + 3]);
        OwnedBitmap onScreen = Decode(OnLargerScreen(file, width, height, 3, 2));
        ASSERT_NE(onScreen, nullptr);
        EXPECT_EQ(onScreen->Width(), width);
        EXPECT_EQ(onScreen->Height(), height);
        EXPECT_EQ(PixelsOf(*onScreen), placed);
    }
}

// Two 2 x 2 frames, green then magenta, shown in a loop.
TEST(PictureFiles, AnimatedGifGivesItsFirstFrame) {
    // Lengths are given for the pieces because they contain zero bytes, which would end a plain
    // literal early.
    const std::string frame = std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8) +  // 0.1 s
                              std::string("\x2C\0\0\0\0\x02\0\x02\0\0", 10);        // 2 x 2
    const std::string anim =
        std::string("GIF89a\x02\0\x02\0\x80\0\0", 13) +
        std::string("\x00\xFF\x00\xFF\x00\xFF", 6) +                // colours 0 and 1
        std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19) +  // loop for ever
        frame + std::string("\x02\x02\x84\x51\0", 5) +              // four of colour 0
        frame + std::string("\x02\x02\x8C\x53\0", 5) +              // four of colour 1
        ";";
    // Asks netpbm for the second frame to prove that the file really holds another colour there.
    // Without this check, a reader that returned the last frame might go unnoticed.
    const Ppm frames = testing_support::DecodePpm(Netpbm("giftopnm", {"-quiet", "-image=2"}, anim));
    ASSERT_EQ(frames.pixels, Pixels(4, 0xFF00FF)) << "the second frame is not the other colour";
    OwnedBitmap gif = Decode(anim);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(PixelsOf(*gif), Pixels(4, 0x00FF00));
}

// A 4 x 3 screen whose first image claims to be 4 x 768 and whose data runs into a second GIF:
// another reader freed a wild pointer on it. Decoded or not, nothing outside the screen.
TEST(PictureFiles, MalformedGifStaysWithinItsScreen) {
    const std::string bytes(
        "\x47\x49\x46\x38\x39\x61\x04\x00\x03\x00\xF0\x00\x00\xFF\xA5\x01\x00\x00\x00\x21\xF9\x04"
        "\x00\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x04\x00\x00\x03\x00\x02\x03\x84\x8F\xE6\x70\x6C"
        "\x61\x11\x69\x6E\x20\xEC\x74\x00\x00\x61\x10\x00\x01\x27\x6E\x74\x47\x2C\x61\x78\x49\x56"
        "\x47\x74\x00\x49\x46\x38\x39\x61\x04\x00\x03\x00\xF0\x00\x00\xFF\xA5\x00\xFF\xA5\x00\x21"
        "\xF9\x04\x00\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x04\x00\x03\x00\x00\x02\x03\x84\x8F\x56"
        "\x00\x3B\x46\x38\x39\x61\x04\x00\x03\x00\xF0\x00\x00\xFF\xA5\x00\xFF\xA5\x00\x21\xF9\x04"
        "\x00\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x04\x00\x03\x00\x7D\x00\x02\x03\x84\x8F\x56\x00"
        "\x3B\x3B\x20\x6E\x6F\xFF\x01\x05\xFF\x00\xFF\xFF\xFF\xFF\xAE\x47\x2C\x61\x78\x49\x56\x47"
        "\x74\x00\x49\x46\x38\x39\x61\x04\x00\x03\x00\xF0\x00\x00\xFF\xA5\x00\xFF\xA5\x00\x21\xF9"
        "\x04\x00\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x04\x00\x03\x00\x00\x02\x03\x84\x8F\x56\x00"
        "\x3B\x46\x38\x39\x61\x04\x00\x03\x00\xF0\x00\x00\xFF\xA5\x00\xFF\xA5\x00\x21\xF9\x04\x00"
        "\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x04\x00\x03\x00\x7D\x00\x02\x03\x84\x8F\x56\x00\x3B"
        "\x3B\x20\x6E\x6F\xFF\x01\x05\xFF\x00\xFF\xFF\xFF\xFF\xAE\x00\x0D\x0A",
        281);
    OwnedBitmap gif = Decode(bytes);
    // Both outcomes pass, but a bitmap that is returned must have the size of the screen, not the
    // height of 768 that the image claims.
    if (gif != nullptr) {
        EXPECT_EQ(gif->Width(), 4);
        EXPECT_EQ(gif->Height(), 3);
    }
}

// Each size claim comes with only a few bytes of data. 65535 x 65535 is 4294836225, which just
// fits 32 bits, while the same count at 4 bytes a pixel does not. In hugeGifFrame the screen is
// small and acceptable, so the frame's own size has to be checked as well.
TEST(PictureFiles, BrokenOrAbsurdPicturesAreRefused) {
    std::string jpegGarbage = "\xFF\xD8\xFF\xE0 this is not a jpeg, only its first bytes";
    // A GIF header that claims 65535 x 65535 pixels.
    std::string hugeGif =
        std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13) + std::string(20, '\0');
    // A JPEG frame header that claims 60000 x 60000 pixels, and nothing after it.
    std::string hugeJpeg = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xEA\x60\xEA\x60\x03", 12) +
                           std::string(20, '\x11');
    // A 4 x 3 logical screen whose first image claims 65535 x 65535 pixels.
    std::string hugeGifFrame = std::string(
        "GIF89a\x04\x00\x03\x00\xF0\x00\x00\xFF\xA5\x00\x00\x00\x00\x21\xF9\x04\x00\x00\x00"
        "\x00\x00\x2C\x00\xFF\xFF\xFF\xFF\xFF\xFF\x3F\x01\x02\x03\x84\x8F\x56\x00\x3B",
        44);
    for (const std::string& bytes :
         {jpegGarbage, hugeGif, hugeGifFrame, hugeJpeg, std::string("GIF89a")}) {
        EXPECT_EQ(Decode(bytes), nullptr);
    }
    // No data at all is an ordinary refusal too: a null pointer is allowed with length 0.
    EXPECT_EQ(platform::DecodePicture(nullptr, 0), nullptr);
}

}  // namespace
