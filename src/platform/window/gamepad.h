// Inside the platform only: game controllers as a second keyboard. The D-pad and the left stick
// hold the arrow keys, the south face button (A / Cross) X, the east one (B / Circle) Z. Every
// controller SDL knows is opened as it is plugged in, pads plugged in before the start included,
// and what the pads hold joins the key state the game polls. Window thread only.
#pragma once

#include <cstdint>

namespace platform {

// How far the left stick may lean from the centre, of 32767, and still hold no arrow key: about a
// third of its travel, so that a stick at rest does not drift.
inline constexpr int stickDeadZone = 32767 / 3;

// Starts SDL's controller support, once; where no joystick device exists it simply finds none.
void StartGamepads();

// The controller events, by SDL's numbers: a device index on arrival, a pad's instance id after.
void OpenGamepad(int deviceIndex);
void CloseGamepad(std::int32_t padId);
void RecordGamepadButton(std::int32_t padId, int button, bool down);
void RecordGamepadAxis(std::int32_t padId, int axis, int value);

}  // namespace platform
