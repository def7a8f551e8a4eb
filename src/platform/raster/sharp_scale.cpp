#include "platform/raster/sharp_scale.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {

namespace {

// Where the machine has wider vectors than every one of its kind is sure to, the loops take them.
// The choice is made by GCC's ifunc resolvers at load time, which ThreadSanitizer's runtime is not
// ready for yet.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define VANTORBEL_WIDER_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VANTORBEL_WIDER_VECTORS
#endif

// Each byte of a given a's share of 256ths and b's the rest, rounded. Two bytes at a time in each
// half of a word: a byte's blend, a * share + b * (256 - share) + 128, is below 1 << 16, so the
// sums of alternate bytes never carry into each other, and the word's one multiply of (a - b),
// wrapping, gives the same sum.
inline std::uint32_t BlendPixel(std::uint32_t a, std::uint32_t b, std::uint32_t share) {
    constexpr std::uint32_t alternate = 0x00FF00FF, half = 0x00800080;
    const std::uint32_t evenA = a & alternate, evenB = b & alternate;
    const std::uint32_t oddA = (a >> 8) & alternate, oddB = (b >> 8) & alternate;
    const std::uint32_t even = (evenA - evenB) * share + (evenB << 8) + half;
    const std::uint32_t odd = (oddA - oddB) * share + (oddB << 8) + half;
    return ((even >> 8) & alternate) | (odd & ~alternate);
}

// The pixels [0, count) of a and b blended, a's share the same for every pixel.
VANTORBEL_WIDER_VECTORS void BlendPixels(const std::uint32_t* a, const std::uint32_t* b,
                                         std::size_t count, std::uint32_t share,
                                         std::uint32_t* out) {
    for (std::size_t i = 0; i < count; ++i) out[i] = BlendPixel(a[i], b[i], share);
}

// Pixels [from, to) each blended with the next, by shares of their own.
VANTORBEL_WIDER_VECTORS void BlendWithNext(const std::uint32_t* pixels, const std::uint32_t* shares,
                                           std::size_t from, std::size_t to, std::uint32_t* out) {
    for (std::size_t i = from; i < to; ++i)
        out[i] = BlendPixel(pixels[i], pixels[i + 1], shares[i]);
}

// out[i] = pixels[at[i]] for i in [0, count), two pixels to a store: stores, one a pixel, were
// what held the loop back.
void Gather(const std::uint32_t* pixels, const int* at, std::size_t count, std::uint32_t* out) {
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const std::uint64_t first = pixels[at[i]], second = pixels[at[i + 1]];
        const std::uint64_t pair = std::endian::native == std::endian::little
                                       ? first | second << 32
                                       : second | first << 32;
        std::memcpy(out + i, &pair, sizeof pair);
    }
    if (i < count) out[i] = pixels[at[i]];
}

}  // namespace

SharpScale::SharpScale(int pictureWidth, int pictureHeight, int width, int height) {
    const auto fits = [](int pictureSide, int side) {
        return pictureSide >= 1 && side >= pictureSide && side <= maxSide;
    };
    if (!fits(pictureWidth, width) || !fits(pictureHeight, height)) return;
    this->pictureWidth = pictureWidth;
    this->pictureHeight = pictureHeight;
    columns = TapsOf(pictureWidth, width);
    rows = TapsOf(pictureHeight, height);
    nextShares.assign(static_cast<std::size_t>(pictureWidth), 256);
    readAt.resize(columns.size());
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const Tap& tap = columns[x];
        readAt[x] = tap.first + (tap.IsSolid() ? 0 : pictureWidth);
        if (!tap.IsSolid()) nextShares[static_cast<std::size_t>(tap.first)] = tap.weight;
    }
    withBlends.resize(2 * static_cast<std::size_t>(pictureWidth));
}

bool SharpScale::IsFor(int pictureWidth, int pictureHeight, int width, int height) const {
    return Ready() && this->pictureWidth == pictureWidth && this->pictureHeight == pictureHeight &&
           static_cast<int>(columns.size()) == width && static_cast<int>(rows.size()) == height;
}

// Along the side, picture pixel i covers [i * side, (i + 1) * side) and pixel d of the
// enlargement [d * pictureSide, (d + 1) * pictureSide): no pixel of the enlargement is wider than
// a picture pixel, so it meets one or two of them.
std::vector<SharpScale::Tap> SharpScale::TapsOf(int pictureSide, int side) {
    std::vector<Tap> taps(static_cast<std::size_t>(side));
    for (int d = 0; d < side; ++d) {
        const std::int64_t start = std::int64_t(d) * pictureSide;
        Tap& tap = taps[static_cast<std::size_t>(d)];
        tap.first = static_cast<int>(start / side);
        const std::int64_t share = std::int64_t(tap.first + 1) * side - start;
        if (share >= pictureSide) continue;
        tap.weight = static_cast<std::uint32_t>((share * 256 + pictureSide / 2) / pictureSide);
        // A sliver too thin to show is no blend.
        if (tap.weight == 0) {
            ++tap.first;
            tap.weight = 256;
        }
    }
    return taps;
}

