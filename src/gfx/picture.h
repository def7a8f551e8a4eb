// A Canvas whose bitmap comes from a BMP, JPEG or GIF file, recognised by its first bytes, and a
// background worker that samples every pixel of each new image into memory, so that the game thread
// reads colours without going back to the bitmap. Loaded and drawn on the game thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "gfx/canvas.h"

enum class ImageKind : std::int32_t { none = 0, bmp = 1, jpeg = 2, gif = 3, png = 4 };

// Decided by the first eight bytes of the file, never by its name; the file is left rewound.
ImageKind DetectImageKind(std::istream& file);

// The image of a Picture: the one owner of every bitmap the Picture shows, the decoded file's or
// the one a Canvas operation put in its place. Releases each exactly once.
class ImageSource {
  public:
    ImageSource() = default;
    ~ImageSource() { Release(); }
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // 1 when the file was opened, recognised and decoded. A file that cannot be opened leaves the
    // current image in place; any other failure leaves no image.
    int Open(std::string_view backslashPath);
    platform::BitmapHandle Bitmap() const { return image; }
    // Releases the current image and owns next instead, which comes from no file.
    void Adopt(platform::BitmapHandle next);
    void Release();

    ImageKind kind = ImageKind::none;  // of the file last opened

  private:
    platform::BitmapHandle image = nullptr;
};

class Picture : public Canvas {
  public:
    Picture();
    ~Picture() override;

    // 1 when the file became the Picture's image; sampling then starts unless sampleDelay < 0.
    int Load(std::string_view backslashPath);
    // Shows image, which its ImageSource holds, and samples it.
    void UseImage(platform::BitmapHandle image);
    // Forgets the image and its sample; the image stays its ImageSource's.
    void Unload();
    const ImageSource& Source() const { return *source; }

    void StartSampling(platform::BitmapHandle image);
    int IsSampled() const;
    // The sampled colour (COLORREF) at (col, row); 0 before the sample is complete or outside it.
    std::uint32_t SampledPixel(int col, int row) const;
    // Refused (0) while a worker runs.
    int SetSampleDelay(std::int32_t ms);

  protected:
    // The Canvas operations' bitmaps become the ImageSource's too.
    void ReplaceBitmap(platform::BitmapHandle next) override;

  private:
    void SampleWorker();
    bool SamplerRunning() const;
    void StopSampler();

    std::unique_ptr<ImageSource> source;
    std::vector<std::uint32_t> pixels;
    std::int32_t pixelsReady = 0;
    mutable std::mutex pixelLock;
    std::thread sampler;
    platform::BitmapHandle sampleBitmap = nullptr;
    std::int32_t sampleDelay = 0;

    // Cooperative stop: the worker looks at stopRequested after every row and wakes from its
    // per-row sleep when it is set. samplerDone is set as the worker's last act.
    mutable std::mutex stopLock;
    std::condition_variable stopSignal;
    bool stopRequested = false;
    bool samplerDone = true;
};
