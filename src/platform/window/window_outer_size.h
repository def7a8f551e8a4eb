// Inside the platform only: the client area as the window's outer size and frame leave it
// (window_outer_size.cpp).
#pragma once

#include "platform/window/window_geometry.h"

namespace platform {

struct WindowState;

// The window's pixels at the client area's size: at 1 in a window the window's own, whoever sized
// it; else the size asked for, or without one the size they have.
void ResizeVisible(WindowState* window);
void ResizeVisible(WindowState* window, ClientSize asked);
// The client area's size at 1, the game's, whatever the window shows: its pixels'.
ClientSize ClientOf(WindowState* window);
void FollowFrameChange(WindowState* window);
// A window of a fixed size that another program resized is sized back, where no window manager
// keeps its size.
void KeepOwnSize(WindowState* window);

}  // namespace platform
