// Inside the platform only: what SDL's video driver shows (window.cpp).
#pragma once

namespace platform {

// Whether SDL's video driver of that name shows nothing on any screen (false for none).
bool DrawsNowhere(const char* driver);

}  // namespace platform
