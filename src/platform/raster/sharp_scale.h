// Inside the platform only: a picture enlarged to any size at least its own, sharply. Each pixel
// of the enlargement is the average of the picture's pixels under it, weighted by the area each
// covers of it: every pixel of the picture stays a solid block, and at each edge between two of
// them at most one pixel of the enlargement (a row, a column) blends the two. Enlarged by a whole
// factor, every pixel is a square of its own, as a whole-number enlargement draws it. Pixels are
// 32-bit words blended byte by byte, so any byte order of the channels reads the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/pixel_rect.h"

namespace platform {

class SharpScale {
  public:
    // No side of an enlargement is longer than this; beyond it SharpScale refuses.
    static constexpr int maxSide = 1 << 15;

    SharpScale() = default;
    // Ready to enlarge a picture of the first size to the second; nothing is drawn (Ready is false)
    // where a side is below 1, above maxSide or shorter than the picture's.
    SharpScale(int pictureWidth, int pictureHeight, int width, int height);

    bool Ready() const { return !columns.empty(); }
    bool IsFor(int pictureWidth, int pictureHeight, int width, int height) const;

    // The pixels of the enlargement that part of the picture reaches, cut to the enlargement.
    PixelRect Covering(const PixelRect& part) const;
    // Draws the pixels on of the enlargement (cut to it) from the picture, whose rows are
    // pictureRowPixels apart, to out, which is where on's top-left pixel goes, rows outRowPixels
    // apart.
    void Draw(const std::uint32_t* picture, std::ptrdiff_t pictureRowPixels, const PixelRect& on,
              std::uint32_t* out, std::ptrdiff_t outRowPixels);

  private:
    // One pixel of the enlargement along a side: the first picture pixel under it and its share
    // of the pixel in 256ths, the next picture pixel taking the rest.
    struct Tap {
        int first = 0;
        std::uint32_t weight = 256;
        bool IsSolid() const { return weight == 256; }
        bool operator==(const Tap&) const = default;
    };
    static std::vector<Tap> TapsOf(int pictureSide, int side);
    // A row of the picture, its columns [from, to), enlarged along its width into out over the
    // columns [left, right) of the enlargement.
    void EnlargeRow(const std::uint32_t* in, int from, int to, int left, int right,
                    std::uint32_t* out);

    int pictureWidth = 0, pictureHeight = 0;
    std::vector<Tap> columns, rows;
    // Across, for each picture pixel its share of the one column that blends it with the next
    // (256 where none does); and where each column of the enlargement reads, in a row of the
    // picture's pixels followed by their blends with the next.
    std::vector<std::uint32_t> nextShares;
    std::vector<int> readAt;
    std::vector<std::uint32_t> withBlends;  // a picture row, then its blends across
    // Picture rows enlarged across, for the rows of the enlargement that copy or blend them: the
    // last two of one draw, each at a row of the enlargement already drawn or in pixels.
    struct Enlarged {
        int row = -1;
        const std::uint32_t* at = nullptr;
        std::vector<std::uint32_t> pixels;
    };
    Enlarged enlarged[2];
    int older = 0;
    // The row enlarged, from those at hand or made into into (nullptr: into pixels of its own).
    const std::uint32_t* EnlargedRow(const std::uint32_t* picture, std::ptrdiff_t pictureRowPixels,
                                     int row, int from, int to, int left, int right,
                                     std::uint32_t* into);
};

}  // namespace platform
