// Inside the platform only: the client area as the window's outer size and frame leave it
// (window_outer_size.cpp).
#pragma once

namespace platform {

struct WindowState;

void ResizeVisible(WindowState* window);
void FollowFrameChange(WindowState* window);
// A window of a fixed size that another program resized is sized back, where no window manager
// keeps its size.
void KeepOwnSize(WindowState* window);

}  // namespace platform
