// Inside the platform only: the window's whole factor on its display (window_scale.cpp).
#pragma once

#include "platform/display/presenter.h"

namespace platform {

struct WindowState;

// The factor one step up or down (not in fullscreen), kept for the next run.
void StepFactor(WindowState* window, int step);
// After a present: the factor restored for a window shown at 1, once.
void TakeFactorOnceShown(WindowState* window);
// After the window's scale or its display changed (on Wayland, where the presenter follows it).
void FollowRescale(WindowState* window);
// Sizes the window for a client area of that size at the window's factor.
void SizeClient(WindowState* window, int width, int height);
// How the client area is laid on the window now.
ShownLayout LayoutOf(WindowState* window);
// Sharp scaling to whole and back, shown at once.
void SwitchScaling(WindowState* window);
// After the player's Ctrl+Plus, Ctrl+Minus, F11, Alt+Enter or F10: the display choice is kept for
// the next run.
void KeepDisplayChoice(WindowState* window);

}  // namespace platform
