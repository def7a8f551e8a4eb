// The game window on its own thread, with a screen-size back buffer that every picture shown is
// also drawn into and that the window repaints from. Closing the window ends the process.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/raster/raster.h"
#include "platform/window/window.h"

extern platform::WindowHandle mainWindow;  // set by the window thread before windowReady
extern platform::DeviceContext screenDC;   // the back buffer, screenWidth x screenHeight
extern std::int32_t screenWidth;
extern std::int32_t screenHeight;
extern std::atomic<std::int32_t> windowReady;  // 1 once a paint has completed
extern std::int16_t leftButtonDown;
extern std::int16_t rightButtonDown;

// Thread body: creates the window, runs its message loop, ends the process when it is destroyed.
void WindowThread();
platform::LResult ScreenWindowProc(platform::WindowHandle window, std::uint32_t message,
                                   platform::WParam wParam, platform::LParam lParam);
platform::LResult MouseWindowProc(platform::WindowHandle window, std::uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam);
// Installs MouseWindowProc in front of the window's current procedure.
void InstallMouseWindowProc();
// Back buffer black, window repainted. Game thread.
void ClearScreen();
