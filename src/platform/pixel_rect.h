// Inside the platform only: a rectangle of pixels.
#pragma once

namespace platform {

// Pixels [left, right) x [top, bottom); empty when either side is.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return left >= right || top >= bottom; }
    bool Contains(const PixelRect& other) const {
        return other.IsEmpty() || (left <= other.left && top <= other.top &&
                                   right >= other.right && bottom >= other.bottom);
    }
};

}  // namespace platform
