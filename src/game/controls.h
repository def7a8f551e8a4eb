// Player control: the keyboard polled once per frame. X fires, Z drops the bomb (each once per
// press), the arrows move the ship a tile at a time with the sight following. Game thread only.
#pragma once

#include <cstdint>

// 1 while the current press of the key has been taken; 0 once the key is seen up.
extern std::uint8_t fireLatch;
extern std::uint8_t bombLatch;

// Where key states come from; platform::GetAsyncKeyState unless a test plays the keyboard.
using KeyStateSource = std::int16_t (*)(int virtualKey);
extern KeyStateSource keyStateSource;

// -32768 while the key is down, 0 while it is up.
std::int32_t IsKeyDown(int virtualKey);
// A press is taken once: true when the key is down and its latch was free. The latch is freed in
// the first poll that finds the key up.
bool TakeKeyPress(int virtualKey, std::uint8_t& latch);
// Called by the main loop once per frame while the ship's slot is occupied.
void HandlePlayerKeys();
