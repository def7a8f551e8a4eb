// Inside the platform only: what the window code keeps for one window. The files split by job that
// work on it say what they offer each other in headers of their own (window_present.h, ...).
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/player/display_settings.h"
#include "platform/window/window.h"
#include "platform/window/window_fullscreen.h"
#include "platform/window/window_geometry.h"
#include "platform/window/window_present.h"
#include "platform/window/window_queue.h"

namespace platform {

struct WindowState {
    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;
    std::thread::id owner;
    std::atomic<WindowProc> proc{nullptr};
    std::atomic<std::uint32_t> style{0};
    std::atomic<bool> invalid{false};

    // How frames reach the screen, and the pixels they are read from.
    PresentPipeline present;

    // Window thread only.
    WindowGeometry geometry;
    FullscreenSwitch fullscreen;
    Scaling scaling = Scaling::sharp;
    // What the settings file holds, as last read or written.
    DisplayChoice kept;
    // Made hidden, shown once its display choice is restored (see window.cpp), at 1; the factor
    // restored (0 for none) is taken once it has shown a picture (see window_scale.cpp).
    bool hiddenUntilRestored = false;
    int factorOnceShown = 0;
    // Whether its own size is told as its least and greatest (a Wayland compositor floats such a
    // window); SDL tells an X window manager that itself.
    bool limitsSize = false;

    WindowQueue queue;
    std::mutex captionMutex;
    std::string caption;
};

// window.cpp: a null handle stands for the screen, that is the main window.
WindowState* Resolve(WindowHandle window);

}  // namespace platform
