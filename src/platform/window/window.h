// The desktop window manager as the game relies on it: one window owned by the thread that created
// it, a message queue and loop on that thread, window procedures that can be chained (subclassing),
// and requests from other threads that run on the window thread while the caller waits.
//
// The window thread (host's WindowThread) creates the window and pumps its messages; the game
// thread only sends, posts, and asks for caption, icon, style and placement, which are carried out
// on the window thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/raster/raster.h"

namespace platform {

struct WindowState;
using WindowHandle = WindowState*;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using WindowProc = LResult (*)(WindowHandle window, std::uint32_t message, WParam wParam,
                               LParam lParam);

// Message numbers; the values of the desktop the game was written for.
inline constexpr std::uint32_t wmCreate = 0x0001;
inline constexpr std::uint32_t wmDestroy = 0x0002;
inline constexpr std::uint32_t wmPaint = 0x000F;
inline constexpr std::uint32_t wmClose = 0x0010;
inline constexpr std::uint32_t wmQuit = 0x0012;
inline constexpr std::uint32_t wmSetIcon = 0x0080;
inline constexpr std::uint32_t wmMouseMove = 0x0200;
inline constexpr std::uint32_t wmLButtonDown = 0x0201;
inline constexpr std::uint32_t wmLButtonUp = 0x0202;
inline constexpr std::uint32_t wmLButtonDblClk = 0x0203;
inline constexpr std::uint32_t wmRButtonDown = 0x0204;
inline constexpr std::uint32_t wmRButtonUp = 0x0205;
inline constexpr std::uint32_t wmRButtonDblClk = 0x0206;
inline constexpr std::uint32_t mmMciNotify = 0x03B9;
inline constexpr std::uint32_t wmUser = 0x0400;

// Window style bits (the overlapped window's frame); only what the game changes.
inline constexpr std::uint32_t wsThickFrame = 0x00040000;
inline constexpr std::uint32_t wsMinimizeBox = 0x00020000;
inline constexpr std::uint32_t wsMaximizeBox = 0x00010000;
inline constexpr std::uint32_t wsOverlappedWindow = 0x00CF0000;

// wParam of wmSetIcon; lParam points at an IconImage that lives through the call.
inline constexpr WParam iconSmall = 0;

// SetWindowPos flags.
inline constexpr std::uint32_t swpNoSize = 0x0001;
inline constexpr std::uint32_t swpNoMove = 0x0002;
inline constexpr std::uint32_t swpFrameChanged = 0x0020;

struct Message {
    WindowHandle window = nullptr;
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

struct IconImage {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;  // 0xAARRGGBB, rows top to bottom
};

// Each group lives in the file its heading names.

// --- Window thread only (window.cpp) ------------------------------------------------------------

// Creates the window on the calling thread, which becomes its owner: proc receives wmCreate before
// this returns, the window is shown at a default place and size, and its first wmPaint is queued.
// Returns nullptr when no window can be made (no display, no video driver) or when proc answers
// wmCreate with -1; WindowSystemError() then says why.
WindowHandle CreateMainWindow(std::string_view className, std::string_view caption,
                              std::uint32_t style, WindowProc proc);

// Waits for the next message of the calling thread's window and handles requests sent from other
// threads meanwhile. False once wmQuit is taken.
bool GetMessage(Message& message);
LResult DispatchMessage(const Message& message);

// Destroys the window: wmDestroy runs down the procedure chain, then the window is gone.
void DestroyWindow(WindowHandle window);
void PostQuitMessage(int exitCode);
// The window system's description of the calling thread's latest failure.
std::string WindowSystemError();

// --- Any thread: messages from other threads (window_requests.cpp) ------------------------------

// Runs the message on the window thread through the current procedure and returns its result; from
// another thread the caller waits. Returns 0 when the window is gone.
LResult SendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
// Queues the message for the window thread and returns at once.
void PostMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

// --- Any thread: the window's procedure, caption, icon and screen (window.cpp) -------------------

// Subclassing: installs proc as the window's procedure and returns the one it replaces.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);
WindowProc GetWindowProc(WindowHandle window);
LResult CallWindowProc(WindowProc proc, WindowHandle window, std::uint32_t message, WParam wParam,
                       LParam lParam);
// The default handling: wmClose destroys the window, wmSetIcon sets the icon; everything else
// returns 0.
LResult DefWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

void SetWindowText(WindowHandle window, std::string_view utf8Caption);
std::string GetWindowText(WindowHandle window);
void SetWindowIcon(WindowHandle window, const IconImage& icon);
// Marks the whole client area for repainting; a wmPaint follows on the window thread.
void InvalidateWindow(WindowHandle window);
// The screen size, as the window thread reads it once at start.
int ScreenWidth();
int ScreenHeight();

// --- Any thread: the frame's functions (window_frame_hints.cpp) ---------------------------------

std::uint32_t GetWindowStyle(WindowHandle window);
void SetWindowStyle(WindowHandle window, std::uint32_t style);

// --- Any thread: place and size (window_outer_size.cpp) -----------------------------------------

// Moves the window's outer frame to (x, y) with outer size width x height and raises it; a size of
// 0 keeps it, as do swpNoSize and swpNoMove. Under a window manager the frame it draws is taken
// off the outer size.
void SetWindowPos(WindowHandle window, int x, int y, int width, int height,
                  std::uint32_t flags = 0);
// Whenever the window is fitted to its outer size from now on (placed, or framed anew), its client
// area is at least width x height: where the frame a window manager draws leaves less of the outer
// size, the window grows past that size.
void SetWindowLeastClient(WindowHandle window, int width, int height);
// Size of the client area, the pixels the window shows.
int ClientWidth(WindowHandle window);
int ClientHeight(WindowHandle window);

// --- Any thread: drawing on the window (window_drawing.cpp) -------------------------------------

// The window's visible pixels to draw on and read; a null window stands for the screen, that is
// the main window at the time of the call.
DeviceContext WindowContext(WindowHandle window);
// bitmap is the window's back buffer from now on: the window shows it wherever the two agree (a
// copy of it onto the whole window, unmoved, makes them agree again), the window's thread reads
// it, and every operation on it, on any thread, takes the window's pixels' lock. Call it once,
// before another thread has the bitmap; one window shares a bitmap.
void ShareWithWindow(Bitmap& bitmap, WindowHandle window);
// Whether a present has sent everything drawn into the window so far (or there is no window);
// for tests.
bool ShowsAllDrawn(WindowHandle window);

// --- Any thread: the display the player chose (window_scale.cpp) -------------------------------

// The first width columns and height rows of the client area are what play draws: fullscreen
// centres them on the screen, rather than the whole client area.
void SetWindowPlayfield(WindowHandle window, int width, int height);
// Shows the window as the player last left it, once it is placed: enlarged by the whole factor
// chosen with Ctrl+Plus and Ctrl+Minus (at most the largest that fits the screen), and
// fullscreen if it was. Nothing changes where the player never chose (see display_settings.h).
// Where the window was made hidden until placed (on Wayland), it is shown then.
void RestoreDisplayChoice(WindowHandle window);

}  // namespace platform
