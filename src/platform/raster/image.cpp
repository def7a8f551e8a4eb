#include "platform/raster/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "platform/raster/image_formats.h"
#include "platform/system/files.h"
#include "platform/system/little_endian.h"

namespace platform {

namespace {

std::uint16_t ReadBe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// What the headers of a .bmp file say about its pixels.
struct BmpLayout {
    std::uint32_t offBits = 0;
    long long width = 0;
    long long height = 0;  // negative for rows stored top row first
    int bitCount = 0;
    std::uint32_t compression = 0;
};

constexpr std::uint32_t bmpBitFields = 3;

// Reads and checks the headers of a .bmp file before the decoder allocates anything for it.
bool ReadBmpLayout(std::span<const std::uint8_t> bytes, BmpLayout& layout) {
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    layout.offBits = ReadLe32(&bytes[10]);
    const std::uint32_t infoSize = ReadLe32(&bytes[14]);
    if (infoSize == 12) {  // the old core header: 16-bit sizes
        layout.width = ReadLe16(&bytes[18]);
        layout.height = ReadLe16(&bytes[20]);
        layout.bitCount = ReadLe16(&bytes[24]);
    } else if (infoSize >= 40 && bytes.size() >= 54) {
        layout.width = static_cast<std::int32_t>(ReadLe32(&bytes[18]));
        layout.height = static_cast<std::int32_t>(ReadLe32(&bytes[22]));
        layout.bitCount = ReadLe16(&bytes[28]);
        layout.compression = ReadLe32(&bytes[30]);
    } else {
        return false;
    }
    const long long height = layout.height < 0 ? -layout.height : layout.height;
    if (!ImageSizeFits(layout.width, height)) return false;
    // Uncompressed (0) and bit-field rows must all be in the file.
    if (layout.compression == 0 || layout.compression == bmpBitFields) {
        const long long stride = (layout.width * layout.bitCount + 31) / 32 * 4;
        return layout.offBits <= bytes.size() &&
               stride * height <= static_cast<long long>(bytes.size() - layout.offBits);
    }
    return true;
}

// Where a colour channel sits in a bit-field pixel.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// False for a mask no valid file has: empty, with a gap, or beyond the pixel's bits.
bool ReadChannel(std::uint32_t mask, int bitCount, Channel& channel) {
    if (mask == 0 || (bitCount < 32 && (mask >> bitCount) != 0)) return false;
    channel.shift = std::countr_zero(mask);
    const std::uint32_t field = mask >> channel.shift;
    if ((field & (field + 1)) != 0) return false;
    channel.bits = std::popcount(field);
    return true;
}

// The channel's value as a level 0..255: a wide field keeps its top eight bits, a narrow one
// repeats its bits downward so that its largest value becomes 255.
std::uint32_t Level(std::uint32_t pixel, Channel channel) {
    const std::uint32_t value =
        static_cast<std::uint32_t>((pixel >> channel.shift) & ((1ULL << channel.bits) - 1));
    if (channel.bits >= 8) return value >> (channel.bits - 8);
    const std::uint32_t top = value << (8 - channel.bits);
    std::uint32_t level = top;
    for (int shift = channel.bits; shift < 8; shift += channel.bits) level |= top >> shift;
    return level;
}

// 16- and 32-bit pixels with their own red, green and blue masks, in any contiguous layout.
BitmapHandle DecodeBitFields(std::span<const std::uint8_t> bytes, const BmpLayout& layout) {
    // The masks follow a 40-byte info header and are the first fields after it in a longer one.
    if (bytes.size() < 66) return nullptr;
    const std::uint32_t redMask = ReadLe32(&bytes[54]), greenMask = ReadLe32(&bytes[58]),
                        blueMask = ReadLe32(&bytes[62]);
    if ((redMask & greenMask) != 0 || (redMask & blueMask) != 0 || (greenMask & blueMask) != 0)
        return nullptr;
    Channel red, green, blue;
    if (!ReadChannel(redMask, layout.bitCount, red) ||
        !ReadChannel(greenMask, layout.bitCount, green) ||
        !ReadChannel(blueMask, layout.bitCount, blue))
        return nullptr;
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height < 0 ? -layout.height : layout.height);
    BitmapHandle bitmap = CreateBitmap(width, height);
    if (bitmap == nullptr) return nullptr;
    const std::size_t stride = (static_cast<std::size_t>(width) * layout.bitCount + 31) / 32 * 4;
    const std::size_t pixelBytes = static_cast<std::size_t>(layout.bitCount) / 8;
    const RowWriter rows(*bitmap);
    for (int row = 0; row < height; ++row) {
        const int stored = layout.height < 0 ? row : height - 1 - row;
        const std::uint8_t* in = &bytes[layout.offBits + stored * stride];
        std::uint32_t* out = rows.Row(row);
        for (int col = 0; col < width; ++col, in += pixelBytes) {
            const std::uint32_t pixel = pixelBytes == 2 ? ReadLe16(in) : ReadLe32(in);
            out[col] = (Level(pixel, red) << 16) | (Level(pixel, green) << 8) | Level(pixel, blue);
        }
    }
    return bitmap;
}

// Any decoded surface as a bitmap in the display format.
BitmapHandle FromSurface(SDL_Surface* decoded) {
    if (decoded == nullptr) return nullptr;
    if (!ImageSizeFits(decoded->w, decoded->h)) {
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    BitmapHandle bitmap = nullptr;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(decoded);
    if (surface != nullptr) {
        bitmap = CreateBitmap(surface->w, surface->h);
        if (bitmap != nullptr && SDL_LockSurface(surface) == 0) {
            const RowWriter rows(*bitmap);
            for (int row = 0; row < surface->h; ++row) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch);
                std::uint32_t* out = rows.Row(row);
                for (int col = 0; col < surface->w; ++col) out[col] = in[col] & 0x00FFFFFF;
            }
            SDL_UnlockSurface(surface);
        }
        SDL_FreeSurface(surface);
    }
    return bitmap;
}

