#include "platform/window/messagebox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/window/video_driver.h"

namespace platform {

namespace {

std::mutex shownMutex;
std::vector<ShownBox> shown;

// Headless drivers have nowhere to show a box; asking anyway could open one on a display that
// happens to be around and block a test run.
bool CanShowBox() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) driver = std::getenv("SDL_VIDEODRIVER");
    return !DrawsNowhere(driver);
}

}  // namespace

void ShowErrorBox(WindowHandle owner, std::string_view text, std::string_view caption) {
    (void)owner;  // modal for the caller by blocking it; the box is not tied to the window,
                  // which belongs to the window thread and may go at any moment
    const std::string textCopy(text);
    const std::string captionCopy(caption);
    {
        std::lock_guard lock(shownMutex);
        shown.push_back({textCopy, captionCopy});
    }
    std::fprintf(stderr, "%s: %s\n", captionCopy.c_str(), textCopy.c_str());
    std::fflush(stderr);
    if (CanShowBox())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, captionCopy.c_str(), textCopy.c_str(),
                                 nullptr);
}

std::vector<ShownBox> ShownErrorBoxes() {
    std::lock_guard lock(shownMutex);
    return shown;
}

void ForgetShownErrorBoxes() {
    std::lock_guard lock(shownMutex);
    shown.clear();
}

}  // namespace platform
