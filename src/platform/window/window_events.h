// Inside the platform only: the window system's events (window_events.cpp).
#pragma once

#include <SDL.h>

namespace platform {

struct WindowState;

// Every window-system event becomes a message, an invalidation or a key state here, and only here:
// the game pads' events too.
void TranslateEvent(WindowState* window, const SDL_Event& event);

}  // namespace platform
