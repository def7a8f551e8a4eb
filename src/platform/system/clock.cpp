/*
 * Reads a clock that changes to the system's time do not disturb, and pauses the calling thread.
 */
#include "platform/system/clock.h"

#include <chrono>
#include <thread>

namespace platform {

std::uint32_t GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits. Unsigned subtraction still gives the time between two
    // readings across one wrap: 5 - 0xFFFFFFFB is 10.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(std::uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
