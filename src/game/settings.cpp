/*
 * Settles how far the landscape scrolls per frame and derives the frame timing from it.
 * ReadSettings takes dotMove from the file or, if the value is unusable, has CalibrateSpeed time a
 * run of real frames and choose one. That run works on the live game state: it uses the sight's
 * slot, the scroll counter, the ship's position and the shots.
 */
#include "game/settings.h"

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "combat/render.h"
#include "combat/shots.h"
#include "game/controls.h"
#include "host/conversions.h"
#include "host/numeric_input.h"
#include "host/window_host.h"
#include "platform/system/clock.h"
#include "platform/window/keyboard.h"
#include "platform/window/window.h"

std::int16_t startSection = 0;

namespace {

constexpr int settingsFile = 1;
constexpr int fullRowPixels = 16;
constexpr int largestPowerStep = 4;  // dotMove 16
// The waiting symbol shown in the sight's slot while the speed is measured.
constexpr double waitingSymbolX = 150;
constexpr double waitingSymbolY = 200;
// Bounds of slot 0's moves while measuring.
constexpr double calibrationTop = -30;
constexpr double calibrationBottom = 400;
constexpr double calibrationLeft = 0;
constexpr double calibrationRight = 600;

bool UsableDotMove(std::int16_t value) {
    return value == 2 || value == 4 || value == 8;
}

}  // namespace

void ReadSettings() {
    std::int16_t unused = 0;
    OpenFileNumber("setup.txt", settingsFile);
    // Read only to step over the first value; the next two are the ones used.
    ReadFileValues(settingsFile, {unused});
    ReadFileValues(settingsFile, {dotMove});
    ReadFileValues(settingsFile, {startSection});
    CloseFileNumber(settingsFile);
    // Rounds down to an even number, so 5 becomes 4 and 9 becomes 8, while 1 becomes 0 and leads
    // to the measurement.
    dotMove = ToInt16(FloorToInt(dotMove / 2.0) * 2.0);
    if (!UsableDotMove(dotMove)) {
        // Both must be set before measuring, because the measured frames scroll by dotMove and
        // test for a due row with rowSubSteps.
        dotMove = 1;
        rowSubSteps = fullRowPixels;
        platform::SetWindowText(mainWindow, "CPU速度測定中 しばらくお待ち下さい");
        CalibrateSpeed();
    }
    // 2000 / 115 rounds down to 17 ms per pixel, so dotMove 4 gives a 68 ms period and 4 sub-steps
    // per row. The scrolling speed stays the same for every dotMove.
    framePeriodMs = FloorToInt(calibrationBudgetMs / calibrationFrames) * dotMove;
    rowSubSteps = static_cast<std::int16_t>(fullRowPixels / dotMove);
}

void CalibrateSpeed() {
    entityType[sightSlot] = shipType;
    entityFrame[sightSlot] = waitingSymbolFrame;
    entityX[sightSlot] = waitingSymbolX;
    entityY[sightSlot] = waitingSymbolY;
    const std::uint32_t startTick = platform::GetTickCount();
    for (scrollStep = calibrationFrames; scrollStep >= 1; --scrollStep) {
        // For row 0 a map row is due only at step 0, which the loop body never sees, so no row is
        // painted while measuring.
        mapRow = 0;
        CalibrationFrame();
    }
    const std::uint32_t endTick = platform::GetTickCount();
    dotMove = DotMoveForElapsed(CalibrationElapsedMs(startTick, endTick));
}

void CalibrationFrame() {
    if (TakeKeyPress(platform::vkSpace, fireLatch)) FireShot();
    const double step = 2.0 * dotMove;
    if (IsKeyDown(platform::vkUp) && entityY[playerSlot] > calibrationTop)
        entityY[playerSlot] -= step;
    if (IsKeyDown(platform::vkDown) && entityY[playerSlot] < calibrationBottom)
        entityY[playerSlot] += step;
    if (IsKeyDown(platform::vkLeft) && entityX[playerSlot] > calibrationLeft)
        entityX[playerSlot] -= step;
    if (IsKeyDown(platform::vkRight) && entityX[playerSlot] < calibrationRight)
        entityX[playerSlot] += step;
    RenderFrame();
    MoveShots();
}

double CalibrationElapsedMs(std::uint32_t startTick, std::uint32_t endTick) {
    return static_cast<double>(static_cast<std::int64_t>(endTick) -
                               static_cast<std::int64_t>(startTick));
}

std::int16_t DotMoveForElapsed(double elapsedMs) {
    std::int16_t chosen = 1;
    if (elapsedMs <= calibrationBudgetMs) return chosen;
    for (int i = 1; i <= largestPowerStep; ++i) {
        // For 5000 ms, 2 leaves 2500, over the budget, and 4 leaves 1250, so 4 is chosen. A share
        // of exactly 2000 does not fit: 4000 ms also gives 4. When nothing fits, the last value
        // tried, 16, stands.
        chosen = ToInt16(Power(2, i));
        if (calibrationBudgetMs - elapsedMs / chosen > 0) break;
    }
    return chosen;
}
