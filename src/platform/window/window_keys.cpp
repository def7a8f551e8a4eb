// The display keys, handled by the window before the game could see them. A new key is one more
// line of the table.
#include "platform/window/window_keys.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/player/screenshot.h"
#include "platform/window/window_fullscreen.h"
#include "platform/window/window_scale.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

enum class DisplayAction { switchFullscreen, enlarge, shrink, switchScaling, screenshot };

struct DisplayKey {
    SDL_Keycode key;
    // Any one of these is held (none needed where 0); others held beside them do not matter.
    Uint16 modifiers;
    DisplayAction action;
};

constexpr DisplayKey displayKeys[] = {
    {SDLK_F11, 0, DisplayAction::switchFullscreen},
    {SDLK_RETURN, KMOD_ALT, DisplayAction::switchFullscreen},
    {SDLK_PLUS, KMOD_CTRL, DisplayAction::enlarge},
    {SDLK_EQUALS, KMOD_CTRL, DisplayAction::enlarge},
    {SDLK_KP_PLUS, KMOD_CTRL, DisplayAction::enlarge},
    {SDLK_MINUS, KMOD_CTRL, DisplayAction::shrink},
    {SDLK_KP_MINUS, KMOD_CTRL, DisplayAction::shrink},
    {SDLK_F10, 0, DisplayAction::switchScaling},
    {SDLK_F12, 0, DisplayAction::screenshot},
};

// The picture at 1 is copied under the lock, which is all the window thread waits for.
void TakeScreenshot(WindowState* window) {
    PixelBuffer picture;
    WindowPixelsLock(&window->present.Pixels())->CopyPictureTo(picture);
    SaveScreenshot(picture.width, picture.height, std::move(picture.pixels));
}

}  // namespace

bool TakeDisplayKey(WindowState* window, const SDL_KeyboardEvent& key) {
    const DisplayKey* const found =
        std::ranges::find_if(displayKeys, [&key](const DisplayKey& entry) {
            return entry.key == key.keysym.sym &&
                   (entry.modifiers == 0 || (key.keysym.mod & entry.modifiers) != 0);
        });
    if (found == std::end(displayKeys)) return false;
    if (key.repeat != 0) return true;  // a held key counts once
    switch (found->action) {
        case DisplayAction::switchFullscreen:
            ToggleFullscreen(window);
            KeepDisplayChoice(window);
            break;
        case DisplayAction::enlarge:
            StepFactor(window, 1);
            break;
        case DisplayAction::shrink:
            StepFactor(window, -1);
            break;
        case DisplayAction::switchScaling:
            SwitchScaling(window);
            KeepDisplayChoice(window);
            break;
        case DisplayAction::screenshot:
            TakeScreenshot(window);
            break;
    }
    return true;
}

}  // namespace platform
