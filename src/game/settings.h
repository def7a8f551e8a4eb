// The settings file and the game speed. setup.txt may fix dotMove (2, 4 or 8) and the stage section
// to start from; without a usable dotMove the game measures how long 115 frames of full rendering
// take and picks the smallest dotMove that keeps the scrolling speed. Game thread, at start-up.
#pragma once

#include <cstdint>

inline constexpr int calibrationFrames = 115;
inline constexpr double calibrationBudgetMs = 2000;

// Third setting: the stage section to start from, 1..5; anything else plays the whole stage.
extern std::int16_t startSection;

// Reads setup.txt and settles dotMove, rowSubSteps and framePeriodMs, measuring when needed.
void ReadSettings();
// Measures 115 frames back to back and sets dotMove. Called only by ReadSettings.
void CalibrateSpeed();
// One measured frame: SPACE fires, the arrows move slot 0, then the frame is drawn and the shots
// move. Called only by CalibrateSpeed.
void CalibrationFrame();

// Milliseconds between two tick readings; negative when the counter wrapped in between.
double CalibrationElapsedMs(std::uint32_t startTick, std::uint32_t endTick);
// The smallest dotMove whose share of the measured time fits the budget; 16 at most.
std::int16_t DotMoveForElapsed(double elapsedMs);
