/*
 * Checks WaitFrame against a clock and a sleep that the tests control. frameDeadline carries the
 * state between calls: a call sleeps until the last deadline plus the period or, when already
 * late, makes now the new deadline.
 */
#include "game/pacing.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::uint32_t fakeNow = 0;
// Empty means that no sleep was asked for, which is not the same as a sleep of 0.
std::optional<std::uint32_t> slept;

std::uint32_t FakeTickCount() {
    return fakeNow;
}
void FakeSleep(std::uint32_t milliseconds) {
    slept = milliseconds;
}

TEST(WaitFrame, HoldsEachFrameToTheDeadlineOrRestartsFromNowWhenLate) {
    pacingTickCount = FakeTickCount;
    pacingSleep = FakeSleep;
    // On time, 1000 + 17 = 1017 leaves 12 at 1005. Sums wrap at 2^32: 0xFFFFFFF0 + 17 is 1, which
    // is 12 after 0xFFFFFFF5.
    const struct {
        const char* what;
        std::uint32_t deadline, period, now;
        std::optional<std::uint32_t> sleep;
        std::uint32_t newDeadline;
    } cases[] = {
        {"first call makes now the reference", 0, 0, 123456, std::nullopt, 123456},
        {"first call with the clock past 2^31", 0, 0, 0x90000000u, std::nullopt, 0x90000000u},
        {"on time", 1000, 17, 1005, 12, 1017},
        {"exactly due", 1000, 17, 1017, 0, 1017},
        {"late by 1", 1000, 17, 1018, std::nullopt, 1018},
        {"late by much", 1000, 17, 5000, std::nullopt, 5000},
        {"target wraps, now does not", 0xFFFFFFF0u, 17, 0xFFFFFFF5u, 12, 0x00000001u},
        {"both wrapped", 0xFFFFFFF0u, 17, 0x00000000u, 1, 0x00000001u},
        {"now wraps past the target", 0xFFFFFFE0u, 17, 0x00000003u, std::nullopt, 0x00000003u},
        {"longest period", 1000, 272, 1000, 272, 1272},
    };
    for (const auto& c : cases) {
        frameDeadline = c.deadline;
        fakeNow = c.now;
        slept.reset();
        WaitFrame(c.period);
        EXPECT_EQ(slept, c.sleep) << c.what;
        EXPECT_EQ(frameDeadline, c.newDeadline) << c.what;
    }
}

TEST(WaitFrame, DeadlinesAdvanceByThePeriodNotByTheWork) {
    pacingTickCount = FakeTickCount;
    // Sleeping moves the clock on, so each frame starts where the wait before it ended.
    pacingSleep = [](std::uint32_t milliseconds) { fakeNow += milliseconds; };
    frameDeadline = 0;
    fakeNow = 500;
    WaitFrame(0);
    for (std::uint32_t work : {3u, 10u, 16u, 0u, 17u}) {
        fakeNow += work;
        WaitFrame(17);
    }
    EXPECT_EQ(frameDeadline, 500u + 5 * 17);
    EXPECT_EQ(fakeNow, 500u + 5 * 17);
}

}  // namespace
