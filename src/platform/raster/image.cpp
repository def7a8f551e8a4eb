#include "platform/raster/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/little_endian.h"

namespace platform {

namespace {

// The game's largest picture is 512 x 474. Far larger claims (here beyond 4096 x 4096) are refused
// before any decoder allocates for them: a few bytes of header can ask for gigabytes.
constexpr long long maxImagePixels = 1LL << 24;

std::uint16_t ReadBe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

bool SizeFits(long long width, long long height) {
    return width > 0 && height > 0 && width <= maxBitmapSide && height <= maxBitmapSide &&
           width * height <= maxImagePixels;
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
    if (!SizeFits(layout.width, height)) return false;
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
    if (!SizeFits(decoded->w, decoded->h)) {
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

// GIF files are decoded here rather than by SDL_image, whose GIF reader frees a wild pointer on
// some malformed files. Only the first image is decoded, onto a black logical screen; its
// transparent pixels stay black, the game's transparent colour.
class GifReader {
  public:
    GifReader(const std::uint8_t* data, std::size_t size) : bytes(data), byteCount(size) {}

    BitmapHandle Decode() {
        if (byteCount < 13 ||
            (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) {
            return nullptr;
        }
        const int screenWidth = ReadLe16(&bytes[6]);
        const int screenHeight = ReadLe16(&bytes[8]);
        if (!SizeFits(screenWidth, screenHeight)) return nullptr;
        at = 13;
        std::array<std::uint32_t, 256> globalTable{};
        const bool hasGlobalTable = (bytes[10] & 0x80) != 0;
        if (hasGlobalTable && !ReadTable(bytes[10], globalTable)) return nullptr;
        int transparent = -1;
        while (at < byteCount) {
            const std::uint8_t block = bytes[at++];
            if (block == 0x21) {  // extension: label, then sub-blocks
                if (at >= byteCount) return nullptr;
                const std::uint8_t label = bytes[at++];
                // Graphic control: size 4, flags, delay (2), transparent index.
                if (label == 0xF9 && at + 5 <= byteCount && bytes[at] >= 4) {
                    transparent = (bytes[at + 1] & 1) ? bytes[at + 4] : -1;
                }
                std::vector<std::uint8_t> ignored;
                if (!ReadSubBlocks(ignored)) return nullptr;
            } else if (block == 0x2C) {
                return DecodeImage(screenWidth, screenHeight, hasGlobalTable, globalTable,
                                   transparent);
            } else {
                return nullptr;  // the trailer before any image, or a broken block structure
            }
        }
        return nullptr;
    }

  private:
    bool ReadTable(std::uint8_t flags, std::array<std::uint32_t, 256>& table) {
        const std::size_t entries = std::size_t{2} << (flags & 7);
        if (at + entries * 3 > byteCount) return false;
        for (std::size_t i = 0; i < entries; ++i, at += 3) {
            table[i] = (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
        }
        return true;
    }

    // Sub-blocks up to the empty one; false when the data ends first.
    bool ReadSubBlocks(std::vector<std::uint8_t>& out) {
        while (at < byteCount) {
            const std::size_t length = bytes[at++];
            if (length == 0) return true;
            if (at + length > byteCount) return false;
            out.insert(out.end(), bytes + at, bytes + at + length);
            at += length;
        }
        return false;
    }

    BitmapHandle DecodeImage(int screenWidth, int screenHeight, bool hasGlobalTable,
                             const std::array<std::uint32_t, 256>& globalTable, int transparent) {
        if (at + 10 > byteCount) return nullptr;
        const int left = ReadLe16(&bytes[at]), top = ReadLe16(&bytes[at + 2]);
        const int width = ReadLe16(&bytes[at + 4]), height = ReadLe16(&bytes[at + 6]);
        const std::uint8_t flags = bytes[at + 8];
        at += 9;
        if (!SizeFits(width, height)) return nullptr;
        std::array<std::uint32_t, 256> localTable{};
        const bool hasLocalTable = (flags & 0x80) != 0;
        if (hasLocalTable && !ReadTable(flags, localTable)) return nullptr;
        if (!hasLocalTable && !hasGlobalTable) return nullptr;
        const auto& table = hasLocalTable ? localTable : globalTable;
        if (at >= byteCount) return nullptr;
        const int minCodeSize = bytes[at++];
        if (minCodeSize < 2 || minCodeSize > 8) return nullptr;
        std::vector<std::uint8_t> codes;
        ReadSubBlocks(codes);  // a truncated image keeps the pixels it has
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
        const std::size_t decoded = Decompress(codes, minCodeSize, indices);
        if (decoded == 0) return nullptr;

        BitmapHandle bitmap = CreateBitmap(screenWidth, screenHeight);
        if (bitmap == nullptr) return nullptr;
        const bool interlaced = (flags & 0x40) != 0;
        const RowWriter rows(*bitmap);
        for (std::size_t i = 0; i < decoded; ++i) {
            const int row = RowOf(static_cast<int>(i / width), height, interlaced);
            const int x = left + static_cast<int>(i % width), y = top + row;
            if (x >= screenWidth || y >= screenHeight || indices[i] == transparent) continue;
            rows.Row(y)[x] = table[indices[i]];
        }
        return bitmap;
    }

    // Where the n-th stored row goes: interlaced images store rows 0, 8, 16..., then 4, 12...,
    // then 2, 6..., then the odd rows.
    static int RowOf(int n, int height, bool interlaced) {
        if (!interlaced) return n;
        static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            const int rows = (height - start[pass] + step[pass] - 1) / step[pass];
            if (n < rows) return start[pass] + n * step[pass];
            n -= std::max(rows, 0);
        }
        return height;
    }

    // Variable-length LZW codes, least significant bit first. Returns the number of indices
    // written; corrupt codes end the image where they occur.
    static std::size_t Decompress(const std::vector<std::uint8_t>& codes, int minCodeSize,
                                  std::vector<std::uint8_t>& out) {
        constexpr int maxCodes = 4096;
        std::vector<std::int16_t> prefix(maxCodes, -1);
        std::vector<std::uint8_t> suffix(maxCodes), first(maxCodes);
        std::vector<std::uint8_t> string(maxCodes);
        const int clear = 1 << minCodeSize, end = clear + 1;
        for (int i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<std::uint8_t>(i);
        int codeSize = minCodeSize + 1, next = clear + 2, previous = -1;
        std::size_t written = 0, bit = 0;
        const std::size_t bits = codes.size() * 8;
        while (written < out.size() && bit + codeSize <= bits) {
            int code = 0;
            for (int k = 0; k < codeSize; ++k, ++bit) {
                code |= ((codes[bit / 8] >> (bit % 8)) & 1) << k;
            }
            if (code == clear) {
                codeSize = minCodeSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            if (code == end) break;
            if (code > next || (code == next && previous < 0) || (previous < 0 && code > end))
                break;
            if (previous >= 0 && next < maxCodes) {
                prefix[next] = static_cast<std::int16_t>(previous);
                suffix[next] = first[code == next ? previous : code];
                first[next] = first[previous];
                ++next;
                if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
            } else if (code == next) {
                break;  // a full table has no entry to make
            }
            int length = 0;
            for (int c = code; c >= 0 && length < maxCodes; c = prefix[c])
                string[length++] = suffix[c];
            while (length > 0 && written < out.size()) out[written++] = string[--length];
            previous = code;
        }
        return written;
    }

    const std::uint8_t* bytes;
    std::size_t byteCount;
    std::size_t at = 0;
};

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
    if (std::memcmp(data, "GIF", 3) == 0) return GifReader(data, size).Decode();
    if (data[0] != 0xFF || data[1] != 0xD8) return nullptr;
    long long width = 0, height = 0;
    if (!JpegSize(data, size, width, height) || !SizeFits(width, height)) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (stream == nullptr) return nullptr;
    // The format's own decoder: the general loader would pick any format it finds in the bytes.
    SDL_Surface* decoded = IMG_LoadJPG_RW(stream);
    SDL_RWclose(stream);
    return FromSurface(decoded);
}

}  // namespace platform
