// A key pressed and released as the player does it, for tests of the window on SDL's dummy driver.
#pragma once

#include <SDL.h>

#include "platform/window.h"

namespace testing_support {

// Returns once the window thread has handled both: a request sent after the events left SDL's
// queue runs after their handling (one sent at once might run first, from an earlier wake-up).
inline void PressKey(platform::WindowHandle window, SDL_Keycode key, Uint16 mod = KMOD_NONE,
                     Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
    do {
        platform::SendMessage(window, platform::wmUser, 0, 0);
    } while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0);
    platform::SendMessage(window, platform::wmUser, 0, 0);
}

}  // namespace testing_support
