// Inside the platform only: the window's side of its present pipeline (window_presenting.cpp).
#pragma once

namespace platform {

struct WindowState;

// Presents what was drawn when a present is due; how long the message loop may wait for events
// before it must come back for one.
int PresentWhenDue(WindowState* window);
// The window's presenter chosen anew for its layout now (PresentPipeline::ChoosePresenter).
void ChoosePresenter(WindowState* window);

}  // namespace platform
