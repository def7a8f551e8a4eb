#include "platform/window/keyboard.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace platform;

TEST(Keyboard, DownStateIsReadFromAnyThread) {
    EXPECT_EQ(GetAsyncKeyState(vkX), 0);
    std::thread([] { RecordKeyEvent(vkX, true); }).join();
    EXPECT_LT(GetAsyncKeyState(vkX), 0);
    EXPECT_EQ(GetAsyncKeyState(vkX) & 0x8000, 0x8000);
    EXPECT_EQ(GetAsyncKeyState(vkZ), 0);
    RecordKeyEvent(vkX, false);
    EXPECT_EQ(GetAsyncKeyState(vkX), 0);
    // Codes outside the table are never down and never break anything.
    RecordKeyEvent(-1, true);
    RecordKeyEvent(4096, true);
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(4096), 0);
}

TEST(Keyboard, WindowKeyCodesMapToVirtualKeys) {
    // Key codes as the window system reports them: characters for printable keys, arrows above.
    constexpr std::int32_t right = 0x4000004F, left = 0x40000050, down = 0x40000051,
                           up = 0x40000052, f1 = 0x4000003A;
    const struct {
        std::int32_t keycode;
        int virtualKey;
    } cases[] = {{'x', vkX},       {'z', vkZ},     {'a', 'A'},     {'0', '0'},
                 {'9', '9'},       {' ', vkSpace}, {left, vkLeft}, {up, vkUp},
                 {right, vkRight}, {down, vkDown}, {f1, 0},        {'X', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOfKeycode(c.keycode), c.virtualKey) << "keycode " << c.keycode;
}

}  // namespace
