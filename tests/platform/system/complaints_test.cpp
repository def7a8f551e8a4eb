/*
 * Checks that a complaint is printed once per kind, the first argument, however many threads
 * repeat it and even when its text changes.
 */
#include "platform/system/complaints.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Complaints, EachKindIsSaidOnceARunFromAnyThread) {
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([i] {
            for (int j = 0; j < 50; ++j) {
                platform::ComplainOncePerRun("complaints test: full", "full " + std::to_string(i));
                platform::ComplainOncePerRun("complaints test: gone", "gone");
            }
        });
    for (std::thread& thread : threads) thread.join();
    platform::ComplainOncePerRun("complaints test: gone", "gone again");
    const std::string said = testing::internal::GetCapturedStderr();
    // Which thread comes first is open, but each number from 0 to 7 is one digit, so the length is
    // the same whoever wins.
    EXPECT_EQ(said.size(), std::string("full 0\ngone\n").size()) << said;
    EXPECT_EQ(said.find("full "), said.rfind("full ")) << said;
    EXPECT_NE(said.find("gone\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("again"), std::string::npos) << said;
}

}  // namespace
