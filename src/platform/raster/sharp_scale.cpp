#include "platform/raster/sharp_scale.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// a's share of 256ths, b the rest, rounded, byte by byte: bytes, so that the compiler runs the
// loops over many at once.
inline std::uint8_t BlendByte(std::uint8_t a, std::uint8_t b, std::uint16_t share) {
    return static_cast<std::uint8_t>((a * share + b * (256 - share) + 128) >> 8);
}

// Where the machine has wider vectors than every one of its kind is sure to, the loops take them.
// The choice is made by GCC's ifunc resolvers at load time, which ThreadSanitizer's runtime is not
// ready for yet.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define VANTORBEL_WIDER_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VANTORBEL_WIDER_VECTORS
#endif

// The pixels [0, count) of a and b blended, a's share the same for every byte.
VANTORBEL_WIDER_VECTORS void BlendPixels(const std::uint32_t* a, const std::uint32_t* b,
                                         std::size_t count, std::uint16_t share,
                                         std::uint32_t* out) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(a);
    const auto* with = reinterpret_cast<const std::uint8_t*>(b);
    auto* to = reinterpret_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < count * 4; ++i) to[i] = BlendByte(from[i], with[i], share);
}

// Bytes [from, to) each blended with the byte of the next pixel, by shares of their own.
VANTORBEL_WIDER_VECTORS void BlendWithNext(const std::uint8_t* bytes, const std::uint16_t* shares,
                                           std::size_t from, std::size_t to, std::uint8_t* out) {
    for (std::size_t i = from; i < to; ++i) out[i] = BlendByte(bytes[i], bytes[i + 4], shares[i]);
}

// out[i] = pixels[at[i]] for i in [0, count).
void Gather(const std::uint32_t* pixels, const int* at, std::size_t count, std::uint32_t* out) {
    for (std::size_t i = 0; i < count; ++i) out[i] = pixels[at[i]];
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
    nextShares.assign(4 * static_cast<std::size_t>(pictureWidth), 256);
    readAt.resize(columns.size());
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const Tap& tap = columns[x];
        readAt[x] = tap.first + (tap.IsSolid() ? 0 : pictureWidth);
        if (tap.IsSolid()) continue;
        for (std::size_t byte = 0; byte < 4; ++byte)
            nextShares[4 * static_cast<std::size_t>(tap.first) + byte] =
                static_cast<std::uint16_t>(tap.weight);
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
    BlendWithNext(reinterpret_cast<const std::uint8_t*>(in), nextShares.data(),
                  std::size_t(from) * 4, std::size_t(to - 1) * 4,
                  reinterpret_cast<std::uint8_t*>(pixels + pictureWidth));
    Gather(pixels, readAt.data() + left, std::size_t(right - left), out);
}

const std::uint32_t* SharpScale::EnlargedRow(const std::uint32_t* picture,
                                             std::ptrdiff_t pictureRowPixels, int row, int from,
                                             int to, int left, int right) {
    for (int i = 0; i < 2; ++i)
        if (enlarged[i].row == row) {
            older = i ^ 1;
            return enlarged[i].pixels.data();
        }
    Enlarged& made = enlarged[older];
    older ^= 1;
    made.row = row;
    made.pixels.resize(static_cast<std::size_t>(right - left));
    EnlargeRow(picture + std::ptrdiff_t(row) * pictureRowPixels, from, to, left, right,
               made.pixels.data());
    return made.pixels.data();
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
    const auto enlargedRow = [&](int row) {
        return EnlargedRow(picture, pictureRowPixels, row, from, to, cut.left, cut.right);
    };
    for (int y = cut.top; y < cut.bottom; ++y, out += outRowPixels) {
        const Tap& tap = rows[static_cast<std::size_t>(y)];
        if (!tap.IsSolid())
            BlendPixels(enlargedRow(tap.first), enlargedRow(tap.first + 1), count,
                        static_cast<std::uint16_t>(tap.weight), out);
        else if (y > cut.top && rows[static_cast<std::size_t>(y - 1)] == tap)
            std::memcpy(out, out - outRowPixels, count * 4);  // the same picture row again
        else
            std::memcpy(out, enlargedRow(tap.first), count * 4);
    }
}

}  // namespace platform
