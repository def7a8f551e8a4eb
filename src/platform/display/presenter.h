// Inside the platform only: the ways a frame reaches the screen, one kind of presenter each. A
// window has one presenter at a time, chosen by ChoosePresenter (window_present.h); each kind keeps
// the buffers it needs and the one placement of the client area on the window, which the mouse
// reads too.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/display/wayland_scale.h"
#include "platform/display/whole_scale.h"
#include "platform/display/window_pixels.h"

namespace platform {

// How the client area is laid on the window: enlarged by the window's whole factor (on a scaled
// output, the whole of it at the largest whole factor of the output's pixels, centred), or in
// fullscreen fitted to the monitor with what play draws (its first playfieldWidth columns and
// playfieldHeight rows, 0 for all of them) centred. Sharp, whatever is fitted fills its area's
// tighter side (FitSharpScale) in place of the largest whole factor.
struct ShownLayout {
    int factor = 1;
    bool fullscreen = false;
    // The window keeps its own size: where a compositor imposes another, it is laid out as in
    // fullscreen.
    bool keepsOwnSize = false;
    int clientWidth = 0;  // the client area at 1, the game's
    int clientHeight = 0;
    int playfieldWidth = 0;
    int playfieldHeight = 0;
    // The window's size in the points its size is told in, which on a scaled output are not its
    // pixels; 0 where they are.
    int pointWidth = 0;
    int pointHeight = 0;
    bool sharp = false;

    bool Enlarges() const { return fullscreen || factor > 1; }
    // Where the client area lands on a window area of that size.
    WholeScale PlacementOn(int areaWidth, int areaHeight) const;
};

// What one present goes to: the pixels shown, the window, and its window surface, fetched anew
// for this present (null for a kind that draws without one).
struct PresentTarget {
    WindowPixels* pixels = nullptr;
    SDL_Window* sdl = nullptr;
    SDL_Surface* surface = nullptr;
    ShownLayout layout;
};

// The pixels of a window surface that takes the bitmaps' format, as the copies write them.
inline PixelArea AreaOf(SDL_Surface* surface) {
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
            surface->pitch / 4};
}

// Window thread only.
class Presenter {
  public:
    virtual ~Presenter() = default;
    // Shows what was drawn since the last present, holding the window's pixels only for a copy.
    virtual void Present(const PresentTarget& target) = 0;

    // Where the client area lands on the window, as laid out on an area of that size: by the
    // choice for the window's own size, by every present for the area it draws on.
    void Place(const ShownLayout& layout, int areaWidth, int areaHeight) {
        placement = layout.PlacementOn(areaWidth, areaHeight);
    }
    const WholeScale& Placement() const { return placement; }

    // The window's size in the points its size and the mouse are told in, and in the pixels it
    // is drawn in.
    virtual void SizeInPoints(SDL_Window* sdl, int& width, int& height) const {
        SDL_GetWindowSize(sdl, &width, &height);
    }
    virtual void SizeInPixels(SDL_Window* sdl, int& width, int& height) const {
        SDL_GetWindowSizeInPixels(sdl, &width, &height);
    }
    // The size in points of SDL's display of that index as it is now, where the presenter knows
    // it better than SDL.
    virtual std::optional<PointSize> DisplaySize(int display) const {
        (void)display;
        return std::nullopt;
    }
    // Whether the window's pixels or its display's size changed since the last call, which reads
    // what the window system told meanwhile.
    virtual bool TakeRescaled(SDL_Window* sdl) {
        (void)sdl;
        return false;
    }

    // Why the window cannot show its picture, once, the first time it is asked after the
    // presenter found it out; nothing otherwise. The window tells the player.
    std::optional<std::string> TakeFailure() { return std::exchange(failure, std::nullopt); }
    // Whether a present since the last call could not show what it was given yet, and wants
    // another soon.
    bool TakeStaysDue() { return std::exchange(staysDue, false); }

  protected:
    void Fail(std::string why) { failure = std::move(why); }
    void StayDue() { staysDue = true; }

  private:
    WholeScale placement;
    std::optional<std::string> failure;
    bool staysDue = false;
};

// A maker of one kind, for a window just made or changed. The renderer's kind is made once, for a
// new window before anything else is set on it: a renderer may replace the X window.
using PresenterMaker = std::unique_ptr<Presenter> (*)(SDL_Window* sdl);

// At 1 onto a window surface of the bitmaps' format: only what changed since the last present.
std::unique_ptr<Presenter> MakeDirectPresenter(SDL_Window* sdl);
// At 1 onto a window surface of another format: all of it, converted.
std::unique_ptr<Presenter> MakeConvertedPresenter(SDL_Window* sdl);
// Enlarged on the CPU into the window surface, whatever its format.
std::unique_ptr<Presenter> MakeEnlargedPresenter(SDL_Window* sdl);
// Through a texture of SDL's renderer, which scales it. Where no renderer can be made, or later a
// texture, it fails (TakeFailure) and shows nothing from then on.
std::unique_ptr<Presenter> MakeTexturePresenter(SDL_Window* sdl);
// On a Wayland compositor: enlarged on the CPU into shared-memory buffers of our own, only what
// changed sent. Null where the window is not on Wayland or the compositor offers no such buffers.
std::unique_ptr<Presenter> MakeWaylandPresenter(SDL_Window* sdl);

}  // namespace platform
