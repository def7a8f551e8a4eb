// The GIF decoder of image.h. GIF files are decoded here rather than by SDL_image, whose GIF reader
// frees a wild pointer on some malformed files. Only the first image is decoded, onto a black
// logical screen; its transparent pixels stay black, the game's transparent colour.
#include "platform/raster/image_formats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/system/little_endian.h"

namespace platform {

namespace {

// Turns GIF bytes into a new bitmap in one forward pass over a buffer it borrows and does not
// copy. Decode checks the header, takes the global colour table and steps over extensions until an
// image descriptor, where DecodeImage takes over: it gathers the code bytes, has Decompress expand
// them to colour indices, and places each index through RowOf and a colour table. The parsing
// methods share the cursor at, so they must run in file order, and each checks the bytes left
// before it reads.
class GifReader {
  public:
    GifReader(const std::uint8_t* data, std::size_t size) : bytes(data), byteCount(size) {}

    BitmapHandle Decode() {
        // Six signature bytes and a seven-byte screen descriptor; the fixed offsets read below, up
        // to bytes[10], rely on this check.
        if (byteCount < 13 ||
            (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) {
            return nullptr;
        }
        const int screenWidth = ReadLe16(&bytes[6]);
        const int screenHeight = ReadLe16(&bytes[8]);
        if (!ImageSizeFits(screenWidth, screenHeight)) return nullptr;
        at = 13;
        std::array<std::uint32_t, 256> globalTable{};
        const bool hasGlobalTable = (bytes[10] & 0x80) != 0;
        if (hasGlobalTable && !ReadTable(bytes[10], globalTable)) return nullptr;
        // Indices are 0 to 255, so -1 matches none of them and means no transparency.
        int transparent = -1;
        while (at < byteCount) {
            const std::uint8_t block = bytes[at++];
            if (block == 0x21) {  // extension: label, then sub-blocks
                if (at >= byteCount) return nullptr;
                const std::uint8_t label = bytes[at++];
                // Graphic control: size 4, flags, delay (2), transparent index.
                if (label == 0xF9 && at + 5 <= byteCount && bytes[at] >= 4) {
                    // The cursor stays on the size byte here, because ReadSubBlocks below must
                    // walk this same block from its start. A later control block replaces what an
                    // earlier one set.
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
        // The low three bits give 2 entries for 0 and 256 for 7, so a table cannot overrun the
        // array. Entries beyond a shorter table keep the caller's zero, which draws as black.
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
            // A sub-block that is cut off adds nothing; out keeps the complete ones before it.
            if (at + length > byteCount) return false;
            out.insert(out.end(), bytes + at, bytes + at + length);
            at += length;
        }
        return false;
    }

    BitmapHandle DecodeImage(int screenWidth, int screenHeight, bool hasGlobalTable,
                             const std::array<std::uint32_t, 256>& globalTable, int transparent) {
        // Nine descriptor bytes follow the 0x2C already consumed, and at least one more byte must
        // come after them.
        if (at + 10 > byteCount) return nullptr;
        const int left = ReadLe16(&bytes[at]), top = ReadLe16(&bytes[at + 2]);
        const int width = ReadLe16(&bytes[at + 4]), height = ReadLe16(&bytes[at + 6]);
        const std::uint8_t flags = bytes[at + 8];
        at += 9;
        if (!ImageSizeFits(width, height)) return nullptr;
        std::array<std::uint32_t, 256> localTable{};
        const bool hasLocalTable = (flags & 0x80) != 0;
        if (hasLocalTable && !ReadTable(flags, localTable)) return nullptr;
        if (!hasLocalTable && !hasGlobalTable) return nullptr;
        const auto& table = hasLocalTable ? localTable : globalTable;
        if (at >= byteCount) return nullptr;
        const int minCodeSize = bytes[at++];
        // The upper bound keeps every literal index within a byte and the clear code at 256 or
        // below, well inside Decompress's tables.
        if (minCodeSize < 2 || minCodeSize > 8) return nullptr;
        std::vector<std::uint8_t> codes;
        ReadSubBlocks(codes);  // a truncated image keeps the pixels it has
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
        const std::size_t decoded = Decompress(codes, minCodeSize, indices);
        // Tested before the bitmap is made, so this failure has nothing to release.
        if (decoded == 0) return nullptr;

        BitmapHandle bitmap = CreateBitmap(screenWidth, screenHeight);
        if (bitmap == nullptr) return nullptr;
        const bool interlaced = (flags & 0x40) != 0;
        const RowWriter rows(*bitmap);
        for (std::size_t i = 0; i < decoded; ++i) {
            const int row = RowOf(static_cast<int>(i / width), height, interlaced);
            const int x = left + static_cast<int>(i % width), y = top + row;
            // left and top are unsigned 16-bit values, so an image can leave the screen only on
            // the right or at the bottom.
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
            // Rows in this pass, rounded up. For height 10 the passes hold 2, 1, 2 and 5 rows, so
            // stored row 3 skips the first two passes and lands on row 2.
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
        // Each entry is a string: the string of its prefix code plus one suffix index. A prefix of
        // -1 marks a single index and ends the walk below.
        std::vector<std::int16_t> prefix(maxCodes, -1);
        std::vector<std::uint8_t> suffix(maxCodes), first(maxCodes);
        std::vector<std::uint8_t> string(maxCodes);
        const int clear = 1 << minCodeSize, end = clear + 1;
        for (int i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<std::uint8_t>(i);
        int codeSize = minCodeSize + 1, next = clear + 2, previous = -1;
        std::size_t written = 0, bit = 0;
        const std::size_t bits = codes.size() * 8;
        // Leftover bits too few for a whole code are ignored.
        while (written < out.size() && bit + codeSize <= bits) {
            int code = 0;
            for (int k = 0; k < codeSize; ++k, ++bit) {
                code |= ((codes[bit / 8] >> (bit % 8)) & 1) << k;
            }
            if (code == clear) {
                // Only the counters are reset. Old entries may stay, since a code above next is
                // rejected and a slot is rewritten before it is used again.
                codeSize = minCodeSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            if (code == end) break;
            // A code may name an existing entry or the one about to be made, which needs a
            // previous code to build on. Right after a clear only single indices are valid.
            if (code > next || (code == next && previous < 0) || (previous < 0 && code > end))
                break;
            if (previous >= 0 && next < maxCodes) {
                prefix[next] = static_cast<std::int16_t>(previous);
                // When code equals next, its string is the previous one plus that string's own
                // first index. With minCodeSize 2, codes 4, 1, 6 clear the table, write 1, then
                // define 6 as 1, 1 and write that.
                suffix[next] = first[code == next ? previous : code];
                first[next] = first[previous];
                ++next;
                // Codes widen as soon as next no longer fits: at 8, three bits become four. Twelve
                // bits is the limit, and a full table stays as it is until a clear code.
                if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
            } else if (code == next) {
                break;  // a full table has no entry to make
            }
            int length = 0;
            // The chain yields the string last index first, so it is stacked here and popped in
            // reverse into out, which may fill up partway through a string.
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

}  // namespace

// The bitmap holds its own pixels, so data is needed only during the call.
BitmapHandle DecodeGif(const std::uint8_t* data, std::size_t size) {
    return GifReader(data, size).Decode();
}

}  // namespace platform