PixelRect SharpScale::Covering(const PixelRect& part) const {
    if (!Ready()) return {};
    const auto from = [](int at, int pictureSide, int side) {
        return static_cast<int>(std::int64_t(std::clamp(at, 0, pictureSide)) * side / pictureSide);
    };
    const auto to = [](int at, int pictureSide, int side) {
        return static_cast<int>(
            (std::int64_t(std::clamp(at, 0, pictureSide)) * side + pictureSide - 1) / pictureSide);
    };
    const int width = static_cast<int>(columns.size()), height = static_cast<int>(rows.size());
    const PixelRect on{from(part.left, pictureWidth, width), from(part.top, pictureHeight, height),
                       to(part.right, pictureWidth, width), to(part.bottom, pictureHeight, height)};
    return on.IsEmpty() ? PixelRect{} : on;
}

void SharpScale::EnlargeRow(const std::uint32_t* in, int from, int to, int left, int right,
                            std::uint32_t* out) {
    std::uint32_t* const pixels = withBlends.data();
    std::memcpy(pixels + from, in + from, std::size_t(to - from) * 4);
    // Each pixel with the next, the last with nothing (none of the enlargement reads that).
    BlendWithNext(in, nextShares.data(), std::size_t(from), std::size_t(to - 1),
                  pixels + pictureWidth);
    Gather(pixels, readAt.data() + left, std::size_t(right - left), out);
}

const std::uint32_t* SharpScale::EnlargedRow(const std::uint32_t* picture,
                                             std::ptrdiff_t pictureRowPixels, int row, int from,
                                             int to, int left, int right, std::uint32_t* into) {
    for (int i = 0; i < 2; ++i)
        if (enlarged[i].row == row) {
            older = i ^ 1;
            return enlarged[i].at;
        }
    Enlarged& made = enlarged[older];
    older ^= 1;
    made.row = row;
    if (!into) {
        made.pixels.resize(static_cast<std::size_t>(right - left));
        into = made.pixels.data();
    }
    made.at = into;
    EnlargeRow(picture + std::ptrdiff_t(row) * pictureRowPixels, from, to, left, right, into);
    return into;
}

void SharpScale::Draw(const std::uint32_t* picture, std::ptrdiff_t pictureRowPixels,
                      const PixelRect& on, std::uint32_t* out, std::ptrdiff_t outRowPixels) {
    const PixelRect cut = Intersection(
        on, WholeArea(static_cast<int>(columns.size()), static_cast<int>(rows.size())));
    if (!Ready() || cut.IsEmpty()) return;
    out += std::ptrdiff_t(cut.top - on.top) * outRowPixels + (cut.left - on.left);
    const std::size_t count = static_cast<std::size_t>(cut.right - cut.left);
    // The picture columns the cut reads.
    const Tap& last = columns[static_cast<std::size_t>(cut.right - 1)];
    const int from = columns[static_cast<std::size_t>(cut.left)].first;
    const int to = last.first + (last.IsSolid() ? 1 : 2);
    // The picture may have changed since the last draw.
    for (Enlarged& row : enlarged) row.row = -1;
    // A row enlarged straight into the row of the enlargement that copies it, where there is one,
    // rather than copied there after.
    const auto enlargedRow = [&](int row, std::uint32_t* into) {
        return EnlargedRow(picture, pictureRowPixels, row, from, to, cut.left, cut.right, into);
    };
    for (int y = cut.top; y < cut.bottom; ++y, out += outRowPixels) {
        const Tap& tap = rows[static_cast<std::size_t>(y)];
        if (!tap.IsSolid()) {
            const bool copiedBelow =
                y + 1 < cut.bottom && rows[static_cast<std::size_t>(y + 1)] == Tap{tap.first + 1};
            BlendPixels(enlargedRow(tap.first, nullptr),
                        enlargedRow(tap.first + 1, copiedBelow ? out + outRowPixels : nullptr),
                        count, tap.weight, out);
        } else if (y > cut.top && rows[static_cast<std::size_t>(y - 1)] == tap) {
            std::memcpy(out, out - outRowPixels, count * 4);  // the same picture row again
        } else if (const std::uint32_t* row = enlargedRow(tap.first, out); row != out) {
            std::memcpy(out, row, count * 4);
        }
    }
}

}  // namespace platform
