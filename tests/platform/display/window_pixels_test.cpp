// The window's pixels must show exactly what copying every pixel every time would show, whatever
// puts, draws, repaints, back-buffer reads, writes and deletes, presents (copied, or read from the
// back buffer's memory by a compositor that holds it a while), exposes, new surfaces, resizes and
// fullscreen presents come in whatever order, and never write memory the compositor holds: checked
// against such a model, driving the class synchronously on surfaces of the test's own, without a
// window thread.
//
// Each of these faults, made on purpose, fails the model test:
//   - going apart without copying the back buffer's part into the window's own pixels;
//   - a repaint over part of the client area taken for one over all of it;
//   - a write into the back buffer alone, or its deletion, that leaves the window showing it;
//   - a client area grown while the window shows the back buffer, without going apart first;
//   - a write into the back buffer the window shows not counted as changed;
//   - a new back buffer shown before a repaint;
//   - the window shown from the back buffer again without the whole counted as changed;
//   - a draw into or a read of the window alone made while it shows the back buffer;
//   - a surface at another address sent only what changed, not the whole;
//   - an enlarged present that leaves the next direct one sending only what changed;
//   - a resize of the same size (SDL's new surface) that sends only what changed;
//   - the back buffer's memory offered to the window system while the window shows its own;
//   - the back buffer moved into shared memory without its pixels;
//   - pixels read or written where the back buffer was before it moved;
//   - a present read straight from the back buffer after one that went elsewhere (an enlarged
//     one) sending only what changed;
//   - a put into window and back buffer, or a write into the back buffer alone, made into memory
//     the compositor holds;
//   - the back buffer moved to another memory without what that one lacks, or with a put's
//     whole destination taken as covered;
//   - a memory left not told of the writes after it;
//   - a new memory taken to lack nothing;
//   - a write into the back buffer in shared memory not counted where it may not be black (a
//     black fill there is then skipped), or what it held before it moved there not counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/display/window_pixels.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_core.h"
#include "support/test_support.h"

namespace {

using namespace platform;

// A picture of the model: every pixel, rows end to end.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    Picture(int width, int height)
        : width(width), height(height), pixels(std::size_t(width) * height, 0) {}
    std::uint32_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// A plain copy of source onto to at (x, y), clipped, as the model makes every copy.
void CopyInto(Picture& to, const Picture& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy)
        for (int sx = 0; sx < source.width; ++sx)
            if (x + sx >= 0 && x + sx < to.width && y + sy >= 0 && y + sy < to.height)
                to.At(x + sx, y + sy) = source.pixels[std::size_t(sy) * source.width + sx];
}

