// Windows on SDL's dummy video driver for tests: a main window whose message loop runs on a thread
// of its own, as the game's window thread, and keys pressed as the player presses them.
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <string>
#include <thread>

#include "platform/display/whole_scale.h"
#include "platform/raster/raster.h"
#include "platform/window/window.h"
#include "platform/window/window_requests.h"
#include "platform/window/window_state.h"

namespace testing_support {

class TestWindow {
  public:
    // Handle() is null where the window cannot be made (WindowSystemError says why).
    TestWindow(const char* caption, platform::WindowProc proc) {
        std::promise<platform::WindowHandle> created;
        loop = std::thread([&created, caption, proc] {
            platform::WindowHandle made =
                platform::CreateMainWindow("TEST", caption, platform::wsOverlappedWindow, proc);
            created.set_value(made);
            platform::Message message;
            while (made != nullptr && platform::GetMessage(message))
                platform::DispatchMessage(message);
        });
        window = created.get_future().get();
    }
    // Closes the window and waits for its loop to end.
    ~TestWindow() {
        if (window != nullptr) platform::PostMessage(window, platform::wmClose, 0, 0);
        loop.join();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    platform::WindowHandle Handle() const { return window; }

  private:
    std::thread loop;
    platform::WindowHandle window = nullptr;
};

// Returns once the window thread has handled both: a request sent after the events left SDL's
// queue runs after their handling (one sent at once might run first, from an earlier wake-up).
inline void PressKey(platform::WindowHandle window, SDL_Keycode key, Uint16 mod = KMOD_NONE,
                     Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
    do {
        platform::SendMessage(window, platform::wmUser, 0, 0);
    } while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0);
    platform::SendMessage(window, platform::wmUser, 0, 0);
}

// Pixels of the window's surface that are not picture (a colour reference for each of its
// pictureWidth x pictureHeight pixels) enlarged and placed on black as placement says; -1 when the
// surface is not surfaceWidth x surfaceHeight. Read on the window thread.
template <class Picture>
int WrongOnSurface(platform::WindowHandle window, int surfaceWidth, int surfaceHeight,
                   const platform::WholeScale& placement, int pictureWidth, int pictureHeight,
                   Picture picture) {
    int wrong = 0;
    platform::RunOnWindowThread(window, [&] {
        const SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
        if (surface == nullptr || surface->w != surfaceWidth || surface->h != surfaceHeight)
            return platform::LResult(wrong = -1);
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                const int pictureX = (x - placement.left) / placement.factor;
                const int pictureY = (y - placement.top) / placement.factor;
                const bool inside = x >= placement.left && y >= placement.top &&
                                    pictureX < pictureWidth && pictureY < pictureHeight;
                wrong += platform::SwapRedBlue(row[x] & 0xFFFFFF) !=
                         (inside ? picture(pictureX, pictureY) : 0u);
            }
        }
        return platform::LResult(0);
    });
    return wrong;
}

// The ways to the screen a window test runs through, as VANTORBEL_PRESENTER chooses them: the
// window's own choice among the kinds that draw on the CPU, and SDL's renderer, which on the dummy
// driver is a software one drawing into the window surface too.
inline const char* const presenterChoices[] = {nullptr, "texture"};
inline std::string PresenterName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param == nullptr ? "Cpu" : "Texture";
}
inline bool ThroughRenderer(platform::WindowHandle window) {
    return platform::RunOnWindowThread(window, [window] {
               return platform::LResult(window->present.DrawsThroughRenderer());
           }) != 0;
}

}  // namespace testing_support
