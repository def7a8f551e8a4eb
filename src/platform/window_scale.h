// Inside the platform only: what the window keeps for being shown enlarged by a whole factor, for
// the player's display choice kept between runs, and for centring play in fullscreen.
#pragma once

#include "platform/display_settings.h"

namespace platform {

struct ClientSize {
    int width = 0;
    int height = 0;
};

// Window thread only.
struct WindowScale {
    // The window shows its client area enlarged factor times; the client area's own size as last
    // sized, which the game keeps seeing while the factor is more than 1 (the window is factor
    // times as large).
    int factor = 1;
    ClientSize client;
    // The columns of the client area from its left edge that play draws, which fullscreen centres;
    // 0 for all of them.
    int playfieldWidth = 0;
    // What the settings file holds, as last read or written.
    DisplayChoice kept;
};

}  // namespace platform
