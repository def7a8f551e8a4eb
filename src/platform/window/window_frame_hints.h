// Inside the platform only: the frame functions an X window manager offers
// (window_frame_hints.cpp).
#pragma once

#include <cstdint>

namespace platform {

struct WindowState;

void TellWindowManagerFrameFunctions(WindowState* window, std::uint32_t style);

}  // namespace platform
