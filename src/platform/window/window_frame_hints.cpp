/*
 * Keeps a window's style bits and carries them to its frame. A style change goes through
 * RunOnWindowThread: it stores the bits, has SDL allow or forbid resizing, then replaces the whole
 * hints property from the same bits. Reading the style loads the stored value directly, without
 * that detour.
 */
#include "platform/window/window_frame_hints.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/window/window_requests.h"
#include "platform/window/window_state.h"

namespace platform {

// SDL can only forbid resizing; the minimise and maximise boxes are the window manager's, which
// takes them from the Motif hints on X.
void TellWindowManagerFrameFunctions(WindowState* window, std::uint32_t style) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills info, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    enum : unsigned long {
        hintFunctions = 1,
        hintDecorations = 2,
        functionResize = 2,
        functionMove = 4,
        functionMinimize = 8,
        functionMaximize = 16,
        functionClose = 32,
        decorationBorder = 2,
        decorationResizeHandle = 4,
        decorationTitle = 8,
        decorationMenu = 16,
        decorationMinimize = 32,
        decorationMaximize = 64,
    };
    // The property's layout: flags, functions, decorations, input mode, status.
    unsigned long hints[5] = {hintFunctions | hintDecorations, functionMove | functionClose,
                              decorationBorder | decorationTitle | decorationMenu, 0, 0};
    // Each style bit adds a function and its decoration together: wsMinimizeBox alone gives
    // functions 4 | 32 | 8 = 44 and decorations 2 | 8 | 16 | 32 = 58.
    if (style & wsThickFrame) {
        hints[1] |= functionResize;
        hints[2] |= decorationResizeHandle;
    }
    if (style & wsMinimizeBox) {
        hints[1] |= functionMinimize;
        hints[2] |= decorationMinimize;
    }
    if (style & wsMaximizeBox) {
        hints[1] |= functionMaximize;
        hints[2] |= decorationMaximize;
    }
    Display* display = info.info.x11.display;
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // For format 32 Xlib reads an array of longs, even where a long has 64 bits; the 5 counts
    // items, not bytes.
    XChangeProperty(display, info.info.x11.window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    // Xlib buffers the change; without the flush it could wait there for a later request.
    XFlush(display);
}

std::uint32_t GetWindowStyle(WindowHandle window) {
    return window != nullptr ? window->style.load() : 0;
}

void SetWindowStyle(WindowHandle window, std::uint32_t style) {
    RunOnWindowThread(window, [window, style] {
        window->style = style;
        SDL_SetWindowResizable(window->sdl, (style & wsThickFrame) ? SDL_TRUE : SDL_FALSE);
        TellWindowManagerFrameFunctions(window, style);
        return LResult(0);
    });
}

}  // namespace platform
