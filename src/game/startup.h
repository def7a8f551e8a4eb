// The main program: start-up in its fixed order, then the main loop, for ever. Game thread. The
// process ends only when the player closes the window (the window thread ends it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "combat/entity_table.h"

inline constexpr std::string_view titleCaption = "タイトル名";
inline constexpr std::string_view loadingCaption = "データ読取中 しばらくお待ち下さい";

inline constexpr int windowOuterWidth = 640;
inline constexpr int windowOuterHeight = 490;
inline constexpr int windowPollMs = 20;

inline constexpr std::string_view loadingPicture = "bmp\\chr25-5.BMP";
inline constexpr int loadingPictureX = 155;
inline constexpr int loadingPictureY = 210;

inline constexpr double shipStartX = 238;
inline constexpr double shipStartY = 400;
inline constexpr double sightStartY = shipStartY - sightLead;
inline constexpr std::int16_t startLives = 3;

// The caption of play, with the pixels per frame.
std::string PlayCaption(std::int16_t pixelsPerFrame);

[[noreturn]] void RunGame();

// The blocks of start-up, in the order RunGame runs them.
void StartWindowHost();  // the window thread, until the window has painted once
void SetUpWindow();      // caption, icon, fixed frame, place and size, subclass procedures
void LoadGame();         // loading caption, stage and assets, a black screen
void SettleSpeed();      // dotMove, rowSubSteps, framePeriodMs, start section
void StartPlay();        // lives, play caption, ship and sight, opening landscape, music
void PlaceShipAndSight();
// frameCanvas and backdropCanvas become copies of the back buffer's top-left frame.
void CaptureFrameFromScreen();

// The pacing reference, then passes of the stage for ever.
[[noreturn]] void RunMainLoop();
// One pass of the stage, from scrollStart down to step 0; the next pass starts at the stage's last
// row.
void RunPass();
// One frame of the main loop, up to its wait.
void RunFrame();
