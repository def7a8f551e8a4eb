#include "platform/raster/sharp_scale.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// a's share of 256ths, b the rest, rounded, two bytes at a time in each half of the word: a
// byte's product stays below 65536, so no byte spills into the next.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    constexpr std::uint32_t everyOther = 0x00FF00FF, half = 0x00800080;
    const std::uint32_t rest = 256 - weight;
    const std::uint32_t low =
        (((a & everyOther) * weight + (b & everyOther) * rest + half) >> 8) & everyOther;
    const std::uint32_t high =
        (((a >> 8) & everyOther) * weight + ((b >> 8) & everyOther) * rest + half) & ~everyOther;
    return low | high;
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

const std::uint32_t* SharpScale::EnlargedRow(const std::uint32_t* picture,
                                             std::ptrdiff_t pictureRowPixels, int row, int left,
                                             int right) {
    for (int i = 0; i < 2; ++i)
        if (kept[i].row == row && kept[i].left == left && kept[i].right == right) {
            nextKept = i ^ 1;  // the other makes way for the next row
            return kept[i].pixels.data();
        }
    Kept& one = kept[nextKept];
    nextKept ^= 1;
    one.row = row;
    one.left = left;
    one.right = right;
    one.pixels.resize(static_cast<std::size_t>(right - left));
    const std::uint32_t* in = picture + std::ptrdiff_t(row) * pictureRowPixels;
    std::uint32_t* out = one.pixels.data();
    for (int x = left; x < right; ++x) {
        const Tap& tap = columns[static_cast<std::size_t>(x)];
        *out++ =
            tap.IsSolid() ? in[tap.first] : Blend(in[tap.first], in[tap.first + 1], tap.weight);
    }
    return one.pixels.data();
}

void SharpScale::Draw(const std::uint32_t* picture, std::ptrdiff_t pictureRowPixels,
                      const PixelRect& on, std::uint32_t* out, std::ptrdiff_t outRowPixels) {
    const PixelRect cut = Intersection(
        on, WholeArea(static_cast<int>(columns.size()), static_cast<int>(rows.size())));
    if (!Ready() || cut.IsEmpty()) return;
    out += std::ptrdiff_t(cut.top - on.top) * outRowPixels + (cut.left - on.left);
    // The picture may have changed since the last draw.
    for (Kept& one : kept) one.row = -1;
    const std::size_t count = static_cast<std::size_t>(cut.right - cut.left);
    for (int y = cut.top; y < cut.bottom; ++y, out += outRowPixels) {
        const Tap& tap = rows[static_cast<std::size_t>(y)];
        const std::uint32_t* upper =
            EnlargedRow(picture, pictureRowPixels, tap.first, cut.left, cut.right);
        if (tap.IsSolid()) {
            std::memcpy(out, upper, count * 4);
            continue;
        }
        const std::uint32_t* lower =
            EnlargedRow(picture, pictureRowPixels, tap.first + 1, cut.left, cut.right);
        for (std::size_t x = 0; x < count; ++x) out[x] = Blend(upper[x], lower[x], tap.weight);
    }
}

}  // namespace platform
