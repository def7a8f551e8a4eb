/*
 * Brings the game up, then plays the stage without end. The window runs on its own thread; the
 * calling thread waits for it, loads map and pictures, settles the speed, places the ship and
 * enters the frame loop. The steps pass results on through shared globals: stageLastRow from the
 * map and rowSubSteps from the settings together set where scrollStep starts counting down, one
 * step per frame.
 */
#include "game/startup.h"

#include <thread>

#include "combat/bomb.h"
#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "combat/render.h"
#include "combat/shots.h"
#include "game/controls.h"
#include "game/pacing.h"
#include "game/resources.h"
#include "game/settings.h"
#include "game/stage.h"
#include "gfx/asset_catalogue.h"
#include "gfx/assets.h"
#include "host/conversions.h"
#include "host/music.h"
#include "host/number_format.h"
#include "host/window_host.h"
#include "platform/raster/raster.h"
#include "platform/system/clock.h"

std::string PlayCaption(std::int16_t pixelsPerFrame) {
    return "Vantorbel1 (" + FormatNumber(pixelsPerFrame) + "Dot Move)";
}

// The order matters: a speed measurement draws full frames, so it needs the window and pictures
// first, and it moves the ship and fires shots, so StartPlay sets up the entity table afterwards.
void RunGame() {
    StartWindowHost();
    SetUpWindow();
    LoadGame();
    SettleSpeed();
    StartPlay();
    RunMainLoop();
}

void StartWindowHost() {
    // Cleared before the thread exists; clearing it later could erase the ready signal and leave
    // the loop below polling forever.
    windowReady = 0;
    std::thread(WindowThread).detach();
    do {
        platform::Sleep(windowPollMs);
    } while (windowReady == 0);
}

void SetUpWindow() {
    platform::SetWindowText(mainWindow, titleCaption);

    const platform::IconImage icon = LoadIconResource(gameIconResource);
    platform::SendMessage(mainWindow, platform::wmSetIcon, platform::iconSmall,
                          reinterpret_cast<platform::LParam>(&icon));

    std::uint32_t style = platform::GetWindowStyle(mainWindow);
    style &= ~(platform::wsThickFrame | platform::wsMinimizeBox | platform::wsMaximizeBox);
    platform::SetWindowStyle(mainWindow, style);

    // The outer size fits the frames of its day around the whole playfield; a frame of today's
    // desktops that leaves less gets a taller window instead of a cut playfield.
    platform::SetWindowLeastClient(mainWindow, frameWidth, frameHeight - hiddenTopRows);
    platform::SetWindowPos(mainWindow, 0, 0, windowOuterWidth, windowOuterHeight,
                           platform::swpFrameChanged);
    platform::SetWindowPos(mainWindow, 0, 0, 0, 0,
                           platform::swpNoSize | platform::swpNoMove | platform::swpFrameChanged);
    platform::SetWindowPlayfield(mainWindow, frameWidth, frameHeight);
    platform::RestoreDisplayChoice(mainWindow);

    InstallMusicWindowProc();
    InstallMouseWindowProc();
}

void LoadGame() {
    // Not bound yet: the picture goes straight onto the screen, and the next repaint removes it.
    scratchPicture.Load(loadingPicture);
    scratchPicture.PutToScreen(loadingPictureX, loadingPictureY, platform::srcCopy);
    platform::SetWindowText(mainWindow, loadingCaption);
    LoadStageMap();
    LoadAssets();
    ClearScreen();
    CaptureFrameFromScreen();
    frameCanvas.PutToScreen(0, 0, platform::srcCopy);
}

void CaptureFrameFromScreen() {
    frameCanvas.CreateBlank(0, 0, frameWidth, frameHeight);
    backdropCanvas.CreateBlank(0, 0, frameWidth, frameHeight);
}

void SettleSpeed() {
    ReadSettings();
    // Must follow ReadSettings: the cap on stageLastRow uses rowSubSteps and keeps their product
    // within 32767, so the 16-bit cast in RunPass holds.
    ApplyStartSection(startSection);
}

void StartPlay() {
    lives = startLives;
    platform::SetWindowText(mainWindow, PlayCaption(dotMove));
    ClearScreen();
    PlaceShipAndSight();
    FillOpeningBackdrop();
    frameCanvas.PutToScreen(0, 0, platform::srcCopy);
    CaptureFrameFromScreen();
    StartMusic();
}

void PlaceShipAndSight() {
    entityType[playerSlot] = shipType;
    entityFrame[playerSlot] = shipFrame;
    entityX[playerSlot] = shipStartX;
    entityY[playerSlot] = shipStartY;
    entityType[sightSlot] = shipType;
    entityFrame[sightSlot] = sightFrame;
    entityX[sightSlot] = shipStartX;
    entityY[sightSlot] = sightStartY;
    // Type 0 alone marks a slot empty; old frames and positions may stay behind.
    for (int slot = sightSlot + 1; slot <= lastSlot; ++slot) entityType[slot] = 0;
    // Shots fired during the speed measurement have just lost their slots; a flag left set would
    // keep its shot slot taken for the whole run.
    shotInFlight.fill(0);
}

void RunMainLoop() {
    // A zero period moves the deadline to the present, so the first frame gets its full period
    // instead of counting as late.
    WaitFrame(0);
    for (;;) RunPass();
}

void RunPass() {
    scrollStep = scrollStart;
    // Step 0 is played too, so even a one-row stage yields one frame per pass.
    while (scrollStep >= 0) {
        RunFrame();
        WaitFrame(static_cast<std::uint32_t>(ToInt32(framePeriodMs)));
        --scrollStep;
    }
    scrollStart = static_cast<std::int16_t>(stageLastRow * rowSubSteps);
}

void RunFrame() {
    // With 8 sub-steps, step 15992 gives row 1999 and step 15991 already row 1998. RenderFrame
    // needs this value to find the entering row.
    mapRow = static_cast<std::int16_t>(FloorToInt(double(scrollStep) / rowSubSteps));
    if (entityType[playerSlot] > 0) HandlePlayerKeys();
    MoveShots();
    MoveBomb();
    RenderFrame();
}
