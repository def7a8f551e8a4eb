/*
 * Keeps a window's outer size as asked for while the frame around it varies. SetWindowPos stores
 * the outer size and the current frame, the client area gets what the frame leaves, and the bitmap
 * is then resized to match. FollowFrameChange repeats that fit when the borders reported later
 * differ from the stored ones.
 */
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/window_state.h"

namespace platform {

namespace {

Frame ReadFrame(WindowState* window) {
    Frame frame;
    if (SDL_GetWindowBordersSize(window->sdl, &frame.top, &frame.left, &frame.bottom,
                                 &frame.right) != 0)
        frame = Frame{};
    return frame;
}

void FitClientToOuterSize(WindowState* window) {
    const Frame& frame = window->frame;
    // An outer size of 656 by 519 with borders of 8 left, 8 right, 31 top and 8 bottom gives a
    // client of 640 by 480; borders larger than the window still leave one pixel each way.
    SizeClient(window, std::max(1, window->outerWidth - frame.left - frame.right),
               std::max(1, window->outerHeight - frame.top - frame.bottom));
    ResizeVisible(window);
    window->invalid = true;
}

}  // namespace

void ResizeVisible(WindowState* window) {
    const auto [width, height] = ClientSizeAtOne(window);
    std::lock_guard lock(window->pixelsMutex);
    DropSurfaceLocked(window);  // resized, it is replaced at the next present
    Bitmap& visible = window->visible;
    if (visible.width == width && visible.height == height) return;
    // Pixels left in the mirror must return before the copy below, which reads only visible.
    TakeBackLocked(window);
    Bitmap resized{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0)};
    const int keptWidth = std::min(width, visible.width);
    for (int y = 0; y < std::min(height, visible.height); ++y)
        std::memcpy(&resized.pixels[std::size_t(y) * width],
                    &visible.pixels[std::size_t(y) * visible.width], std::size_t(keptWidth) * 4);
    visible = std::move(resized);
    window->changed = WholeArea(width, height);
}

// A window manager redraws its frame after a style change in its own time (a fixed frame loses
// its resize handle): the outer size and the frame's corner are kept as placed.
void FollowFrameChange(WindowState* window) {
    if (window->outerWidth == 0 || window->fullscreen) return;
    const Frame frame = ReadFrame(window);
    if (window->frameSettling) {
        // Back from fullscreen, a window manager reports no frame until it has drawn the window's
        // own again.
        if (frame == Frame{} && !(window->frame == Frame{})) return;
        window->frameSettling = false;
    }
    if (frame == window->frame) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    // The outer corner comes from the old frame, so it is worked out before that is overwritten: a
    // client at 108, 131 with borders 8 and 31 has its corner at 100, 100, and a new left border
    // of 1 puts the client at 101, 131.
    const int cornerX = x - window->frame.left, cornerY = y - window->frame.top;
    window->frame = frame;
    FitClientToOuterSize(window);
    SDL_SetWindowPosition(window->sdl, cornerX + frame.left, cornerY + frame.top);
}

void SetWindowPos(WindowHandle window, int x, int y, int width, int height, std::uint32_t flags) {
    RunOnWindowThread(window, [=] {
        LeaveFullscreen(window);
        const Frame frame = ReadFrame(window);
        window->frame = frame;
        // A zero or negative size is ignored and the earlier outer size stays.
        if (!(flags & swpNoSize) && width > 0 && height > 0) {
            window->outerWidth = width;
            window->outerHeight = height;
            FitClientToOuterSize(window);
        }
        if (!(flags & swpNoMove)) SDL_SetWindowPosition(window->sdl, x + frame.left, y + frame.top);
        SDL_RaiseWindow(window->sdl);
        return LResult(0);
    });
}

int ClientWidth(WindowHandle window) {
    if (window == nullptr) return 0;
    std::lock_guard lock(window->pixelsMutex);
    return window->visible.width;
}

int ClientHeight(WindowHandle window) {
    if (window == nullptr) return 0;
    std::lock_guard lock(window->pixelsMutex);
    return window->visible.height;
}

}  // namespace platform
