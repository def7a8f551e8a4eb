/*
 * Turns text art into pixel pictures, draws shapes into them and mixes their colours. The picture
 * functions share one convention: the value 0 is empty, so Overlay skips it, Outline fills it and
 * MaskOf turns it white. Shapes are written through Image::Set, which drops points outside the
 * picture, while Image::At checks nothing, so reads must stay in range. Mix and Shade round each
 * channel and leave the limiting and packing to Rgb.
 */
#include "content/image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace content {

Image ParseArt(std::string_view rows, const std::vector<PaletteEntry>& palette) {
    std::vector<std::string_view> lines;
    while (!rows.empty()) {
        const auto end = rows.find('\n');
        std::string_view line = rows.substr(0, end);
        // Blank lines vanish, so a raw string may begin with a line break; an empty row of the
        // picture has to be spelled out in dots.
        if (!line.empty()) lines.push_back(line);
        // The last row may lack a line break. Without this exit, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (end == std::string_view::npos) break;
        rows.remove_prefix(end + 1);
    }
    if (lines.empty()) throw std::invalid_argument("art without rows");
    // The first row sets the width that the others must match.
    Image image(static_cast<int>(lines[0].size()), static_cast<int>(lines.size()));
    for (int y = 0; y < image.height; ++y) {
        if (static_cast<int>(lines[y].size()) != image.width)
            throw std::invalid_argument("art row " + std::to_string(y) + " has the wrong width");
        for (int x = 0; x < image.width; ++x) {
            const char symbol = lines[y][x];
            if (symbol == '.' || symbol == ' ') continue;
            const auto entry =
                std::find_if(palette.begin(), palette.end(),
                             [symbol](const PaletteEntry& e) { return e.symbol == symbol; });
            if (entry == palette.end())
                throw std::invalid_argument("art row " + std::to_string(y) + " uses '" +
                                            std::string(1, symbol) + "', not in the palette");
            image.Set(x, y, entry->rgb);
        }
    }
    return image;
}

void FillRect(Image& image, int x, int y, int w, int h, std::uint32_t rgb) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) image.Set(column, row, rgb);
}

void FillEllipse(Image& image, double cx, double cy, double rx, double ry, std::uint32_t rgb) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Distances are taken from pixel centres, so cx 16 with rx 2 covers columns 14 to 17,
            // evenly on both sides.
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) image.Set(x, y, rgb);
        }
}

void Overlay(Image& target, const Image& source, int x, int y) {
    for (int row = 0; row < source.height; ++row)
        for (int column = 0; column < source.width; ++column)
            if (const auto rgb = source.At(column, row); rgb != 0)
                target.Set(x + column, y + row, rgb);
}

Image Scale(const Image& source, int factor) {
    Image scaled(source.width * factor, source.height * factor);
    // Integer division picks the source pixel: with factor 3, columns 0 to 2 all read column 0.
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x) scaled.Set(x, y, source.At(x / factor, y / factor));
    return scaled;
}

void Outline(Image& image, std::uint32_t rgb) {
    // Neighbours are looked up in an untouched copy; otherwise fresh outline pixels would count as
    // ink and the ring would spread right and down.
    const Image before = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (before.At(x, y) != 0) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The range tests must come before At. Ink at the picture's edge gets no
                    // outline beyond it.
                    touches = nx >= 0 && ny >= 0 && nx < image.width && ny < image.height &&
                              before.At(nx, ny) != 0;
                }
            if (touches) image.Set(x, y, rgb);
        }
}

Image MaskOf(const Image& image) {
    Image mask(image.width, image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        mask.pixels[i] = image.pixels[i] == 0 ? 0xFFFFFF : 0;
    return mask;
}

std::uint32_t Rgb(int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
    auto channel = [t](std::uint32_t x, std::uint32_t y) {
        // The subtraction is done in double because unsigned values would wrap when y is below x:
        // 200 to 100 at t 0.25 gives 175.
        return static_cast<int>(std::lround(x + (static_cast<double>(y) - x) * t));
    };
    return Rgb(channel(a >> 16 & 255, b >> 16 & 255), channel(a >> 8 & 255, b >> 8 & 255),
               channel(a & 255, b & 255));
}

std::uint32_t Shade(std::uint32_t rgb, double factor) {
    // Factors above 1 brighten; at 1.4 a channel of 200 becomes 280, which Rgb limits to 255.
    auto channel = [factor](std::uint32_t x) { return static_cast<int>(std::lround(x * factor)); };
    return Rgb(channel(rgb >> 16 & 255), channel(rgb >> 8 & 255), channel(rgb & 255));
}

}  // namespace content
