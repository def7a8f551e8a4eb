#include "platform/window/gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "platform/window/keyboard.h"
#include "platform/window/window.h"
#include "support/test_support.h"
#include "test_window.h"

namespace {

using namespace platform;
using testing_support::WaitUntil;

// The game's keys that are down, in a fixed order, as one word each: "Left X".
std::string DownKeys() {
    const struct {
        int virtualKey;
        const char* name;
    } keys[] = {{vkLeft, "Left"}, {vkUp, "Up"}, {vkRight, "Right"},
                {vkDown, "Down"}, {vkX, "X"},   {vkZ, "Z"}};
    std::string down;
    for (const auto& key : keys)
        if (GetAsyncKeyState(key.virtualKey) != 0)
            down += (down.empty() ? "" : " ") + std::string(key.name);
    return down;
}

// A pad plugged into SDL as a player plugs one in: SDL's virtual joystick, of the kind it takes for
// a game controller with every button and axis.
class VirtualPad {
  public:
    VirtualPad() {
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.name = "test pad";
        description.userdata = this;
        description.Update = [](void* self) { ++static_cast<VirtualPad*>(self)->updates; };
        const int index = SDL_JoystickAttachVirtualEx(&description);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        instance = SDL_JoystickInstanceID(joystick);
        // Pressed before the window has opened the pad, a button would go unseen.
        EXPECT_TRUE(
            WaitUntil([&] { return SDL_GameControllerFromInstanceID(instance) != nullptr; }));
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis axis, int value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value));
    }
    // Returns once SDL has read the pad's state as it is now, and sent on what changed.
    void Read() const {
        const int before = updates;
        EXPECT_TRUE(WaitUntil([&] { return updates >= before + 2; }));  // one whole update
    }
    void Unplug() {
        if (joystick == nullptr) return;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
    }

  private:
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instance = -1;
    std::atomic<int> updates{0};  // SDL asks the pad for its state on the window thread
};

// The game window with its thread and message loop, which takes SDL's events.
class GamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dummy video driver gives no window the keyboard focus, without which SDL holds back
        // what pads press.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        windowThread.emplace("pads", Proc);
        window = windowThread->Handle();
        ASSERT_NE(window, nullptr) << WindowSystemError();
    }
    void TearDown() override { windowThread.reset(); }

    static LResult Proc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
        if (message == wmDestroy) PostQuitMessage(0);
        return DefWindowProc(window, message, wParam, lParam);
    }

    // Waits for the keys to be exactly those down; false, with what is down, after 10 s.
    static testing::AssertionResult Down(const std::string& keys) {
        if (WaitUntil([&] { return DownKeys() == keys; })) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "down: \"" << DownKeys() << "\", not \"" << keys << "\"";
    }

    // The keys down once the window has taken what the pads did so far: a key of the keyboard
    // that is no game key, pressed after SDL has read the pads, marks the place in its events.
    static std::string DownNow(const VirtualPad& pad) {
        pad.Read();
        Key(SDLK_SPACE, true);
        EXPECT_TRUE(WaitUntil([] { return GetAsyncKeyState(vkSpace) != 0; }));
        Key(SDLK_SPACE, false);
        EXPECT_TRUE(WaitUntil([] { return GetAsyncKeyState(vkSpace) == 0; }));
        return DownKeys();
    }

    // What a key of the keyboard does, through the window's own events.
    static void Key(SDL_Keycode keycode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = keycode;
        SDL_PushEvent(&event);
    }

    std::optional<testing_support::TestWindow> windowThread;
    WindowHandle window = nullptr;
};

