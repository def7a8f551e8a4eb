/*
 * Ties a window's state to its present pipeline, passing it the SDL window and a way to read the
 * layout, and acting on what a present brought about.
 */
#include "platform/window/window_presenting.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/window/messagebox.h"
#include "platform/window/window_scale.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

constexpr std::string_view failureCaption = "エラー";

// The callback holds the bare pointer and reads the layout at each call, so it must not outlive
// the window.
PresentPipeline::LayoutNow LayoutNowOf(WindowState* window) {
    return [window] { return LayoutOf(window); };
}

// Said once, plainly: without it the window would only stay black.
void TellWhereCannotPresent(WindowState* window) {
    if (const std::optional<std::string> why = window->present.TakeFailure())
        ShowErrorBox(window, "The game window cannot show its picture: " + *why, failureCaption);
}

}  // namespace

int PresentWhenDue(WindowState* window) {
    const int waitMs = window->present.PresentWhenDue(window->sdl, LayoutNowOf(window));
    // A present that got no window surface leaves this false, so a restored factor goes on
    // waiting.
    if (window->present.TakeShown()) {
        TellWhereCannotPresent(window);
        TakeFactorOnceShown(window);
    }
    return waitMs;
}

void ChoosePresenter(WindowState* window) {
    window->present.ChoosePresenter(window->sdl, LayoutNowOf(window));
    TellWhereCannotPresent(window);
}

}  // namespace platform
