// The tool's in-memory picture and the few drawing rules the art is made from.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace content {

// Pixels 0x00RRGGBB, rows top to bottom; 0 is the sprites' transparent black.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(w * h, fill) {}
    std::uint32_t At(int x, int y) const { return pixels[y * width + x]; }
    // Writes outside the picture are dropped, so shapes may overhang its edges.
    void Set(int x, int y, std::uint32_t rgb) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = rgb;
    }
};

// One palette entry of a text picture: the character and the colour it stands for.
struct PaletteEntry {
    char symbol;
    std::uint32_t rgb;
};

// A picture from rows of characters; '.' and ' ' are transparent black, unknown characters and
// short rows are errors (thrown as std::invalid_argument naming the row), so a typo in the art
// fails the build's tests instead of shipping a stray pixel.
Image ParseArt(std::string_view rows, const std::vector<PaletteEntry>& palette);

void FillRect(Image& image, int x, int y, int w, int h, std::uint32_t rgb);
void FillEllipse(Image& image, double cx, double cy, double rx, double ry, std::uint32_t rgb);
// Copies the non-black pixels of source onto target at (x, y).
void Overlay(Image& target, const Image& source, int x, int y);
// Each pixel replaced by a square of factor × factor pixels.
Image Scale(const Image& source, int factor);
// A ring of outline colour around every non-black pixel (8-neighbourhood), on black pixels only.
void Outline(Image& image, std::uint32_t rgb);
// Black where the picture has colour and white where it is black: the form of the game's masks.
Image MaskOf(const Image& image);

// Channels of an RGB value and a blend between two colours, t from 0 (a) to 1 (b).
std::uint32_t Rgb(int r, int g, int b);
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t);
// Brightness scaled by factor, each channel clamped.
std::uint32_t Shade(std::uint32_t rgb, double factor);

}  // namespace content
