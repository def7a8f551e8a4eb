// Inside the platform only: the player's files (screenshots, the settings file) are written on
// short-lived threads of their own, so that the window thread presents on time meanwhile: a
// screenshot encodes for tens of milliseconds, the settings file is synced to disk.
#pragma once

#include <functional>

namespace platform {

// Any thread: work on a thread of its own, which FinishDisplayWrites waits for.
void RunInBackground(std::function<void()> work);
// At the window's end: writes still running get a moment to finish, well within the close's
// answer; true when none is left.
bool FinishDisplayWrites();

}  // namespace platform
