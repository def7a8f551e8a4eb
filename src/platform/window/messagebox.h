// The modal error box: the bitmap library's failures, a game that cannot start, a window that
// cannot show its picture. Blocks the calling thread until dismissed (at once where no box can be
// shown); the text also goes to standard error, so that a failure is visible on a headless run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window/window.h"

namespace platform {

void ShowErrorBox(WindowHandle owner, std::string_view text, std::string_view caption);

struct ShownBox {
    std::string text;
    std::string caption;
};
// Every box shown so far, oldest first; for tests.
std::vector<ShownBox> ShownErrorBoxes();
void ForgetShownErrorBoxes();

}  // namespace platform
