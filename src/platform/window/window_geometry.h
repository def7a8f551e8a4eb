// Inside the platform only: the window's geometry as the window thread keeps it.
#pragma once

namespace platform {

// What a window manager draws around the client area, in pixels.
struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Frame&) const = default;
};

struct ClientSize {
    int width = 0;
    int height = 0;
    bool operator==(const ClientSize&) const = default;
};

// What a frame leaves of an outer size for the client area, but never less than least either way:
// a frame taller or wider than the window was made for would cut off what the client must show.
ClientSize ClientWithin(int outerWidth, int outerHeight, const Frame& frame, ClientSize least);

// Window thread only.
struct WindowGeometry {
    // The outer size asked for (0 until placed) and the frame it was fitted to.
    int outerWidth = 0;
    int outerHeight = 0;
    Frame frame;
    // The client area fitted to the outer size is at least this large, whatever the frame.
    ClientSize least;
    // The window shows the client area enlarged factor times (the window is factor times as
    // large).
    int factor = 1;
    // The columns of the client area from its left edge and the rows from its top that play draws,
    // which fullscreen centres; 0 for all of them.
    int playfieldWidth = 0;
    int playfieldHeight = 0;
};

}  // namespace platform