class WindowPixelsModel {
  public:
    explicit WindowPixelsModel(std::uint32_t seed) : random(seed) {
        Resize(40, 30);
        NewBackBuffer();
    }
    ~WindowPixelsModel() {
        DeleteBitmap(backBuffer);
        DeleteBitmap(frame);
    }

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // A frame of random pixels put at (x, y) into the window and, mirrored, the back buffer; or
    // drawn into the window alone.
    void Put(bool mirrored, int width, int height, int x, int y) {
        DeleteBitmap(frame);
        frame = CreateBitmap(width, height);
        Picture picture(width, height);
        for (std::uint32_t& pixel : picture.pixels) pixel = NextColour();
        testing_support::SetPixelsOf(*frame, picture.pixels);
        const DeviceContext windowDC = DeviceContext::OfHolder(&pixels);
        const DeviceContext from = DeviceContext::OfBitmap(frame);
        if (mirrored) {
            ASSERT_TRUE(StretchBltMirrored(windowDC, BackBufferDC(), x, y, width, height, from, 0,
                                           0, width, height, srcCopy));
            CopyInto(backModel, picture, x, y);
        } else {
            ASSERT_TRUE(BitBlt(windowDC, x, y, width, height, from, 0, 0, srcCopy));
        }
        CopyInto(windowModel, picture, x, y);
    }
    // The back buffer changed alone.
    void WriteBackBuffer(int x, int y) {
        const std::uint32_t colour = NextColour();
        SetPixel(BackBufferDC(), x, y, SwapRedBlue(colour));
        if (x >= 0 && x < backModel.width && y >= 0 && y < backModel.height)
            backModel.At(x, y) = colour;
    }
    void BlackenBackBuffer(int x, int y, int width, int height) {
        FillBlack(BackBufferDC(), x, y, width, height);
        CopyInto(backModel, Picture(width, height), x, y);
    }
    // The window's repaint: the back buffer at the client origin, over all of it or not.
    void Repaint(int width, int height) {
        ASSERT_TRUE(BitBlt(DeviceContext::OfHolder(&pixels), 0, 0, width, height, BackBufferDC(), 0,
                           0, srcCopy));
        Picture part(std::min(width, backModel.width), std::min(height, backModel.height));
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) part.At(x, y) = backModel.At(x, y);
        CopyInto(windowModel, part, 0, 0);
    }
    // The old one goes after the new one came, which the window does not show until a repaint.
    void NewBackBuffer() {
        Release(true);  // a window keeps one back buffer: the compositor is done with the old one
        Bitmap* old = backBuffer;
        backBuffer = CreateBitmap(backModel.width, backModel.height);
        backModel = Picture(backModel.width, backModel.height);
        // Drawn on, sometimes, before the window takes it.
        if (old != nullptr && Pick(0, 1) == 0) WriteBackBuffer(Pick(0, 47), Pick(0, 35));
        RasterCore::Share(*backBuffer, pixels);
        WindowPixelsLock(&pixels)->AdoptBackBuffer(*backBuffer);
        DeleteBitmap(old);
    }
    // A present into the current surface: afterwards it shows the model, and what it sends covers
    // every pixel that differs from what it showed before.
    void Present() {
        const Picture before = surface;
        PixelRect sent;
        {
            WindowPixelsLock lock(&pixels);
            sent = lock->CopyChangedTo(
                PixelArea{surface.pixels.data(), surface.width, surface.height, surface.width});
        }
        CountUnsent(before, sent);
        ExpectShown(surface, "present");
        SendToScreen(surface, sent);
        ExpectShown(screen, "present on the screen");
    }
    // A present read by the window system straight from the back buffer's memory, where the
    // window shows it as it stands; otherwise the copy, as the direct presenter does. A compositor
    // keeps what it was sent (held) until it releases it, and nothing may write it meanwhile.
    void PresentShared(bool holds) {
        const Picture before = surface;
        PixelRect sent;
        {
            WindowPixelsLock lock(&pixels);
            const std::optional<SharedPicture> picture = lock->SharedBackBuffer();
            if (!picture) {
                sent = lock->CopyChangedTo(
                    PixelArea{surface.pixels.data(), surface.width, surface.height, surface.width});
                CountUnsent(before, sent);
                SendToScreen(surface, sent);
            } else {
                sent = lock->TakeChangedShared();
                const PixelArea& memory = picture->picture;
                for (int y = sent.top; y < sent.bottom; ++y)
                    for (int x = sent.left; x < sent.right; ++x)
                        screen.At(x, y) = memory.pixels[y * memory.pitch + x];
                if (holds && !sent.IsEmpty()) {
                    lock->SharedHeld();
                    held.push_back({picture->memory->Serial(), memory, Snapshot(memory)});
                }
            }
        }
        ExpectShown(screen, "shared present");
    }
    // The compositor lets go of the memory it was sent longest ago, or of all of it.
    void Release(bool all) {
        ExpectHeldUnwritten();
        WindowPixelsLock lock(&pixels);
        for (std::size_t i = 0; i < (all ? held.size() : std::min<std::size_t>(held.size(), 1));
             ++i)
            lock->SharedReleased(held[i].serial);
        held.erase(held.begin(),
                   all ? held.end() : held.begin() + std::min<std::size_t>(held.size(), 1));
    }
    void ExpectHeldUnwritten() {
        for (const Held& memory : held)
            EXPECT_EQ(Snapshot(memory.picture), memory.pixels)
                << "memory the compositor holds written";
    }
    // What a window system loses on an expose, or a surface SDL made anew at another address.
    void Expose() {
        for (std::uint32_t& pixel : surface.pixels) pixel = 0xBADBAD;
        for (std::uint32_t& pixel : screen.pixels) pixel = 0xBADBAD;
        WindowPixelsLock lock(&pixels);
        lock->ChangeWhole();
    }
    // A surface at another address (the old ones are kept, so none is reused), whose pixels are
    // anything. One SDL makes anew along with a resize comes with a call of Resize.
    void NewSurface() { ReplaceSurface(surface.width, surface.height); }
    void Resize(int width, int height) {
        {
            WindowPixelsLock lock(&pixels);
            lock->Resize(width, height);
        }
        Picture resized(width, height);
        CopyInto(resized, windowModel, 0, 0);
        windowModel = resized;
        screen = Picture(width, height);
        for (std::uint32_t& pixel : screen.pixels) pixel = 0xBADBAD;
        // SDL makes the surface anew, which may land where the old one was.
        if (surface.width == width && surface.height == height)
            for (std::uint32_t& pixel : surface.pixels) pixel = 0xBADBAD;
        else
            ReplaceSurface(width, height);
    }
    void PresentEnlarged() {
        PixelBuffer shown;
        {
            WindowPixelsLock lock(&pixels);
            lock->CopyShownTo(shown);
        }
        Picture picture(shown.width, shown.height);
        picture.pixels = shown.pixels;
        ExpectShown(picture, "fullscreen present");
    }
    void ExpectBackBuffer() {
        Bitmap* copy = CopyBitmap(*backBuffer);
        EXPECT_EQ(testing_support::PixelsOf(*copy), backModel.pixels) << "copy of the back buffer";
        DeleteBitmap(copy);
        const int x = Pick(0, backModel.width - 1), y = Pick(0, backModel.height - 1);
        EXPECT_EQ(SwapRedBlue(GetPixel(BackBufferDC(), x, y)), backModel.At(x, y));
    }

    int Width() const { return windowModel.width; }
    int Height() const { return windowModel.height; }
    int unsent = 0;

  private:
    void ReplaceSurface(int width, int height) {
        retiredSurfaces.push_back(std::move(surface));
        surface = Picture(width, height);
        for (std::uint32_t& pixel : surface.pixels) pixel = 0xBADBAD;
    }
    void SendToScreen(const Picture& from, const PixelRect& sent) {
        for (int y = sent.top; y < sent.bottom; ++y)
            for (int x = sent.left; x < sent.right; ++x) screen.At(x, y) = from.At(x, y);
    }
    void CountUnsent(const Picture& before, const PixelRect& sent) {
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x) {
                const bool inside =
                    x >= sent.left && x < sent.right && y >= sent.top && y < sent.bottom;
                const bool differs =
                    surface.At(x, y) != before.pixels[std::size_t(y) * before.width + x];
                unsent += differs && !inside;
            }
    }
    static std::vector<std::uint32_t> Snapshot(const PixelArea& area) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < area.height; ++y)
            pixels.insert(pixels.end(), area.pixels + y * area.pitch,
                          area.pixels + y * area.pitch + area.width);
        return pixels;
    }
    DeviceContext BackBufferDC() const { return DeviceContext::OfBitmap(backBuffer); }
    std::uint32_t NextColour() { return ++colours & 0x00FFFFFF; }
    void ExpectShown(Picture& shown, const char* what) {
        int wrong = 0;
        for (int y = 0; y < windowModel.height; ++y)
            for (int x = 0; x < windowModel.width; ++x)
                wrong += shown.At(x, y) != windowModel.At(x, y);
        EXPECT_EQ(wrong, 0) << what;
    }

    std::mt19937 random;
    WindowPixels pixels;  // presents are made by the test, when it chooses
    // The surface the copies write, and what the window shows, which the window system may read
    // from elsewhere.
    Picture windowModel{0, 0}, backModel{48, 36}, surface{0, 0}, screen{0, 0};
    std::vector<Picture> retiredSurfaces;
    struct Held {
        std::uint64_t serial;
        PixelArea picture;
        std::vector<std::uint32_t> pixels;  // as sent
    };
    std::vector<Held> held;
    Bitmap* backBuffer = nullptr;
    Bitmap* frame = nullptr;
    std::uint32_t colours = 0;
};