// Width and height from a JPEG's frame header, found by walking its marker segments.
bool JpegSize(const std::uint8_t* data, std::size_t size, long long& width, long long& height) {
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const std::size_t length = ReadBe16(&data[at + 2]);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size) return false;
            height = ReadBe16(&data[at + 5]);
            width = ReadBe16(&data[at + 7]);
            return true;
        }
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

// A JPEG file by SDL_image's JPEG reader, once its frame header gives a size that fits.
BitmapHandle DecodeJpeg(const std::uint8_t* data, std::size_t size) {
    long long width = 0, height = 0;
    if (!JpegSize(data, size, width, height) || !ImageSizeFits(width, height)) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (stream == nullptr) return nullptr;
    // The format's own decoder: the general loader would pick any format it finds in the bytes.
    SDL_Surface* decoded = IMG_LoadJPG_RW(stream);
    SDL_RWclose(stream);
    return FromSurface(decoded);
}

}  // namespace

BitmapHandle LoadBitmapFromFile(const std::filesystem::path& path) {
    const std::optional<std::string> file = ReadWholeFile(path, maxImageFileBytes);
    if (!file) return nullptr;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file->data()),
                                              file->size());
    BmpLayout layout;
    if (!ReadBmpLayout(bytes, layout)) return nullptr;
    // SDL reads only the bit-field layouts it has a pixel format for.
    if (layout.compression == bmpBitFields && (layout.bitCount == 16 || layout.bitCount == 32))
        return DecodeBitFields(bytes, layout);
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return nullptr;
    return FromSurface(SDL_LoadBMP_RW(stream, 1));
}

BitmapHandle DecodePicture(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 10 || size > maxImageFileBytes) return nullptr;
    if (std::memcmp(data, "GIF", 3) == 0) return DecodeGif(data, size);
    if (data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size);
    return nullptr;
}

}  // namespace platform
