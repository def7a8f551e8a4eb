/*
 * Turns controller events into held keys. Button and axis events update the stored state of the
 * pad they name, then UpdatePadKeys works out every key in padKeys afresh from all open pads and
 * passes the result to RecordPadKey. Because nothing is counted, two pads can hold the same key
 * and releasing one leaves it held. The pad list has no lock, so the calls must stay on one
 * thread.
 */
#include "platform/window/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/window/keyboard.h"

namespace platform {

namespace {

struct Pad {
    SDL_GameController* controller = nullptr;
    std::int32_t id = 0;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};
};

// Which pad control holds which key: a button, or the stick leaning past the dead zone along an
// axis, towards the side of direction.
struct PadKey {
    int virtualKey;
    SDL_GameControllerButton button;
    SDL_GameControllerAxis axis;
    int direction;
};
constexpr PadKey padKeys[] = {
    {vkLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -1},
    {vkRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 1},
    {vkUp, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTY, -1},
    {vkDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, 1},
    {vkX, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0},
    {vkZ, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID, 0},
};

std::vector<Pad> pads;

bool Holds(const Pad& pad, const PadKey& key) {
    if (pad.buttons[key.button]) return true;
    // Multiplying by direction lets one comparison serve both sides: with a dead zone of 10922, an
    // axis value of -12000 gives 12000 for left and -12000 for right, so only left is held. The
    // direction test must come first, since keys without a stick carry
    // SDL_CONTROLLER_AXIS_INVALID, which is -1 and no index.
    return key.direction != 0 && pad.axes[key.axis] * key.direction > stickDeadZone;
}

// A key is held while any pad holds it; unplugging a pad lets go of what it held.
void UpdatePadKeys() {
    for (const PadKey& key : padKeys)
        RecordPadKey(key.virtualKey, std::any_of(pads.begin(), pads.end(),
                                                 [&](const Pad& pad) { return Holds(pad, key); }));
}

// The pointer is good only until pads gains or loses an element.
Pad* FindPad(std::int32_t padId) {
    const auto pad =
        std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.id == padId; });
    return pad != pads.end() ? &*pad : nullptr;
}

}  // namespace

void StartGamepads() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void OpenGamepad(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    pads.push_back(
        Pad{controller, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))});
}

void CloseGamepad(std::int32_t padId) {
    Pad* pad = FindPad(padId);
    if (pad == nullptr) return;
    SDL_GameControllerClose(pad->controller);
    pads.erase(pads.begin() + (pad - pads.data()));
    // Must follow the erase, or the closed pad's last state would still hold its keys.
    UpdatePadKeys();
}

void RecordGamepadButton(std::int32_t padId, int button, bool down) {
    Pad* pad = FindPad(padId);
    if (pad == nullptr || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
    pad->buttons[button] = down;
    UpdatePadKeys();
}

void RecordGamepadAxis(std::int32_t padId, int axis, int value) {
    Pad* pad = FindPad(padId);
    if (pad == nullptr || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
    pad->axes[axis] = value;
    UpdatePadKeys();
}

}  // namespace platform
