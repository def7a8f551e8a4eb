// Keyboard polling. The window thread keeps the down state of every key from the window's key
// events and from the game pads; the game thread reads it once per frame.
#pragma once

#include <cstdint>

namespace platform {

// Virtual-key codes of the keys the game reads.
inline constexpr int vkSpace = 0x20;
inline constexpr int vkLeft = 0x25;
inline constexpr int vkUp = 0x26;
inline constexpr int vkRight = 0x27;
inline constexpr int vkDown = 0x28;
inline constexpr int vkX = 0x58;
inline constexpr int vkZ = 0x5A;

// Bit 0x8000 set while the key is down, on the keyboard or on a pad (so the value is negative); 0
// while it is up. Any thread.
std::int16_t GetAsyncKeyState(int virtualKey);

// Window thread: the virtual-key code of a key as the window system reports it (0 for keys the
// game has no code for), and a key of the window going down or up.
int VirtualKeyOfKeycode(std::int32_t keycode);
void RecordKeyEvent(int virtualKey, bool down);
// Window thread: whether any pad holds the key.
void RecordPadKey(int virtualKey, bool held);

}  // namespace platform