TEST_F(GamepadTest, TheDpadAndTwoFaceButtonsHoldTheGamesKeysWhilePressed) {
    VirtualPad pad;
    const struct {
        SDL_GameControllerButton button;
        const char* keys;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
        {SDL_CONTROLLER_BUTTON_A, "X"},  // south: fire
        {SDL_CONTROLLER_BUTTON_B, "Z"},  // east: bomb
    };
    for (const auto& c : cases) {
        pad.Button(c.button, true);
        EXPECT_TRUE(Down(c.keys)) << "button " << c.button;
        pad.Button(c.button, false);
        EXPECT_TRUE(Down("")) << "button " << c.button;
    }
    // Held together, each holds its own key.
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Down("Left X"));
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_TRUE(Down("X"));
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(Down(""));
}

TEST_F(GamepadTest, OtherButtonsHoldNothing) {
    VirtualPad pad;
    for (SDL_GameControllerButton button :
         {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_START,
          SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
          SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_LEFTSTICK}) {
        pad.Button(button, true);
        EXPECT_EQ(DownNow(pad), "") << "button " << button;
        pad.Button(button, false);
    }
}

TEST_F(GamepadTest, TheLeftStickHoldsAnArrowOnlyBeyondTheDeadZone) {
    VirtualPad pad;
    const struct {
        SDL_GameControllerAxis axis;
        int value;
        const char* keys;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Left"},
        {SDL_CONTROLLER_AXIS_LEFTX, -(stickDeadZone + 1), "Left"},
        {SDL_CONTROLLER_AXIS_LEFTX, -stickDeadZone, ""},
        {SDL_CONTROLLER_AXIS_LEFTX, -8000, ""},  // a worn stick at rest
        {SDL_CONTROLLER_AXIS_LEFTX, stickDeadZone, ""},
        {SDL_CONTROLLER_AXIS_LEFTX, stickDeadZone + 1, "Right"},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Right"},
        {SDL_CONTROLLER_AXIS_LEFTY, -20000, "Up"},  // up is negative
        {SDL_CONTROLLER_AXIS_LEFTY, -stickDeadZone, ""},
        {SDL_CONTROLLER_AXIS_LEFTY, stickDeadZone, ""},
        {SDL_CONTROLLER_AXIS_LEFTY, 20000, "Down"},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, ""},  // the right stick and the triggers hold nothing
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, ""},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, ""},
    };
    for (const auto& c : cases) {
        pad.Axis(c.axis, c.value);
        EXPECT_EQ(DownNow(pad), c.keys) << "axis " << c.axis << " at " << c.value;
        pad.Axis(c.axis, 0);
        EXPECT_EQ(DownNow(pad), "") << "axis " << c.axis << " back at 0";
    }
    // Leaning diagonally holds both arrows.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(DownNow(pad), "Up Right");
}

TEST_F(GamepadTest, AKeyIsDownWhileItsKeyOrAnyPadHoldsIt) {
    VirtualPad first, second;
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    second.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    second.Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(DownNow(first), "Left Z");
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(DownNow(first), "Left X Z");  // the second pad still holds Left
    second.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(DownNow(first), "X Z");

    // The keyboard's X and a pad's: down while either is held, in either order of letting go.
    Key(SDLK_x, true);
    first.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(DownNow(first), "X Z");
    Key(SDLK_x, false);
    EXPECT_EQ(DownNow(first), "Z");
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    Key(SDLK_x, true);
    EXPECT_EQ(DownNow(first), "X Z");
    Key(SDLK_x, false);
    EXPECT_EQ(DownNow(first), "X Z");
    first.Button(SDL_CONTROLLER_BUTTON_A, false);
    second.Button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_EQ(DownNow(first), "");
}

TEST_F(GamepadTest, UnpluggingAPadLetsGoOfWhatItHeld) {
    VirtualPad first, second;
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    first.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    second.Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(DownNow(first), "Up Right X Z");
    first.Unplug();
    EXPECT_EQ(DownNow(second), "Z");  // the other pad goes on
    second.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(DownNow(second), "Down Z");
    second.Unplug();
    EXPECT_TRUE(Down(""));

    // A pad plugged in afterwards works at once.
    VirtualPad third;
    third.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(DownNow(third), "X");
}

}  // namespace
