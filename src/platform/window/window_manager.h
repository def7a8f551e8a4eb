// Inside the platform only: what the window manager does, as X tells it (window_manager.cpp); on a
// window system other than X one is taken to run and to do as asked.
#pragma once

struct SDL_Window;

namespace platform {

// Whether a window manager runs.
bool WindowManagerRuns(SDL_Window* sdl);
// Whether a window manager runs that makes windows cover their monitor. Without one SDL waits for
// an answer on every request, and nobody would grant it anyway.
bool WindowManagerOffersFullscreen(SDL_Window* sdl);
// Whether the window system made the window as large as SDL now takes it to be. Without a window
// manager, or with one that declines, SDL on X reports the fullscreen size while the X window
// keeps its own.
bool GivenTheSizeAskedFor(SDL_Window* sdl);

}  // namespace platform
