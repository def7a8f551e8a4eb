// Inside the platform only: the window thread waits for SDL's events, and another thread that
// wants something of it (a present, a request) wakes it with an event of its own.
#pragma once

namespace platform {

// Once, on the thread that starts SDL's video, before any Wake.
void RegisterWakeEvent();
// Any thread: the window thread's wait for events ends soon.
void Wake();

}  // namespace platform
