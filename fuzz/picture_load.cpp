// Image files of arbitrary bytes loaded the way the game loads every sprite, tile and digit: by
// content, into one Picture that is loaded again and again, so that each load also replaces the
// previous image and stops its sampling worker.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::EnterScratchDirectory();
    // The name says BMP whatever the bytes are, as with a user's dropped-in files.
    fuzz_support::WriteInput("sprite.bmp", data, size);

    static Picture picture;
    const int loaded = picture.Load("sprite.bmp");
    const ImageKind kind = picture.Source().kind;
    if (loaded == 1) {
        // Only BMP, JPEG and GIF decode, and a decoded image has pixels.
        if (kind == ImageKind::none || kind == ImageKind::png) __builtin_trap();
        if (picture.Width() <= 0 || picture.Height() <= 0) __builtin_trap();
    } else if (picture.Bitmap() != nullptr) {
        // A file that opened but did not decode leaves no image behind.
        __builtin_trap();
    }
    // Read while the worker may still be sampling: the game reads sampled colours the same way.
    picture.SampledPixel(picture.Width() - 1, picture.Height() - 1);
    return 0;
}
