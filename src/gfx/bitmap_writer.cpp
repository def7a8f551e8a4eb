/*
 * Turns a bitmap into a complete .bmp file, built in memory before anything touches the disk.
 * WriteBitmapFile settles the depth and sizes, fills both headers and has FetchRows convert the
 * pixels and the colour table. The file is opened after that, so a failed conversion leaves an
 * existing file as it was. Headers, table and pixels then go out in file order, and a failed step
 * ends in Fail, which shows the message.
 */
#include "gfx/bitmap_writer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/little_endian.h"
#include "platform/window/messagebox.h"

namespace {

using platform::PutLe16;
using platform::PutLe32;

constexpr std::string_view errorCaption = "エラー";
constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;
constexpr int bitmapOwnDepth = 32;

// Held in red, green, blue order; the file wants blue, green, red and a zero byte, so FetchRows
// reorders each entry.
struct PaletteEntry {
    std::uint8_t red, green, blue;
};

// The fixed colour tables of the small depths: black and white; the sixteen colours of the classic
// display; and 3-3-2 levels of red, green and blue.
std::vector<PaletteEntry> Palette(int depth) {
    std::vector<PaletteEntry> palette;
    if (depth == 1) {
        palette = {{0, 0, 0}, {255, 255, 255}};
    } else if (depth == 4) {
        palette = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                   {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                   {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                   {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    } else if (depth == 8) {
        for (int index = 0; index < 256; ++index) {
            // The index bits are rrrgggbb, each level scaled to 0..255. Index 182 has levels 5, 5
            // and 2, which gives (182, 182, 170).
            palette.push_back({static_cast<std::uint8_t>((index >> 5) * 255 / 7),
                               static_cast<std::uint8_t>(((index >> 2) & 7) * 255 / 7),
                               static_cast<std::uint8_t>((index & 3) * 255 / 3)});
        }
    }
    return palette;
}

// Picks the entry with the smallest squared distance in red, green and blue; on a tie the lower
// index wins. At depth 1, grey 128 is 49152 from black and 48387 from white, so it becomes index
// 1, while grey 127 becomes 0.
int NearestEntry(const std::vector<PaletteEntry>& palette, std::uint32_t pixel) {
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    int best = 0;
    long bestDistance = -1;
    for (int index = 0; index < static_cast<int>(palette.size()); ++index) {
        const long dr = red - palette[index].red, dg = green - palette[index].green,
                   db = blue - palette[index].blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

// The pixel fetch: every row of the bitmap converted to the depth, bottom row first, into block;
// the colour table into table. Returns the number of rows stored.
int FetchRows(const platform::Bitmap* bitmap, int depth, std::size_t stride, std::uint8_t* block,
              std::uint8_t* table) {
    // The caller takes 0 rows as a failed conversion, so a null or empty bitmap ends in an error
    // box and no file.
    if (bitmap == nullptr || bitmap->IsEmpty()) return 0;
    const std::vector<PaletteEntry> palette = Palette(depth);
    for (std::size_t index = 0; index < palette.size(); ++index) {
        table[index * 4 + 0] = palette[index].blue;
        table[index * 4 + 1] = palette[index].green;
        table[index * 4 + 2] = palette[index].red;
        table[index * 4 + 3] = 0;
    }
    const platform::RowReader rows(*bitmap);
    const int width = rows.Width();
    for (int row = 0; row < rows.Height(); ++row) {
        // Bottom-up order: for a bitmap 3 rows high, row 0 of the block comes from image row 2.
        const std::uint32_t* in = rows.Row(rows.Height() - 1 - row);
        std::uint8_t* out = block + row * stride;
        for (int col = 0; col < width; ++col) {
            const std::uint32_t pixel = in[col];  // 0x00RRGGBB
            const std::uint8_t red = pixel >> 16, green = pixel >> 8, blue = pixel;
            switch (depth) {
                case 32:
                    out[col * 4 + 0] = blue;
                    out[col * 4 + 1] = green;
                    out[col * 4 + 2] = red;
                    out[col * 4 + 3] = 0;
                    break;
                case 24:
                    out[col * 3 + 0] = blue;
                    out[col * 3 + 1] = green;
                    out[col * 3 + 2] = red;
                    break;
                case 16:  // 5-5-5
                    // Keeps the top five bits of each colour, with red highest: 0xFF8040 gives
                    // levels 31, 16 and 8, stored as 0x7E08.
                    PutLe16(out + col * 2, ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
                    break;
                default: {  // indices packed from the high bits of each byte
                    const int entry = NearestEntry(palette, pixel);
                    const int bit = col * depth;
                    // At depth 4, column 2 starts at bit 8 and goes to the high half of byte 1,
                    // and column 3 to its low half. The OR adds each index to its neighbours in
                    // the byte, so the block must arrive zeroed.
                    out[bit / 8] |= static_cast<std::uint8_t>(entry << (8 - depth - bit % 8));
                }
            }
        }
    }
    return rows.Height();
}

// Returns 0 so that a failing step can show its message and end the write in one statement.
int Fail(platform::WindowHandle owner, std::string_view message) {
    platform::ShowErrorBox(owner, message, errorCaption);
    return 0;
}

}  // namespace

int WriteBitmapFile(platform::BitmapHandle bitmap, std::string_view backslashPath, int depth,
                    platform::WindowHandle owner) {
    const int width = bitmap != nullptr ? bitmap->Width() : 0;
    const int height = bitmap != nullptr ? bitmap->Height() : 0;
    // A null bitmap with depth 0 keeps depth 0 and leaves silently at the next check. With an
    // explicit depth it goes on until FetchRows refuses it, which shows an error box.
    if (depth == 0) depth = bitmap != nullptr ? bitmapOwnDepth : 0;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return 0;

    // Rows are padded to a multiple of 4 bytes, as the format demands. Ten pixels at depth 24 need
    // 240 bits: (240 + 31) / 32 * 4 = 32 bytes, 30 of pixels and 2 of padding.
    const std::size_t stride = (static_cast<std::size_t>(depth) * width + 31) / 32 * 4;
    const auto imageSize =
        static_cast<std::uint32_t>(std::abs(static_cast<double>(height)) * stride);
    // Four bytes for each of the 2^depth colours: 64 at depth 4 and 1024 at depth 8. The pixels
    // thus start at byte 1078 for depth 8, and at 54 for the depths above it, which have no table.
    const std::uint32_t tableSize = depth <= 8 ? 4u << depth : 0;
    const std::uint32_t offBits = fileHeaderSize + infoHeaderSize + tableSize;

    // Info header and the largest colour table.
    std::array<std::uint8_t, infoHeaderSize + 256 * 4> info{};
    // Fields are stored byte by byte at their offsets, so neither struct padding nor the byte
    // order of the machine can alter the layout.
    PutLe32(&info[0], infoHeaderSize);                      // biSize
    PutLe32(&info[4], static_cast<std::uint32_t>(width));   // biWidth
    PutLe32(&info[8], static_cast<std::uint32_t>(height));  // biHeight, positive: bottom-up rows
    PutLe16(&info[12], 1);                                  // biPlanes
    PutLe16(&info[14], static_cast<std::uint32_t>(depth));  // biBitCount
    PutLe32(&info[16], 0);                                  // biCompression: uncompressed
    PutLe32(&info[20], 0);                                  // biSizeImage, set by the fetch
    PutLe32(&info[24], 0);                                  // biXPelsPerMeter
    PutLe32(&info[28], 0);                                  // biYPelsPerMeter
    // Zero means the full table of 2^biBitCount colours, which is what Palette supplies for the
    // small depths.
    PutLe32(&info[32], 0);                                  // biClrUsed
    PutLe32(&info[36], 0);                                  // biClrImportant

    std::array<std::uint8_t, fileHeaderSize> file{};
    PutLe16(&file[0], 0x4D42);               // bfType "BM"
    PutLe32(&file[2], imageSize + offBits);  // bfSize
    PutLe16(&file[6], 0);                    // bfReserved1
    PutLe16(&file[8], 0);                    // bfReserved2
    PutLe32(&file[10], offBits);             // bfOffBits

    std::vector<std::uint8_t> block;
    try {
        // The zeros matter: FetchRows ORs packed indices into them and never writes the padding
        // bytes.
        block.assign(imageSize, 0);
    } catch (const std::bad_alloc&) {
        return Fail(owner, "メモリ確保に失敗しました");
    }
    // The table goes straight behind the info header in the same array, so one write puts out
    // both.
    if (FetchRows(bitmap, depth, stride, block.data(), &info[infoHeaderSize]) == 0) {
        return Fail(owner, "色数変更に失敗しました");
    }
    PutLe32(&info[20], imageSize);  // biSizeImage

    std::FILE* out = std::fopen(platform::ResolveWritePath(backslashPath).c_str(), "wb");
    if (out == nullptr) return Fail(owner, "ファイルを開くことができませんでした");
    if (std::fwrite(file.data(), file.size(), 1, out) != 1) {
        std::fclose(out);
        return Fail(owner, "ビットマップファイルヘッダーを書き込むことができませんでした");
    }
    // Writes just the part of info in use: 40 bytes without a table, 1064 at depth 8.
    if (std::fwrite(info.data(), offBits - fileHeaderSize, 1, out) != 1) {
        std::fclose(out);
        return Fail(owner, "ビットマップ情報とカラーテーブルを書き込むことができませんでした");
    }
    // fwrite returns 0 for a size of 0, which would otherwise count as a failure.
    if (imageSize > 0 && std::fwrite(block.data(), imageSize, 1, out) != 1) {
        std::fclose(out);
        return Fail(owner, "ビット配列を書き込むことができませんでした");
    }
    // Every byte has been handed over by now: a failed close is shown, yet the file counts as
    // written.
    if (std::fclose(out) != 0) Fail(owner, "ファイルをクローズできませんでした");
    return 1;
}
