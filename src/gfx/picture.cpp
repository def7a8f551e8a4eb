/*
 * Loads pictures from files and copies their pixels into a plain array on a worker thread, for
 * later lookup. ImageSource owns the image, while the bitmap of a Picture merely points to it.
 * Load opens the file, drops the old samples and starts a worker on a private copy of the image;
 * SampledPixel answers with colours once that worker has finished. stopLock guards the worker's
 * stop and done flags, pixelLock the ready flag. StopSampler must have joined the worker before
 * pixels is changed elsewhere.
 */
#include "gfx/picture.h"

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/raster/image.h"
#include "platform/system/files.h"
#include "platform/window/messagebox.h"

// Judges by the leading bytes, not the file extension. A file shorter than 8 bytes leaves zeros in
// head, which match no signature they reach.
ImageKind DetectImageKind(std::istream& file) {
    std::array<unsigned char, 8> head{};
    file.clear();
    file.seekg(0);
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    // A short read sets the fail flag, and seekg would then not move; clearing it first leaves the
    // stream usable at its start.
    file.clear();
    file.seekg(0);
    static constexpr std::array<unsigned char, 8> png = {0x89, 0x50, 0x4E, 0x47,
                                                         0x0D, 0x0A, 0x1A, 0x0A};
    if (head[0] == 0x42 && head[1] == 0x4D) return ImageKind::bmp;
    if (head[0] == 0x47 && head[1] == 0x49 && head[2] == 0x46) return ImageKind::gif;
    if (head[0] == 0xFF && head[1] == 0xD8) return ImageKind::jpeg;
    if (head == png) return ImageKind::png;
    return ImageKind::none;
}

int ImageSource::Open(std::string_view backslashPath) {
    const std::filesystem::path path = platform::ResolvePath(backslashPath);
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    // Done after the file has opened, so a missing file keeps the old image. A file that opens but
    // can't be decoded leaves none; Load tells the two cases apart by this.
    Release();
    kind = DetectImageKind(file);
    switch (kind) {
        case ImageKind::bmp:
            file.close();
            image = platform::LoadBitmapFromFile(path);
            break;
        case ImageKind::jpeg:
        case ImageKind::gif: {
            file.close();
            const std::optional<std::string> bytes =
                platform::ReadWholeFile(path, platform::maxImageFileBytes);
            if (!bytes) break;
            image = platform::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                            bytes->size());
            break;
        }
        // PNG is recognised but not decoded, so it returns 0 just like an unknown format.
        case ImageKind::none:
        case ImageKind::png:
            break;
    }
    return image != nullptr ? 1 : 0;
}

void ImageSource::Adopt(platform::BitmapHandle next) {
    Release();
    image = next;
}

void ImageSource::Release() {
    platform::DeleteBitmap(image);
    image = nullptr;
    kind = ImageKind::none;
}

Picture::Picture() : source(std::make_unique<ImageSource>()) {}

// Unload leaves bitmap null, so the Canvas destructor that follows has no image to delete a second
// time.
Picture::~Picture() {
    StopSampler();
    Unload();
    source->Release();
    source.reset();
}

int Picture::Load(std::string_view backslashPath) {
    const int result = source->Open(backslashPath);
    if (result == 1) {
        UseImage(source->Bitmap());
    } else if (source->Bitmap() == nullptr) {
        // The file was opened and the old image released with it; the sampled pixels stay.
        bitmap = nullptr;
    }
    return result;
}

void Picture::UseImage(platform::BitmapHandle image) {
    Unload();
    bitmap = image;
    StartSampling(image);
}

// The worker writes pixels without a lock, so it has to be joined before the array is cleared.
void Picture::Unload() {
    StopSampler();
    {
        std::lock_guard lock(pixelLock);
        pixelsReady = 0;
    }
    pixels.clear();
    pixels.shrink_to_fit();
    // The image itself belongs to the ImageSource.
    bitmap = nullptr;
}

