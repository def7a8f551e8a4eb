/*
 * Keeps two tables of held keys, indexed by virtual-key code, and answers a poll from both.
 * VirtualKeyOfKeycode yields the code that RecordKeyEvent takes, while pads write through
 * RecordPadKey. With separate tables, letting go of a pad button cannot release a key still
 * pressed on the keyboard.
 */
#include "platform/window/keyboard.h"

#include <SDL_keycode.h>

#include <array>
#include <atomic>

namespace platform {

namespace {

constexpr int virtualKeyCount = 256;
// Held on the keyboard, and on a pad: a key is down while either holds it.
std::array<std::atomic<bool>, virtualKeyCount> keyDown{};
std::array<std::atomic<bool>, virtualKeyCount> padHeld{};

}  // namespace

std::int16_t GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= virtualKeyCount) return 0;
    // Relaxed order is enough: each flag stands alone and guards no other data.
    const bool down = keyDown[virtualKey].load(std::memory_order_relaxed) ||
                      padHeld[virtualKey].load(std::memory_order_relaxed);
    return down ? std::int16_t(0x8000) : 0;
}

int VirtualKeyOfKeycode(std::int32_t keycode) {
    // Letters and digits have their upper-case character as code.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
    switch (keycode) {
        case SDLK_SPACE:
            return vkSpace;
        case SDLK_LEFT:
            return vkLeft;
        case SDLK_UP:
            return vkUp;
        case SDLK_RIGHT:
            return vkRight;
        case SDLK_DOWN:
            return vkDown;
    }
    // RecordKeyEvent ignores 0, so an unmapped key changes nothing.
    return 0;
}

void RecordKeyEvent(int virtualKey, bool down) {
    if (virtualKey <= 0 || virtualKey >= virtualKeyCount) return;
    keyDown[virtualKey].store(down, std::memory_order_relaxed);
}

void RecordPadKey(int virtualKey, bool held) {
    if (virtualKey <= 0 || virtualKey >= virtualKeyCount) return;
    padHeld[virtualKey].store(held, std::memory_order_relaxed);
}

}  // namespace platform
