// Inside the platform only: the display keys (window_keys.cpp).
#pragma once

#include <SDL.h>

namespace platform {

struct WindowState;

// F11, Alt+Enter, Ctrl+Plus, Ctrl+Minus, F10, F12: true for a press of theirs, which goes no
// further.
bool TakeDisplayKey(WindowState* window, const SDL_KeyboardEvent& key);

}  // namespace platform
