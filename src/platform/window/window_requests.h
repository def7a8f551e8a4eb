// Inside the platform only: the window's queues, and the work other threads hand its thread
// (window_requests.cpp).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/display/present_wake.h"
#include "platform/window/window.h"

namespace platform {

bool OnWindowThread(const WindowState* window);
// Runs work on the window's thread: directly when called there, otherwise queued while the caller
// waits. 0 when the window is gone before the work could run.
LResult RunOnWindowThread(WindowState* window, std::function<LResult()> work);
void RunSentRequests(WindowState* window);
void Post(WindowState* window, std::uint32_t message, WParam wParam, LParam lParam);
bool TakePosted(WindowState* window, Message& message);

}  // namespace platform