TEST(WindowPixels, EverySequenceShowsWhatCopyingEveryPixelShows) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        WindowPixelsModel model(seed);
        for (int step = 0; step < 400 && !::testing::Test::HasFailure(); ++step) {
            const int w = model.Width(), h = model.Height();
            switch (model.Pick(0, 14)) {
                case 0:
                case 1:
                case 2:  // the frame of play: whole, shifted up and cut by the window's bottom
                    model.Put(true, 32, h + 4, 0, -model.Pick(0, 4));
                    break;
                case 3:
                    model.Put(true, model.Pick(1, w), model.Pick(1, h), model.Pick(-4, w),
                              model.Pick(-4, h));
                    break;
                case 4:
                    model.Put(false, model.Pick(1, 8), model.Pick(1, 8), model.Pick(-4, w),
                              model.Pick(-4, h));
                    break;
                case 5:
                    model.WriteBackBuffer(model.Pick(-1, 48), model.Pick(-1, 36));
                    break;
                case 6:
                    model.BlackenBackBuffer(model.Pick(-4, 48), model.Pick(-4, 36), 5, 5);
                    break;
                case 7:
                    model.ExpectBackBuffer();
                    break;
                case 8:
                    if (model.Pick(0, 4) == 0) model.NewBackBuffer();
                    break;
                case 9:
                    model.Present();
                    break;
                case 10:
                    model.PresentShared(model.Pick(0, 3) != 0);
                    if (model.Pick(0, 2) == 0) model.Release(model.Pick(0, 4) == 0);
                    break;
                case 11:
                    if (model.Pick(0, 1) == 0)
                        model.Expose();
                    else
                        model.NewSurface();
                    break;
                case 12:
                    if (model.Pick(0, 1) == 0)
                        model.Resize(w, h);
                    else if (model.Pick(0, 3) == 0)
                        model.Resize(model.Pick(20, 60), model.Pick(20, 40));
                    break;
                case 13:
                    model.PresentEnlarged();
                    break;
                case 14:
                    if (model.Pick(0, 2) != 0)
                        model.Repaint(48, 36);
                    else
                        model.Repaint(model.Pick(1, w), model.Pick(1, h));
                    break;
            }
        }
        model.ExpectHeldUnwritten();
        model.Present();
        model.ExpectBackBuffer();
        EXPECT_EQ(model.unsent, 0) << "pixels changed on the surface but not sent";
        if (::testing::Test::HasFailure()) FAIL() << "seed " << seed;
    }
}

}  // namespace
