// Inside the platform only: a rectangle of pixels.
#pragma once

namespace platform {

// Pixels [left, right) x [top, bottom); empty when either side is.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return left >= right || top >= bottom; }
    bool operator==(const PixelRect&) const = default;
    bool Contains(const PixelRect& other) const {
        return other.IsEmpty() || (left <= other.left && top <= other.top && right >= other.right &&
                                   bottom >= other.bottom);
    }
};

// All of a width x height area.
inline PixelRect WholeArea(int width, int height) {
    return {0, 0, width, height};
}

// The smallest rectangle holding both.
inline PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// The rectangle both hold, as the sides of each bound it: empty where they do not meet.
inline PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

}  // namespace platform
