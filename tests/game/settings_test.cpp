/*
 * Checks how the speed and the start section are found: ReadSettings runs on different setup.txt
 * files, and the measurement behind it is tried in its parts. The results land in globals, which
 * ResetSpeed clears before a run. What the measurement picks depends on the machine, so the tests
 * look for the traces it leaves instead of one fixed speed.
 */
#include "game/settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "game/controls.h"
#include "host/sound.h"
#include "platform/window/keyboard.h"
#include "support/test_support.h"

namespace {

// The values a run of ReadSettings starts from.
void ResetSpeed() {
    dotMove = 0;
    rowSubSteps = 0;
    framePeriodMs = 0;
    startSection = 0;
    entityType.fill(0);
}

// Tells by the sight slot whether the measurement ran. ResetSpeed empties the slot's type, so
// traces of an earlier run do not count.
bool Measured() {
    return entityType[sightSlot] == shipType && entityFrame[sightSlot] == waitingSymbolFrame &&
           entityX[sightSlot] == 150 && entityY[sightSlot] == 200;
}

}  // namespace

TEST(Settings, UsableSpeedsAndTheMeasurement) {
    struct Case {
        std::optional<std::string> file;  // none: no setup.txt
        std::int16_t dotMove;             // 0: measured
        std::int16_t startSection;
    };
    // The second number asks for the speed and the third is the start section, 0 if left out. 3,
    // 4, 5 and 9 give dotMove 2, 4, 4 and 8, while 1, 7, 16 and -3 lead to the measurement.
    const Case cases[] = {
        {"0,3,2\r\n", 2, 2},  {"0\r\n5\r\n4\r\n", 4, 4}, {"9,9,9", 8, 9},  {"0,7,1", 0, 1},
        {"0,1,3", 0, 3},      {"0,16,0", 0, 0},          {"0,-3,5", 0, 5}, {"0,4", 4, 0},
        {std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string label = c.file.value_or("(no file)");
        testing_support::TempWorkDir dir;
        if (c.file) testing_support::WriteFile(dir.Path() / "setup.txt", *c.file);
        ResetSpeed();
        ReadSettings();
        if (c.dotMove != 0) {
            EXPECT_EQ(dotMove, c.dotMove) << label;
            EXPECT_FALSE(Measured()) << label;
        } else {
            EXPECT_TRUE(Measured()) << label;
            EXPECT_TRUE(dotMove == 1 || dotMove == 2 || dotMove == 4 || dotMove == 8 ||
                        dotMove == 16)
                << label << ": " << dotMove;
        }
        // A row takes the same time at every speed: 16 steps of 17 ms make 272 ms, and so do 4
        // steps of 68 ms at dotMove 4.
        EXPECT_EQ(rowSubSteps, 16 / dotMove) << label;
        EXPECT_EQ(framePeriodMs, 17.0 * dotMove) << label;
        EXPECT_EQ(startSection, c.startSection) << label;
    }
}

TEST(Settings, DotMoveByMeasuredTime) {
    struct Case {
        double elapsedMs;
        std::int16_t dotMove;
    };
    // The limits are not alike: 2000 still gives the smaller step, but 4000, 8000 and 16000
    // already give the larger one.
    const Case cases[] = {{-5, 1},   {0, 1},    {2000, 1},  {2001, 2},   {3999, 2},  {4000, 4},
                          {7999, 4}, {8000, 8}, {15999, 8}, {16000, 16}, {40000, 16}};
    for (const Case& c : cases) EXPECT_EQ(DotMoveForElapsed(c.elapsedMs), c.dotMove) << c.elapsedMs;
}

TEST(Settings, ElapsedTimeAcrossAWrappedTickCounter) {
    EXPECT_EQ(CalibrationElapsedMs(1000, 3500), 2500);
    // The counter wrapped between the readings: negative, which plays at dotMove 1.
    const double wrapped = CalibrationElapsedMs(0xFFFFFF00u, 0x100u);
    EXPECT_LT(wrapped, 0);
    EXPECT_EQ(DotMoveForElapsed(wrapped), 1);
}

TEST(Settings, MeasuredFramesFireWithSpaceAndMoveSlotZeroByTwoDotMove) {
    // Static so that the lambda needs no capture, and set back to 0 in case the test is repeated
    // in one process.
    static int shotSounds = 0;
    shotSounds = 0;
    soundEffectListener = [](std::string_view path) { shotSounds += path == shotSound; };
    keyStateSource = [](int vk) -> std::int16_t {
        return vk == platform::vkSpace || vk == platform::vkUp || vk == platform::vkRight ? -32768
                                                                                          : 0;
    };
    ResetSpeed();
    entityX[playerSlot] = 0;
    entityY[playerSlot] = 0;
    shotInFlight.fill(0);
    fireLatch = 0;
    dotMove = 1;
    CalibrateSpeed();
    keyStateSource = platform::GetAsyncKeyState;
    soundEffectListener = nullptr;

    EXPECT_EQ(entityType[playerSlot], 0);  // moved, never drawn
    EXPECT_EQ(entityX[playerSlot], 2 * calibrationFrames);
    EXPECT_EQ(entityY[playerSlot], -30);
    EXPECT_EQ(shotSounds, 1);  // SPACE held through all frames fires once
    EXPECT_EQ(fireLatch, 1);
    EXPECT_TRUE(Measured());
    EXPECT_EQ(scrollStep, 0);
}
