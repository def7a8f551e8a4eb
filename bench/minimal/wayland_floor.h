// The least a frame can cost on Wayland on the game's libraries: the playfield copied once into a
// wl_shm buffer of our own attached to SDL's surface of the window, and only the playfield damaged,
// as the game's own presenter does with what changed. The output scale is taken to be 1 (a
// headless sway's), a buffer pixel being a window point.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

struct wl_display;
struct wl_surface;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;

class WaylandFloor {
  public:
    // What is shown of a frame of frameWidth columns: its rows from hiddenRows on, playfieldHeight
    // of them, at the top left corner of a client area of clientWidth x clientHeight.
    struct Geometry {
        int frameWidth, hiddenRows, playfieldHeight, clientWidth, clientHeight;
    };

    // Null where the window is not on Wayland or the compositor offers no shm.
    static std::unique_ptr<WaylandFloor> Make(SDL_Window* window, const Geometry& geometry);
    ~WaylandFloor();
    WaylandFloor(const WaylandFloor&) = delete;
    WaylandFloor& operator=(const WaylandFloor&) = delete;

    // The playfield enlarged by the largest whole factor at which the client area fits the
    // window, the client area centred: at the top left of a window made that many times as large,
    // in the middle of a fullscreen one. Nothing while every buffer is still the compositor's.
    void Show(const std::vector<std::uint32_t>& frame);

  private:
    struct Buffer;
    WaylandFloor(SDL_Window* window, wl_display* display, wl_surface* surface,
                 const Geometry& geometry);
    bool DispatchOwnEvents();
    Buffer* FreeBuffer(int width, int height);

    SDL_Window* window;
    wl_display* display;
    wl_surface* surface;  // SDL's
    Geometry geometry;
    wl_event_queue* queue;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    std::vector<std::unique_ptr<Buffer>> buffers;
};
