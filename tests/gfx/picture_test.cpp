/*
 * Checks how a Picture recognises, loads, samples and releases images. Load tells the format by
 * the first bytes, keeps the image in its ImageSource and has a worker thread read the colours
 * from a private copy. SampledPixel answers with a colour only when that worker is done, so most
 * tests wait for IsSampled between loading and checking. The number of live bitmaps, compared
 * before and after, shows whether the image and the worker's copy are released.
 */
#include "gfx/picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "gfx/fixtures.h"
#include "platform/window/messagebox.h"
#include "support/test_support.h"

namespace {

using testing_support::TempWorkDir;
using testing_support::WriteFile;

const std::string pngHead("\x89PNG\r\n\x1A\n", 8);

// Sampling runs on another thread, so its result must be waited for; a false return means that it
// did not finish in time.
bool WaitSampled(const Picture& picture) {
    return testing_support::WaitUntil([&] { return picture.IsSampled() == 1; });
}

TEST(ImageKinds, DecidedByTheFirstBytesAndTheFileIsRewound) {
    const std::pair<std::string, ImageKind> cases[] = {
        {"BM\x01\x02", ImageKind::bmp},
        {"GIF89a", ImageKind::gif},
        {"\xFF\xD8\xFF", ImageKind::jpeg},
        {pngHead + "rest", ImageKind::png},
        {pngHead.substr(0, 7), ImageKind::none},
        {"B", ImageKind::none},  // its second byte reads as 0
        {"GI", ImageKind::none},
        {"", ImageKind::none},
        {"\xD8\xFF", ImageKind::none},
    };
    // Seven of the eight PNG signature bytes, or two letters of GIF, are not enough, and the JPEG
    // bytes count only in their order.
    for (const auto& [bytes, kind] : cases) {
        std::istringstream file(bytes);
        EXPECT_EQ(DetectImageKind(file), kind) << bytes;
        // tellg gives -1 on a failed stream, so 0 also shows that reading past the end of a short
        // input left no error state behind.
        EXPECT_EQ(file.tellg(), 0);
    }
}

TEST(PictureLoad, ResultsByContentAndWhatAFailureLeavesBehind) {
    TempWorkDir dir;
    WriteFile("good.bmp", gfx_fixtures::SolidBmpFile(3, 2, 0x00102030));
    WriteFile("bitmap.jpg", gfx_fixtures::SolidBmpFile(4, 4, 0x00102030));
    WriteFile("CAPS.BMP", gfx_fixtures::SolidBmpFile(5, 1, 0x00102030));
    WriteFile("bmp/chr25-5.bmp", gfx_fixtures::SolidBmpFile(6, 1, 0x00102030));
    WriteFile("picture.bmp", pngHead + std::string(40, '\0'));
    WriteFile("text.bmp", "just some words\r\n");
    WriteFile("one.bmp", "B");
    WriteFile("fake.jpg", "\xFF\xD8\xFF\xE0 not really a JPEG at all");
    struct Case {
        const char* path;
        int result;
        int width;  // of the image afterwards; the previous image is 3 wide
    };
    // The content decides, not the extension: bitmap.jpg holds a BMP and loads. Backslashes and a
    // different case in the name still find the file. A file that cannot be found keeps the old
    // image, 3 wide, while one that is there but cannot be decoded leaves no image, so the width
    // is 0.
    for (Case c : {Case{"bitmap.jpg", 1, 4}, Case{"CAPS.BMP", 1, 5}, Case{"bmp\\chr25-5.BMP", 1, 6},
                   Case{"missing.bmp", 0, 3}, Case{"picture.bmp", 0, 0}, Case{"text.bmp", 0, 0},
                   Case{"one.bmp", 0, 0}, Case{"fake.jpg", 0, 0}}) {
        Picture picture;
        ASSERT_EQ(picture.Load("good.bmp"), 1);
        // The first sample must be complete before the next load, or there would be nothing whose
        // survival the check below could show.
        ASSERT_TRUE(WaitSampled(picture));
        EXPECT_EQ(picture.Load(c.path), c.result) << c.path;
        EXPECT_EQ(picture.Width(), c.width) << c.path;
        // Holds after success and failure alike: the Picture shows its source's bitmap, or both
        // have none.
        EXPECT_EQ(picture.Bitmap(), picture.Source().Bitmap()) << c.path;
        if (c.result == 0) {
            // The sample of the previous image survives a failed load.
            EXPECT_EQ(picture.IsSampled(), 1) << c.path;
        }
    }
}

TEST(PictureLoad, EachImageIsReleasedExactlyOnce) {
    TempWorkDir dir;
    WriteFile("a.bmp", gfx_fixtures::SolidBmpFile(3, 2, 1));
    WriteFile("b.bmp", gfx_fixtures::SolidBmpFile(2, 2, 2));
    const std::size_t before = platform::LiveBitmapCount();
    {
        Picture picture;
        ASSERT_EQ(picture.Load("a.bmp"), 1);
        ASSERT_EQ(picture.Load("b.bmp"), 1);
        ASSERT_TRUE(WaitSampled(picture));  // the worker has deleted its private copy
        EXPECT_EQ(platform::LiveBitmapCount(), before + 1);
        // Stored 2 is blue, which a colour reference holds in its high byte. The value also shows
        // that the sample is of b.bmp and not of a.bmp, whose pixels are 1.
        EXPECT_EQ(picture.SampledPixel(1, 1), 0x00020000u);
        // Unload takes the image and its sample out of view but does not release the bitmap; that
        // happens when the Picture is destroyed at the end of the block.
        picture.Unload();
        EXPECT_EQ(picture.Bitmap(), nullptr);
        EXPECT_EQ(picture.IsSampled(), 0);
        EXPECT_EQ(platform::LiveBitmapCount(), before + 1);  // still the ImageSource's
    }
    EXPECT_EQ(platform::LiveBitmapCount(), before);
}

// Every Canvas operation that replaces the bitmap, on a Picture that shows a loaded image and on
// one that never loaded any: each bitmap is released exactly once, the last one with the Picture.
TEST(PictureLoad, CanvasOperationsReplaceTheImageAndReleaseEachBitmapOnce) {
    TempWorkDir dir;
    WriteFile("a.bmp", gfx_fixtures::SolidBmpFile(3, 2, 1));
    WriteFile("b.bmp", gfx_fixtures::SolidBmpFile(4, 4, 2));
    Canvas grabbed;
    ASSERT_EQ(grabbed.LoadBitmapFile("b.bmp"), 1);
    struct Case {
        const char* name;
        void (*replace)(Picture& picture, const Canvas& grabbed);
        int width;
    };
    const Case cases[] = {
        {"CreateBlank", [](Picture& p, const Canvas&) { p.CreateBlank(0, 0, 5, 1); }, 5},
        {"Grab", [](Picture& p, const Canvas& g) { p.Grab(0, 0, 2, 2, g); }, 2},
        {"LoadBitmapFile", [](Picture& p, const Canvas&) { p.LoadBitmapFile("b.bmp"); }, 4},
        {"DeleteBitmap", [](Picture& p, const Canvas&) { p.DeleteBitmap(); }, 0},
    };
    for (const Case& c : cases) {
        for (const bool loaded : {true, false}) {
            // Counted anew for each round and after grabbed has loaded, so that grabbed's own
            // bitmap is part of the base.
            const std::size_t before = platform::LiveBitmapCount();
            {
                Picture picture;
                if (loaded) {
                    ASSERT_EQ(picture.Load("a.bmp"), 1);
                    ASSERT_TRUE(WaitSampled(picture));
                }
                c.replace(picture, grabbed);
                EXPECT_EQ(picture.Width(), c.width) << c.name;
                // At most one bitmap is left, the one the operation made. The loaded image is thus
                // released at once, unlike after Unload, where the source still holds it.
                EXPECT_EQ(platform::LiveBitmapCount(), before + (c.width > 0 ? 1 : 0)) << c.name;
                // A later load takes the place of whatever the operation left.
                ASSERT_EQ(picture.Load("a.bmp"), 1) << c.name;
                EXPECT_EQ(picture.Width(), 3) << c.name;
                // Replaces a loaded image once more, this time without waiting for its sampling,
                // so the Picture is destroyed in the state the operation leaves.
                c.replace(picture, grabbed);
            }
            EXPECT_EQ(platform::LiveBitmapCount(), before) << c.name << (loaded ? " loaded" : "");
        }
    }
}

TEST(PictureSampling, ColoursOnlyOnceCompleteAndInsideTheImage) {
    TempWorkDir dir;
    std::vector<std::uint32_t> pixels(4 * 100, 0x00102030);
    pixels[0] = 0x00AABBCC;
    WriteFile("tall.bmp", gfx_fixtures::BmpFile(4, 100, pixels));
    Picture picture;
    // At 20 ms a row, 100 rows take about two seconds, so the checks after 60 ms fall well within
    // the sampling. The delay has to be set before Load, as it is refused later.
    EXPECT_EQ(picture.SetSampleDelay(20), 1);
    ASSERT_EQ(picture.Load("tall.bmp"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a few rows are read by now
    EXPECT_EQ(picture.IsSampled(), 0);
    // The first row may have been read already, but no colour is given out before the whole image
    // is done.
    EXPECT_EQ(picture.SampledPixel(0, 0), 0u);
    EXPECT_EQ(picture.SetSampleDelay(0), 0);  // refused while the worker runs

    // Reloading stops the slow worker at once and samples again without delay.
    picture.Unload();
    EXPECT_EQ(picture.SetSampleDelay(0), 1);
    ASSERT_EQ(picture.Load("tall.bmp"), 1);
    ASSERT_TRUE(WaitSampled(picture));
    EXPECT_EQ(picture.SetSampleDelay(0), 1);
    // The stored 0x00AABBCC comes back with red and blue swapped.
    EXPECT_EQ(picture.SampledPixel(0, 0), 0x00CCBBAAu);  // a colour reference
    EXPECT_EQ(picture.SampledPixel(3, 99), 0x00302010u);
    // One position beyond each edge. No pixel of the image is black, so 0 can only mean outside;
    // an unchecked (4, 0) would read index 4, the pixel (0, 1), and give 0x00302010.
    for (auto [col, row] : {std::pair{4, 0}, {0, 100}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(picture.SampledPixel(col, row), 0u) << col << "," << row;
    }
}

TEST(PictureSampling, NegativeDelayLoadsWithoutAWorker) {
    TempWorkDir dir;
    WriteFile("a.bmp", gfx_fixtures::SolidBmpFile(3, 2, 1));
    Picture picture;
    EXPECT_EQ(picture.SetSampleDelay(-1), 1);
    ASSERT_EQ(picture.Load("a.bmp"), 1);
    EXPECT_EQ(picture.Width(), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(picture.IsSampled(), 0);
    // Acceptance is a second sign that no worker is running, since a running one makes this call
    // return 0.
    EXPECT_EQ(picture.SetSampleDelay(0), 1);
}

TEST(PictureSampling, DestroyingWhileSamplingStopsTheWorker) {
    TempWorkDir dir;
    WriteFile("tall.bmp", gfx_fixtures::SolidBmpFile(2, 200, 5));
    const std::size_t before = platform::LiveBitmapCount();
    {
        Picture picture;
        // 200 rows at 1000 ms each would take over three minutes, so the destructor has to stop
        // the worker rather than wait for it to finish.
        picture.SetSampleDelay(1000);
        ASSERT_EQ(picture.Load("tall.bmp"), 1);
    }
    // Both the image and the copy of the interrupted worker must be gone by the time the
    // destructor returns.
    EXPECT_EQ(platform::LiveBitmapCount(), before);
}

TEST(PictureSampling, NoImageToCopyIsReportedAndSamplingGoesOn) {
    // These tests have no fixture that empties the list, and exactly one box is expected below.
    platform::ForgetShownErrorBoxes();
    Picture picture;
    picture.UseImage(nullptr);
    // Read without waiting, so the box must have been shown before UseImage returns.
    const auto boxes = platform::ShownErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ピクセル情報の取得に失敗。与えられたHBITMAPが新規DCに結合できない。");
    EXPECT_EQ(boxes[0].caption, "エラー");
    // Sampling counts as complete even without an image, so IsSampled alone does not prove that
    // there are colours to read.
    EXPECT_TRUE(WaitSampled(picture));
    EXPECT_EQ(picture.SampledPixel(0, 0), 0u);
}

}  // namespace
