// Inside the platform only: the rules of the window factor, the whole number the window is
// enlarged by on its display.
#pragma once

namespace platform {

// The largest factor, at least 1, at which a client area of the size given, with the frame a
// window manager draws around it (the frame's width and height in all), fits an area of the
// display's usable size.
int LargestWindowFactor(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                        int usableWidth, int usableHeight);

// The factor one step (+1 or -1) on, kept within 1 to largest; a step beyond either end leaves it.
// A factor that no longer fits comes down to largest on any step that is not a step up.
int StepWindowFactor(int factor, int step, int largest);

// The factor a window takes for the one the player chose (kept from the last run, say): that one,
// or largest where it no longer fits.
int FittingWindowFactor(int chosen, int largest);

}  // namespace platform
