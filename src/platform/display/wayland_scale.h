// Inside the platform only: a Wayland window's scale, followed while it changes (a laptop docked,
// the display settings changed), and its outputs' sizes as they are now.
//
// SDL before 2.28 takes an output's scale once, when it first hears of it, and for a window only
// when it enters or leaves an output: a scale changed later never reaches the window, and its
// displays keep their first size. There the window is made without asking for its pixels, so that
// SDL keeps its surface at scale 1 and makes no viewport for it, and the scale is the game's: a
// viewport of our own shows the window's buffer, in the pixels the compositor prefers for the
// surface (wp_fractional_scale_v1 where it offers it, otherwise the output's pixels over its
// logical size), on the window's size in points. From 2.28 on SDL follows the compositor's
// preferred scale itself (2.32 makes a viewport and a fractional scale of its own for every
// window, so none of ours may be made there), and the window is made asking for its pixels, as
// SDL's pixels are then the window's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct SDL_Window;
struct wl_registry;
struct wl_surface;

namespace platform {

// Whether SDL follows a Wayland window's scale itself: the window is made asking for its pixels.
bool SdlFollowsWaylandScale();

// What an output tells of itself: its current mode, in pixels and untransformed, its whole scale
// and, through xdg-output, its size in the points windows are sized in (0 where unknown).
struct OutputReport {
    int modeWidth = 0, modeHeight = 0;
    int wholeScale = 1;
    int logicalWidth = 0, logicalHeight = 0;
};
struct PointSize {
    int width = 0, height = 0;
    bool operator==(const PointSize&) const = default;
};
// The output's size in points, and its scale: its pixels over that size, whatever its transform.
std::optional<PointSize> OutputPoints(const OutputReport& output);
double OutputScale(const OutputReport& output);
// So many points in pixels at that scale, rounded halfway away from zero as SDL rounds.
int PixelsAtScale(int points, double scale);

// Window thread only, on the presenter's event queue: it offers the registry's globals here, and
// reads the events.
class WaylandScale {
  public:
    WaylandScale();
    ~WaylandScale();
    WaylandScale(const WaylandScale&) = delete;
    WaylandScale& operator=(const WaylandScale&) = delete;

    void Global(wl_registry* registry, std::uint32_t name, const char* interface,
                std::uint32_t version);
    void GlobalRemove(std::uint32_t name);
    // Once the globals are in: where SDL does not follow the scale, the surface's own viewport and
    // preferred scale are taken.
    void Follow(wl_surface* surface);

    // The window's size in the points the compositor sizes it in, and in the pixels its buffers
    // are drawn in.
    void SizeInPoints(SDL_Window* sdl, int& width, int& height) const;
    void SizeInPixels(SDL_Window* sdl, int& width, int& height) const;
    // Before a buffer of the window's pixels is committed: the viewport shows it on the window's
    // size in points.
    void Show(SDL_Window* sdl);
    // The size in points of SDL's display of that index as the output is now; nothing where the
    // compositor does not tell it.
    std::optional<PointSize> OutputSize(int display) const;

  private:
    struct Objects;
    std::unique_ptr<Objects> objects;
};

}  // namespace platform