// Canvas operations replace the bitmap through this override, which hands ownership to source and
// keeps both pointers equal. Samples taken earlier stay as they are.
void Picture::ReplaceBitmap(platform::BitmapHandle next) {
    source->Adopt(next);
    bitmap = next;
}

bool Picture::SamplerRunning() const {
    std::lock_guard lock(stopLock);
    return !samplerDone;
}

// A worker that has finished is still joinable, and assigning a new thread over it would end the
// program; StartSampling therefore calls this first. A waiting worker is woken at once, otherwise
// it stops after its current row.
void Picture::StopSampler() {
    if (!sampler.joinable()) return;
    {
        std::lock_guard lock(stopLock);
        stopRequested = true;
    }
    stopSignal.notify_all();
    sampler.join();
}

void Picture::StartSampling(platform::BitmapHandle image) {
    StopSampler();
    // A negative delay turns sampling off: pixelsReady stays 0 after Unload, and SampledPixel
    // returns 0.
    if (sampleDelay < 0) return;
    if (image == nullptr) {
        platform::ShowErrorBox(
            window, "ピクセル情報の取得に失敗。与えられたHBITMAPが新規DCに結合できない。",
            "エラー");
    }
    sampleBitmap = image != nullptr ? platform::CopyBitmap(*image) : nullptr;
    {
        std::lock_guard lock(stopLock);
        stopRequested = false;
        // Set before the thread starts, so that SetSampleDelay is refused from this moment and not
        // just once the worker gets going.
        samplerDone = false;
    }
    sampler = std::thread(&Picture::SampleWorker, this);
}

void Picture::SampleWorker() {
    platform::BitmapHandle copy = sampleBitmap;
    const int w = copy != nullptr ? copy->Width() : 0;
    const int h = copy != nullptr ? copy->Height() : 0;
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    bool stopped = false;
    // The copy is the sampler's own: holding its rows throughout keeps nobody waiting.
    std::optional<platform::RowReader> rows;
    if (copy != nullptr) rows.emplace(*copy);
    for (int row = 0; row < h && !stopped; ++row) {
        const std::uint32_t* in = rows->Row(row);
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(row) * w;
        for (int col = 0; col < w; ++col) {
            out[col] = platform::SwapRedBlue(in[col]);  // sampled as colour references
        }
        // One pause per row, the last included: 64 rows at a delay of 5 ms take at least about 320
        // ms unless stopped. The lock is free during the yield or the wait, so StopSampler can set
        // its flag.
        std::unique_lock lock(stopLock);
        if (sampleDelay == 0) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        } else {
            stopSignal.wait_for(lock, std::chrono::milliseconds(sampleDelay),
                                [this] { return stopRequested; });
        }
        stopped = stopRequested;
    }
    rows.reset();
    platform::DeleteBitmap(copy);
    sampleBitmap = nullptr;
    // A stopped worker leaves the flag at 0, so a partly filled array is never read as a sample.
    if (!stopped) {
        std::lock_guard lock(pixelLock);
        pixelsReady = 1;
    }
    // Comes last, after the final read of sampleDelay, so that SetSampleDelay can't change the
    // value under a running worker.
    std::lock_guard lock(stopLock);
    samplerDone = true;
}

int Picture::IsSampled() const {
    std::lock_guard lock(pixelLock);
    return pixelsReady;
}

// Returns 0 when unsampled or out of range, which is also the value of black; IsSampled tells
// whether samples exist. In a picture 32 wide, column 5 of row 2 is element 69.
std::uint32_t Picture::SampledPixel(int col, int row) const {
    if (IsSampled() != 1) return 0;
    const int w = Width();
    const int h = Height();
    if (row < 0 || row >= h) return 0;
    if (col < 0 || col >= w) return 0;
    // The bitmap may have been replaced by a Canvas operation since it was sampled.
    const std::size_t index = static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * w;
    return index < pixels.size() ? pixels[index] : 0;
}

int Picture::SetSampleDelay(std::int32_t ms) {
    if (SamplerRunning()) return 0;
    sampleDelay = ms;
    return 1;
}
